// Every save and delete of the program, and the runs that write (income, service report, claim
// export), meeting the failures a clinic meets: another program holding a write (for 2 seconds:
// the write waits its turn and succeeds; past the busy timeout: it fails), a full disk, a
// damaged file, a file that may not be written. Each window is worked as its user works it
// (typed text, keys, clicks); the test then reads what the window showed and what the file
// holds. What is shown is the window's own failure text or the Persian words for the cause,
// never the engine's English or the SQL, which go to the log; nothing is stored.

#include <QListWidget>
#include <QtTest>
#include <sqlite3.h>
#include <sys/mount.h>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "../appointments/entry_windows.h"
#include "../export/claim_fixture.h"
#include "app/sabetha.h"
#include "appointments/nobat.h"
#include "clinical/frm_files.h"
#include "export/sendingall.h"
#include "fault_vfs.h"
#include "finance/daramadha.h"
#include "finance/hazineh.h"
#include "finance/vocabulary_window.h"
#include "platform/forms.h"
#include "platform/look.h"
#include "platform/messages.h"
#include "platform/report_control.h"
#include "platform/testmode.h"
#include "refdata/bimar.h"
#include "refdata/bimeha.h"
#include "refdata/frm_khedmat.h"
#include "refdata/hamkar.h"
#include "refdata/ozvha.h"
#include "refdata/pezeshk.h"
#include "reports/rep_mahane.h"
#include "reports/rep_sending.h"
#include "test_database.h"
#include "test_rows.h"

using platform::Forms;
using platform::Messages;
using namespace entry_windows;

namespace {

// The Persian words for each cause, and the engine's words the log keeps.
const QString kBusy = QStringLiteral("فايل اطلاعات در دست کار ديگري است؛ چند لحظه بعد دوباره امتحان کنيد.");
// causeText maps each test cause to one of these four texts. The read-only text is also what it
// returns for any cause it does not name. Each text is compared whole with the end of what a
// window shows.
const QString kFull = QStringLiteral("اطلاعات ذخيره نشد: جاي خالي ديسک تمام شده است.");
const QString kDamaged = QStringLiteral("فايل اطلاعات آسيب ديده است؛ لطفا آخرين نسخه پشتيبان را به جاي آن بگذاريد.");
const QString kReadOnly = QStringLiteral("اطلاعات ذخيره نشد: برنامه اجازه نوشتن در فايل اطلاعات را ندارد.");

// The program's log: every warning the program writes while a test runs.
QStringList g_log;
// Installed as Qt's message handler in initTestCase. It keeps every message except debug lines and
// passes none on, so the failure test can search the joined log for the engine's words. init and
// each test clear g_log first.
void keepLog(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg)
        g_log << text;
}

// Another program on the same file: BEGIN IMMEDIATE and a row written, given up when released
// (after `ms` milliseconds, or when the object goes).
class OtherWriter {
public:
    // A raw sqlite3 handle on its own thread takes the write lock with BEGIN IMMEDIATE and an
    // insert. The constructor returns only once that lock is held, so the write the test starts
    // next is sure to meet it. With ms < 0 the lock stays until the destructor. Otherwise it goes
    // after ms milliseconds or at destruction, whichever comes first.
    explicit OtherWriter(const QString& file, int ms = -1)
    {
        // This flag lives on the constructor's stack and is captured by reference. The spin below
        // keeps the constructor running until the thread has set it, and the thread does not touch
        // it again.
        std::atomic<bool> holding{false};
        m_thread = std::thread([this, file, ms, &holding] {
            sqlite3* h = nullptr;
            sqlite3_open(file.toUtf8().constData(), &h);
            const int rc = sqlite3_exec(h, "BEGIN IMMEDIATE; INSERT INTO sabetha (markaz_name) VALUES ('other')",
                                        nullptr, nullptr, nullptr);
            // Without the lock the row would prove nothing, so the whole run stops with the
            // engine's message.
            if (rc != SQLITE_OK)
                qFatal("the other writer could not begin: %s", sqlite3_errmsg(h));
            holding = true;
            // The mutex is taken only after the lock is held. Because the wait predicates read
            // m_released under it, a release made before the wait starts is still seen and the
            // thread does not wait for nothing.
            std::unique_lock<std::mutex> lock(m_mutex);
            if (ms < 0)
                m_done.wait(lock, [this] { return m_released; });
            else
                m_done.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_released; });
            // ROLLBACK drops the 'other' row, so a later dump of the database shows only what the
            // window itself wrote.
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(h);
        });
        // Busy-waits until the thread holds the lock, which is what makes the constructor's
        // promise hold.
        while (!holding)
            std::this_thread::yield();
    }
    // Sets m_released under the mutex, wakes the thread and joins it, so the lock is given up and
    // the handle closed before the object goes. For a timed writer whose wait already ended, this
    // only joins.
    ~OtherWriter()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_released = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_done;
    // The only release signal. It is written in the destructor and read by the wait predicates,
    // always under m_mutex.
    bool m_released = false;
};

// ---------------------------------------------------------------------------------------------
// The windows' saves and deletes.

struct Family {
    // Also used as the data row tag and as the key family() looks names up by.
    const char* name;
    std::function<void()> prepare;  // rows written before the window opens
    std::function<void()> open;     // opens the window and works it up to the write
    std::function<void()> write;    // the save or delete, as its user starts it
    // Both tests queue one Yes answer per entry here before the write. The failure test expects
    // these questions to come first among the messages shown.
    QStringList asked;              // questions shown before the write (answered Yes)
    QStringList succeeded;          // what is shown after a write that succeeded
    // The expected failure message is ownText followed by causeText(cause) when withCause is set.
    // When it is not set, the message is ownText alone.
    QString ownText;                // the window's own failure text (with what joins the cause to it)
    bool withCause = true;          // the cause follows the window's own text
    // Empty for most families. When set, it runs after the database has been found unchanged.
    std::function<void()> unchanged = {};  // what else a failed write leaves as it was
};

// Keys go to the widget holding focus, or to the window itself when no widget has focus.
QWidget* focused(QWidget* window) { return QApplication::focusWidget() ? QApplication::focusWidget() : window; }

// After the key, every timer the window owns is stopped, so nothing the key's handler scheduled
// runs later in the test.
void key(QWidget* window, Qt::Key k)
{
    QTest::keyClick(focused(window), k);
    for (QTimer* t : window->findChildren<QTimer*>())
        t->stop();
}

// Focus is given first, with the reason a click would give, so the typed characters land in this
// box.
void typeText(QWidget* box, const QString& text)
{
    box->setFocus(Qt::MouseFocusReason);
    typeChars(box, text);
}

// Clicks the centre of the row's rectangle in the viewport, so the list gets a real mouse press on
// the item rather than a selection set from code.
void clickRow(QListWidget* list, int row)
{
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// Opens a fresh default Connection for each statement. The prepare steps use it for plain SQL
// before any window is open.
void exec(const QString& sql, const QVariantList& params = {})
{
    clinic::Connection c;
    c.exec(sql, params);
}

// A claim of the first patient of booklet B1 in the browse set of the full and compact windows.
void peopleAndAClaim()
{
    setUpInsurers();
    const People p = addPeople();
    clinic::Connection c;
    // The claim belongs to the first patient from addPeople and carries a physician code and a
    // first-month date.
    test_rows::insert(c, QStringLiteral("khadamat"),
                      {{QStringLiteral("bimar_code"), p.first}, {QStringLiteral("pezeshk_code"), 4455},
                       {QStringLiteral("kh_date"), QStringLiteral("03/01/01")}});
}

// New, the insurer, the rest of the claim, then the booklet of a patient on file typed.
void newClaim(const Entry& e)
{
    // Order matters: the insurer is chosen before the rest of the claim and the booklet, as a user
    // fills the form.
    e.newRecord();
    choose(e.insurer, QStringLiteral("خدمات درماني"));
    e.fillRest();
    typeText(e.booklet, QStringLiteral("T9"));
    QTest::keyClick(e.booklet, Qt::Key_Return);
    // The first key of the number found nobody and emptied the booklet page: typed again.
    auto* page = e.w->findChild<QLineEdit*>(QStringLiteral("Text14"));
    // The page is refilled only when the booklet lookup left it empty, so a filled page is kept as
    // the window set it.
    if (page->text().isEmpty())
        page->setText(QStringLiteral("12"));
}

// Filled by a family's open step and read by its write step. The two are separate lambdas and
// share nothing else.
Entry g_entry;
// The claim folder, made afresh by each case that exports.
QString claimFolder()
{
    // Built once per process. It carries the process id, so two test processes running at once do
    // not share a folder.
    static const QString folder =
        QDir::temp().filePath(QStringLiteral("failure-texts-%1").arg(QCoreApplication::applicationPid()));
    return folder;
}

// kSaved and kPersonSaved are shown after a save, and the *Delete texts are questions asked before
// a delete. kEntryFailed and kPrintFailed are a window's own failure text, which is followed by
// the cause.
const QString kSaved = QStringLiteral("سند با موفقيت ثبت گرديد");
const QString kEntryFailed = QStringLiteral("Your Data have some Error check it and try again!");
const QString kEntryDelete = QStringLiteral("؟آيا مطمئن هستيد که اين رکورد بايد حذف شود");
const QString kPersonSaved = QStringLiteral("با موفقيت ثبت شد");
const QString kPersonDelete = QStringLiteral("آيا با اطمينان اين فرد را حذف مي کنيد؟");
const QString kExpenseDelete = QStringLiteral("آيا با اطمينان مي خواهيد اين رکورد حذف شود");
const QString kVocabularyDelete = QStringLiteral("آيا از حذف اين ركورد مطمئن هستيد؟");
const QString kPrintFailed = QStringLiteral("خطا در انتخاب داده هاي مورد نياز جهت تهيه گزارش");

// Builds a fresh list on every call. rows() and the data functions use it for names only, while
// family() keeps one copy it builds once.
QList<Family> families()
{
    QList<Family> all;
    // The full and compact entry windows get the same save and delete families. w is captured by
    // value, so each open step opens its own window.
    for (const char* window : {"full", "compact"}) {
        const QString w = QLatin1String(window);
        // A successful save shows kSaved. A failed one shows kEntryFailed, a newline and the
        // cause.
        all << Family{w == QLatin1String("full") ? "full window, save" : "compact window, save",
                      [] { peopleAndAClaim(); },
                      [w] { g_entry = open(w); newClaim(g_entry); },
                      [] { key(g_entry.w, Qt::Key_F2); },
                      {},
                      {kSaved},
                      kEntryFailed + QLatin1Char('\n'),
                      true};
        // The delete asks kEntryDelete and shows nothing after success. ownText is empty, so the
        // failure message is the Persian cause alone.
        all << Family{w == QLatin1String("full") ? "full window, delete" : "compact window, delete",
                      [] { peopleAndAClaim(); },
                      [w] {
                          g_entry = open(w);
                          g_entry.showFirstClaim();
                      },
                      [] { key(g_entry.w, Qt::Key_F5); },
                      {kEntryDelete},
                      {},
                      {},
                      true};
    }
    all << Family{"reception, save",
                  [] { peopleAndAClaim(); },
                  [] { g_entry = open(QStringLiteral("reception")); newClaim(g_entry); },
                  [] { key(g_entry.w, Qt::Key_F2); },
                  {},
                  {kSaved},
                  QStringLiteral("Command14_Clickخطا در \n"),
                  true};
    // A claim is saved through the window first, and only kSaved may have been shown, so the
    // record the delete meets is the one just stored.
    all << Family{"reception, delete",
                  [] { peopleAndAClaim(); },
                  [] {
                      g_entry = open(QStringLiteral("reception"));
                      newClaim(g_entry);
                      key(g_entry.w, Qt::Key_F2);
                      QCOMPARE(Messages::shown(), QStringList{kSaved});
                  },
                  [] { key(g_entry.w, Qt::Key_F5); },
                  {kEntryDelete},
                  {},
                  {},
                  true};
    // The file is loaded by setting the patient fields and the bimar code and calling showoffile.
    // Then a text is typed so the save has something to write.
    all << Family{"clinical file, save",
                  [] {
                      clinic::Connection c;
                      test_rows::insert(c, QStringLiteral("sick"),
                                        {{QStringLiteral("s_family"), QStringLiteral("رضايي")},
                                         {QStringLiteral("s_file"), QStringLiteral("1")}});
                  },
                  [] {
                      auto* w = Forms::show<frm_files>();
                      w->setPatientText(QStringLiteral("Text2"), QStringLiteral("رضايي"));
                      w->setPatientText(QStringLiteral("Text1"), QStringLiteral("1"));
                      w->bimar->setText(QStringLiteral("1"));
                      w->showoffile();
                      typeText(w->Text9, QStringLiteral("درد زانو"));
                  },
                  [] { QTest::mouseClick(Forms::get<frm_files>()->Command4, Qt::LeftButton); },
                  {},
                  {},
                  QStringLiteral("Command4_Clickخطا در \n"),
                  true};
    // Nothing is prepared, and an empty succeeded list means a successful save shows no message.
    all << Family{"expense register, save",
                  [] {},
                  [] { Forms::show<hazineh>(); },
                  [] { QTest::mouseClick(Forms::get<hazineh>()->Command1, Qt::LeftButton); },
                  {},
                  {},
                  QStringLiteral("خطا در Command1_Click\n"),
                  true};
    // Two identical expense rows are stored, and Command11 is clicked before the delete.
    all << Family{"expense register, delete",
                  [] {
                      for (int i = 0; i < 2; ++i)
                          exec(QStringLiteral("INSERT INTO hazineh (h_date, haz_code, mablagh, tavasot, mahal, tozihat) "
                                              "VALUES ('03/07/05', 1, 5000, 1, 1, 'rent')"));
                  },
                  [] {
                      auto* w = Forms::show<hazineh>();
                      QTest::mouseClick(w->Command11, Qt::LeftButton);
                  },
                  [] { QTest::mouseClick(Forms::get<hazineh>()->Command7, Qt::LeftButton); },
                  {kExpenseDelete},
                  {},
                  QStringLiteral("خطا در Command7_Click\n"),
                  true};
    all << Family{"physicians, save",
                  [] {},
                  [] {
                      auto* w = Forms::show<pezeshk>();
                      typeText(w->Text9, QStringLiteral("999"));
                      typeText(w->Text10, QStringLiteral("Karimi"));
                      typeText(w->Text11, QStringLiteral("Ali"));
                  },
                  [] { QTest::mouseClick(Forms::get<pezeshk>()->Command7, Qt::LeftButton); },
                  {},
                  {kPersonSaved},
                  QStringLiteral("Command7_Clickخطا در \n"),
                  true};
    // Two doctors are stored and the second one's code is typed, so the delete has a row to remove
    // and another that stays.
    all << Family{"physicians, delete",
                  [] {
                      clinic::Connection c;
                      for (const char* n : {"100", "200"})
                          test_rows::insert(c, QStringLiteral("doctors"),
                                            {{QStringLiteral("d_nezam_code"), QLatin1String(n)},
                                             {QStringLiteral("d_family"), QStringLiteral("F")}});
                  },
                  [] { typeText(Forms::show<pezeshk>()->Text9, QStringLiteral("200")); },
                  [] { QTest::mouseClick(Forms::get<pezeshk>()->Command6, Qt::LeftButton); },
                  {kPersonDelete},
                  {},
                  QStringLiteral("Command6_Clickخطا در \n"),
                  true};
    all << Family{"colleagues, save",
                  [] {},
                  [] {
                      auto* w = Forms::show<hamkar>();
                      QTest::mouseClick(w->Command1, Qt::LeftButton);
                      typeText(w->fam, QStringLiteral("مريم رضايي"));
                      typeText(w->Kml, QStringLiteral("0011"));
                  },
                  [] { QTest::mouseClick(Forms::get<hamkar>()->Command7, Qt::LeftButton); },
                  {},
                  {kPersonSaved},
                  QStringLiteral("Command7_Clickخطا در \n"),
                  true};
    all << Family{"colleagues, delete",
                  [] {
                      clinic::Connection c;
                      for (const char* n : {"Other", "Free"})
                          test_rows::insert(c, QStringLiteral("hamkar"), {{QStringLiteral("h_namfam"), QLatin1String(n)}});
                  },
                  [] { QTest::mouseClick(Forms::show<hamkar>()->Command5, Qt::LeftButton); },
                  [] { QTest::mouseClick(Forms::get<hamkar>()->Command6, Qt::LeftButton); },
                  {kPersonDelete},
                  {},
                  QStringLiteral("Command6_Clickخطا در \n"),
                  true};
    // The family name is cleared with select-all and Backspace, then typed again, so the save has
    // a change to store.
    all << Family{"patients, save",
                  [] {
                      clinic::Connection c;
                      test_rows::insert(c, QStringLiteral("sick"),
                                        {{QStringLiteral("s_file"), QStringLiteral("1")},
                                         {QStringLiteral("s_family"), QStringLiteral("A")}});
                  },
                  [] {
                      auto* w = Forms::show<bimar>();
                      typeText(w->Text1, QStringLiteral("1"));
                      w->Text2->selectAll();
                      QTest::keyClick(w->Text2, Qt::Key_Backspace);
                      typeChars(w->Text2, QStringLiteral("Changed"));
                  },
                  [] { QTest::mouseClick(Forms::get<bimar>()->Command7, Qt::LeftButton); },
                  {},
                  {},
                  QStringLiteral("Command7_Clickخطا در \n"),
                  true};
    // Two patients are stored and file 2 is typed, so one row remains after the delete.
    all << Family{"patients, delete",
                  [] {
                      clinic::Connection c;
                      for (const char* n : {"1", "2"})
                          test_rows::insert(c, QStringLiteral("sick"),
                                            {{QStringLiteral("s_file"), QLatin1String(n)},
                                             {QStringLiteral("s_family"), QStringLiteral("A")}});
                  },
                  [] { typeText(Forms::show<bimar>()->Text1, QStringLiteral("2")); },
                  [] { QTest::mouseClick(Forms::get<bimar>()->Command6, Qt::LeftButton); },
                  {kPersonDelete},
                  {},
                  QStringLiteral("Command6_Clickخطا در \n"),
                  true};
    // The statement needs a clinic profile, an insurer code and one claim in the month. Its
    // failure is kPrintFailed, a newline and the cause.
    all << Family{"statement, print",
                  [] {
                      clinic::Connection c;
                      c.exec(QStringLiteral("INSERT INTO sabetha (markaz_name, co_code) VALUES ('کلينيک', '0912')"));
                      c.exec(QStringLiteral("UPDATE bime SET phis_code = '1050' WHERE bim_code = 105"));
                      const qint64 p = test_rows::insert(c, QStringLiteral("sick"),
                                                         {{QStringLiteral("s_bm_k"), 105}, {QStringLiteral("box"), 1},
                                                          {QStringLiteral("s_daftar_k"), 1}});
                      test_rows::insert(c, QStringLiteral("khadamat"),
                                        {{QStringLiteral("bimar_code"), p}, {QStringLiteral("kh_date"), QStringLiteral("03/03/01")},
                                         {QStringLiteral("kh_end_date"), QStringLiteral("03/03/10")},
                                         {QStringLiteral("kh_bim_price"), 700}, {QStringLiteral("kh_full_price"), 1000}});
                  },
                  [] {
                      // Year 03 is typed and the month is chosen by index with activated emitted
                      // as a user pick would. Then Text5 is replaced with 650 before printing.
                      auto* w = Forms::show<rep_sending>();
                      w->Text3->setText(QStringLiteral("03"));
                      const int khordad = 2;
                      w->XPCombo2->setCurrentIndex(khordad);
                      emit w->XPCombo2->activated(khordad);
                      QTest::mouseClick(w->Command1, Qt::LeftButton);
                      w->Text5->selectAll();
                      QTest::keyClick(w->Text5, Qt::Key_Backspace);
                      typeText(w->Text5, QStringLiteral("650"));
                  },
                  [] { QTest::mouseClick(Forms::get<rep_sending>()->Command3, Qt::LeftButton); },
                  {},
                  {},
                  kPrintFailed + QLatin1Char('\n'),
                  true};
    // withCause is false, so only the window's own text, with no newline, is expected for every
    // cause.
    all << Family{"expense staff vocabulary, save",
                  [] {},
                  [] {
                      auto* w = Forms::show<kelerk>();
                      QTest::keyClick(w, Qt::Key_F1);
                      typeText(w->Text1, QStringLiteral("12"));
                      typeText(w->Textbox2, QStringLiteral("دوازده"));
                  },
                  [] { key(Forms::get<kelerk>(), Qt::Key_F2); },
                  {},
                  {},
                  QStringLiteral("خطا در Command1_Click"),
                  false};
    // Two staff rows are stored, and the second row of the list is clicked.
    all << Family{"expense staff vocabulary, delete",
                  [] {
                      exec(QStringLiteral("INSERT INTO karkonan (k_code, k_name) VALUES (1, 'الف'), (2, 'ب')"));
                  },
                  [] {
                      auto* w = Forms::show<kelerk>();
                      // Waits until the window is on screen, so the list rows have their
                      // rectangles before clickRow aims at one.
                      QVERIFY(QTest::qWaitForWindowExposed(w));
                      clickRow(w->List1, 1);
                  },
                  [] { key(Forms::get<kelerk>(), Qt::Key_F5); },
                  {kVocabularyDelete},
                  {},
                  QStringLiteral("خطا در Command7_Click"),
                  false};
    // F1 comes first and then the code and name are typed. F2 is the save.
    all << Family{"body regions, save",
                  [] {},
                  [] {
                      auto* w = Forms::show<ozvha>();
                      QTest::keyClick(w, Qt::Key_F1);
                      typeText(w->Text1, QStringLiteral("66"));
                      typeText(w->Textbox2, QStringLiteral("ساعد"));
                  },
                  [] { key(Forms::get<ozvha>(), Qt::Key_F2); },
                  {},
                  {},
                  QStringLiteral("Command1_Clickخطا در "),
                  false};
    all << Family{"insurers, save",
                  [] {},
                  [] {
                      auto* w = Forms::show<bimeha>();
                      QTest::mouseClick(w->Command2, Qt::LeftButton);
                      typeText(w->TextBox3, QStringLiteral("106"));
                      typeText(w->Textbox2, QStringLiteral("بيمه آزمايشي"));
                      typeText(w->Text2, QStringLiteral("90000"));
                      typeText(w->Text3, QStringLiteral("50000"));
                  },
                  [] { QTest::mouseClick(Forms::get<bimeha>()->Command1, Qt::LeftButton); },
                  {},
                  {},
                  QStringLiteral("Command1_Clickخطا در "),
                  false};
    // The insurer row is found by its exact name rather than by position, then clicked.
    all << Family{"insurers, delete",
                  [] {
                      exec(QStringLiteral("INSERT INTO bime (bim_code, bim_name, phis_code, numof_k, tedad_ozv, "
                                          "mab_khosoosi, mab_dolati, bim_sahm, bim_sahm_rial, takhfif, filname) "
                                          "VALUES (106, 'بيمه آزمايشي', '55', 10, 3, 90000, 50000, 90, 0, 0, 'TEST')"));
                  },
                  [] {
                      auto* w = Forms::show<bimeha>();
                      QVERIFY(QTest::qWaitForWindowExposed(w));
                      const auto found = w->List1->findItems(QStringLiteral("بيمه آزمايشي"), Qt::MatchExactly);
                      QVERIFY(!found.isEmpty());
                      clickRow(w->List1, w->List1->row(found.first()));
                  },
                  [] { QTest::mouseClick(Forms::get<bimeha>()->Command7, Qt::LeftButton); },
                  {kVocabularyDelete},
                  {},
                  QStringLiteral("Command7_Clickخطا در "),
                  false};
    // A failed save shows only this window text, with no cause.
    all << Family{"services, save",
                  [] {},
                  [] {
                      auto* w = Forms::show<frm_khedmat>();
                      typeText(w->Text1, QStringLiteral("950"));
                      typeText(w->Text2, QStringLiteral("ليزر پرتوان"));
                      typeText(w->Text3, QStringLiteral("2.5"));
                  },
                  [] { QTest::mouseClick(Forms::get<frm_khedmat>()->XPButton1, Qt::LeftButton); },
                  {},
                  {},
                  QStringLiteral("يکي از موارد درست وارد نشده است"),
                  false};
    // The service row is inserted with a fixed key and found in the list by its exact name.
    all << Family{"services, delete",
                  [] {
                      exec(QStringLiteral("INSERT INTO khedmat (kh_autocode, kh_code, kh_name, en_name, tedad_k) "
                                          "VALUES (40, '940', 'ليزر پرتوان', 'Test', 1)"));
                  },
                  [] {
                      auto* w = Forms::show<frm_khedmat>();
                      QVERIFY(QTest::qWaitForWindowExposed(w));
                      const auto found = w->List1->findItems(QStringLiteral("ليزر پرتوان"), Qt::MatchExactly);
                      QVERIFY(!found.isEmpty());
                      clickRow(w->List1, w->List1->row(found.first()));
                  },
                  [] { QTest::mouseClick(Forms::get<frm_khedmat>()->XPButton2, Qt::LeftButton); },
                  {QStringLiteral("آيا مطمئنيد که اين مورد بايد حذف شود")},
                  {},
                  QStringLiteral("XPButton2_Clickخطا در "),
                  false};
    // Only the centre name is typed before the save.
    all << Family{"clinic profile, save",
                  [] {},
                  [] { typeText(Forms::show<sabetha>()->Text2, QStringLiteral("کلينيک سينا")); },
                  [] { QTest::mouseClick(Forms::get<sabetha>()->Command6, Qt::LeftButton); },
                  {},
                  {},
                  QStringLiteral("Command6_Clickخطا در "),
                  false};
    // The booklet number typed into Text7 matches the stored patient. The date and time are set
    // directly and a complaint is typed.
    all << Family{"visit list, store",
                  [] {
                      clinic::Connection c;
                      test_rows::insert(c, QStringLiteral("sick"),
                                        {{QStringLiteral("s_bimcode"), QStringLiteral("1234567")},
                                         {QStringLiteral("s_family"), QStringLiteral("محمدي")},
                                         {QStringLiteral("s_bm_k"), 105}});
                  },
                  [] {
                      auto* w = nobat::showWindow();
                      typeText(w->Text7, QStringLiteral("1234567"));
                      w->Text32->setText(QStringLiteral("90/06/30"));
                      w->Text33->setText(QStringLiteral("08:30"));
                      typeText(w->Text11, QStringLiteral("زانو"));
                  },
                  [] { QTest::mouseClick(Forms::get<nobat>()->Command1, Qt::LeftButton); },
                  {},
                  {},
                  QStringLiteral("Command1_Clickخطا در \n"),
                  true};
    // The month is chosen with setListIndex and activated before Command1 starts the computation.
    all << Family{"income, compute",
                  [] {
                      clinic::Connection c;
                      c.exec(QStringLiteral("INSERT INTO sabetha (markaz_name) VALUES ('مرکز')"));
                      c.exec(QStringLiteral("INSERT INTO khadamat (kh_autocode, kh_date, kh_end_date, real_daryaft) "
                                            "VALUES (1, '03/07/05', '03/07/05', 100000)"));
                      // A payment of a prescription that is gone: the computation removes it.
                      c.exec(QStringLiteral("INSERT INTO pardakhtiha (kh_code, tarikh, mablagh) VALUES (9, '03/07/06', 5000)"));
                  },
                  [] {
                      auto* w = Forms::show<daramadha>();
                      w->Text5->setText(QStringLiteral("03"));
                      const int mehr = w->XPCombo1->findText(QStringLiteral("مهر"));
                      w->XPCombo1->setListIndex(mehr);
                      emit w->XPCombo1->activated(mehr);
                  },
                  [] { QTest::mouseClick(Forms::get<daramadha>()->Command1, Qt::LeftButton); },
                  {},
                  {},
                  QStringLiteral("خطا در ComputeIncome\n"),
                  true};
    // Both the month and the insurer are chosen as a user picks them, with activated emitted after
    // each index.
    all << Family{"service report, run",
                  [] {
                      clinic::Connection c;
                      c.exec(QStringLiteral("INSERT INTO sabetha (markaz_name, co_code) VALUES ('کلينيک', '0912')"));
                      const qint64 p = test_rows::insert(c, QStringLiteral("sick"),
                                                         {{QStringLiteral("s_bm_k"), 105}, {QStringLiteral("box"), 1},
                                                          {QStringLiteral("s_daftar_k"), 1}});
                      test_rows::insert(c, QStringLiteral("khadamat"),
                                        {{QStringLiteral("bimar_code"), p}, {QStringLiteral("kh_date"), QStringLiteral("03/03/01")},
                                         {QStringLiteral("kh_visit_date"), QStringLiteral("03/03/01")},
                                         {QStringLiteral("kh_end_date"), QStringLiteral("03/03/10")},
                                         {QStringLiteral("num_of_K"), 3}, {QStringLiteral("kh_bim_price"), 700},
                                         {QStringLiteral("kh_full_price"), 1000}});
                  },
                  [] {
                      auto* w = Forms::show<rep_mahane>();
                      w->Text3->setText(QStringLiteral("03"));
                      const int khordad = w->XPCombo2->findText(QStringLiteral("خرداد"));
                      w->XPCombo2->setCurrentIndex(khordad);
                      emit w->XPCombo2->activated(khordad);
                      const int insurer = w->XPCombo1->findText(QStringLiteral("خدمات درماني"));
                      w->XPCombo1->setCurrentIndex(insurer);
                      emit w->XPCombo1->activated(insurer);
                  },
                  [] { QTest::mouseClick(Forms::get<rep_mahane>()->Command3, Qt::LeftButton); },
                  {},
                  {},
                  QStringLiteral("Command3_Clickخطا در \n"),
                  true};
    // prepare rebuilds the folder with an earlier TAMIN.TXT. The success text puts the folder
    // between the left-to-right embedding and pop directional marks. unchanged checks the folder
    // afterwards.
    all << Family{"claim export, run",
                  [] {
                      clinic::Connection c;
                      fixture::smallClinic(c);
                      QDir(claimFolder()).removeRecursively();
                      QVERIFY(QDir().mkpath(claimFolder()));
                      QFile earlier(QDir(claimFolder()).filePath(QStringLiteral("TAMIN.TXT")));
                      QVERIFY(earlier.open(QIODevice::WriteOnly));
                      earlier.write("earlier run");
                  },
                  [] {
                      auto* w = Forms::show<sendingall>();
                      w->Text3->setText(claimFolder());
                      w->Text4->setText(QStringLiteral("03"));
                      const int mehr = w->XPCombo3->findText(QStringLiteral("مهر"));
                      w->XPCombo3->setCurrentIndex(mehr);
                      emit w->XPCombo3->activated(mehr);
                      const int insurer = w->XPCombo1->findText(QStringLiteral("تامين اجتماعي"));
                      w->XPCombo1->setCurrentIndex(insurer);
                      emit w->XPCombo1->activated(insurer);
                  },
                  [] { QTest::mouseClick(Forms::get<sendingall>()->Command1, Qt::LeftButton); },
                  {},
                  {QStringLiteral("  کپي شده است.    ") + QChar(0x202A) + claimFolder() + QChar(0x202C) + QStringLiteral("  فايل مربوطه توليد و در مسير    ")},
                  QStringLiteral("خطا در خواندن اطلاعات: "),
                  true,
                  [] {
                      // The claim folder is as it was: the earlier file, unchanged, and nothing new.
                      QCOMPARE(QDir(claimFolder()).entryList(QDir::Files | QDir::Hidden),
                               QStringList{QStringLiteral("TAMIN.TXT")});
                      QFile earlier(QDir(claimFolder()).filePath(QStringLiteral("TAMIN.TXT")));
                      QVERIFY(earlier.open(QIODevice::ReadOnly));
                      QCOMPARE(earlier.readAll(), QByteArray("earlier run"));
                  }};
    return all;
}

// The static copy is built on the first call, and the reference returned stays valid for the whole
// run. An unknown name stops the run.
const Family& family(const QString& name)
{
    static const QList<Family> all = families();
    for (const Family& f : all)
        if (QLatin1String(f.name) == name)
            return f;
    qFatal("no family %s", qPrintable(name));
}

// Any cause other than the first three, such as "read-only", gets the read-only text.
QString causeText(const QString& cause)
{
    if (cause == QLatin1String("locked"))
        return kBusy;
    if (cause == QLatin1String("disk full"))
        return kFull;
    if (cause == QLatin1String("damaged"))
        return kDamaged;
    return kReadOnly;
}

// The engine's words for the cause, as the log keeps them.
QString engineWords(const QString& cause)
{
    // These are substrings searched for in the log without regard to case, so "malformed" and
    // "readonly" match any engine message that contains them.
    if (cause == QLatin1String("locked"))
        return QStringLiteral("database is locked");
    if (cause == QLatin1String("disk full"))
        return QStringLiteral("database or disk is full");
    if (cause == QLatin1String("damaged"))
        return QStringLiteral("malformed");
    return QStringLiteral("readonly");
}

// Words of the engine or of SQL that no box may show.
const QRegularExpression kEngineWords(QStringLiteral("database|disk|locked|malformed|readonly|unable|fetch|row|"
                                                     "select|insert|update|delete|begin|commit|sqlite|error\\b"),
                                      QRegularExpression::CaseInsensitiveOption);

// Every connection's pages are read from the file again at its next read: the log is written
// into the file and started over.
void everyPageFromTheFile()
{
    // Writing user_version back with its own value is a write that changes no data. The TRUNCATE
    // checkpoint that follows copies the log into the file and empties it.
    clinic::Connection c;
    const int version = c.scalar(QStringLiteral("PRAGMA user_version")).toInt();
    c.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
    c.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

}  // namespace

class TestFailureTexts : public QObject {
    Q_OBJECT

    QTemporaryDir m_pdf;

    // Shared by the data functions that need only a family name column.
    void rows()
    {
        QTest::addColumn<QString>("name");
        for (const Family& f : families())
            QTest::newRow(f.name) << QString::fromLatin1(f.name);
    }

private slots:
    // The fault layer is installed first, before any test opens a database, and the message
    // handler last.
    void initTestCase()
    {
        fault_vfs::install();
        platform::setTestMode(true);
        platform::setProgramFolder(QFileInfo(QFINDTESTDATA("../../resources/body_chart.png")).absolutePath());
        QVERIFY(m_pdf.isValid());
        platform::ReportControl::setTestPdfFolder(m_pdf.path());
        qInstallMessageHandler(keepLog);
    }
    void cleanupTestCase() { QDir(claimFolder()).removeRecursively(); }
    // Every row starts with no messages, an empty log, no fault and normal waits.
    void init()
    {
        Messages::reset();
        g_log.clear();
        fault_vfs::set(fault_vfs::Fault::None);
        fault_vfs::setWaitFactor(1);
    }
    // The fault is cleared before the windows are unloaded, so nothing done while closing meets
    // it. Pending must then be 0, meaning every queued answer was used.
    void cleanup()
    {
        fault_vfs::set(fault_vfs::Fault::None);
        Forms::unloadAll();
        Forms::destroyPending();
        QCOMPARE(Messages::pending(), 0);
    }

    // Another program holds a write for 2 seconds: the save or delete waits and is done.
    void writeWaitsForAnotherProgram_data() { rows(); }
    // OtherWriter holds the lock for 2000 ms. With wait factor 1, the 5-second busy timeout
    // outlasts it, so the write waits and then succeeds.
    void writeWaitsForAnotherProgram()
    {
        QFETCH(QString, name);
        const Family& f = family(name);
        TestDatabase db;
        f.prepare();
        f.open();
        // Taken after open, so rows written by prepare and open are not counted as the write.
        const QString before = dumpDatabase();
        // Drops what prepare and open showed, such as kSaved from the reception delete's open
        // step.
        Messages::clearShown();
        QElapsedTimer timer;
        {
            OtherWriter other(db.file(), 2000);
            // The timer starts only once the lock is held, so elapsed time measures the wait
            // alone.
            timer.start();
            for (int i = 0; i < f.asked.size(); ++i)
                Messages::queue(Messages::Yes);
            f.write();
        }
        // The 1500 ms floor shows the write waited for most of the 2000 ms hold.
        QVERIFY2(timer.elapsed() >= 1500, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(Messages::shown(), f.asked + f.succeeded);
        // The database must differ from the dump taken after open, which shows the write went
        // through.
        QVERIFY(dumpDatabase() != before);
    }

    // Locked past the busy timeout, a full disk, a damaged file, a file that may not be written:
    // the window says so in its own words or the Persian words of the cause, stores nothing, and
    // the engine's words are in the log only.
    void failureReachesTheUserInPersian_data()
    {
        // One row for each family and cause, four causes each, with a tag such as "physicians,
        // save: disk full".
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cause");
        for (const Family& f : families())
            for (const char* cause : {"locked", "disk full", "damaged", "read-only"})
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(f.name), QLatin1String(cause))))
                    << QString::fromLatin1(f.name) << QString::fromLatin1(cause);
    }
    void failureReachesTheUserInPersian()
    {
        QFETCH(QString, name);
        QFETCH(QString, cause);
        const Family& f = family(name);
        TestDatabase db;
        f.prepare();
        f.open();
        const QString before = dumpDatabase();
        Messages::clearShown();
        g_log.clear();
        for (int i = 0; i < f.asked.size(); ++i)
            Messages::queue(Messages::Yes);
        {
            // Only the locked cause uses a writer. It has no ms, so it holds until this scope
            // ends, after the write has failed.
            std::unique_ptr<OtherWriter> other;
            if (cause == QLatin1String("locked")) {
                // The 5-second busy timeout passes in a quarter of a second.
                fault_vfs::setWaitFactor(20);
                // At factor 20, the busy timeout ends long before this writer lets go, so the
                // write fails as locked.
                other = std::make_unique<OtherWriter>(db.file());
            } else if (cause == QLatin1String("disk full")) {
                fault_vfs::set(fault_vfs::Fault::DiskFull);
            } else if (cause == QLatin1String("damaged")) {
                // Empties the log before the damage is switched on, so the window's reads go to
                // the file.
                everyPageFromTheFile();
                fault_vfs::set(fault_vfs::Fault::Damaged);
            } else {
                fault_vfs::set(fault_vfs::Fault::ReadOnly);
            }
            // The fault and wait factor are reset inside the scope, before any OtherWriter is
            // released.
            f.write();
            fault_vfs::set(fault_vfs::Fault::None);
            fault_vfs::setWaitFactor(1);
        }
        // Example: physicians save with disk full expects "Command7_Clickخطا در \n" followed by
        // kFull. A vocabulary save expects only its own text.
        const QString failure = f.withCause ? f.ownText + causeText(cause) : f.ownText;
        const QStringList shown = Messages::shown();
        QStringList expected = f.asked + QStringList{failure};
        // A damaged file may already fail the read made before the question (the row's guard).
        if (cause == QLatin1String("damaged") && Messages::pending() == f.asked.size() && !f.asked.isEmpty()) {
            // Here the Yes answers were never used, since pending still equals the number of
            // questions. So only the failure is expected, and reset drops the unused answers for
            // cleanup's check.
            expected = QStringList{failure};
            Messages::reset();
        }
        QCOMPARE(shown, expected);
        for (const QString& text : shown) {
            // kEntryFailed is the window's own English and contains "Error", which the pattern
            // would match. Only the part after it is checked.
            const QString words = text.startsWith(kEntryFailed) ? text.mid(kEntryFailed.size()) : text;
            QVERIFY2(!words.contains(kEngineWords), qPrintable(text));
        }
        // The engine's words must reach the log even though no message box shows them.
        QVERIFY2(g_log.join(QLatin1Char('\n')).contains(engineWords(cause), Qt::CaseInsensitive),
                 qPrintable(g_log.join(QLatin1Char('\n'))));
        // A failed write leaves the database exactly as it was after open.
        QCOMPARE(dumpDatabase(), before);
        if (f.unchanged)
            f.unchanged();
    }

    // The claim folder on a disk that is full, or that may not be written: the export says so
    // in Persian, the folder keeps its earlier file, and the log holds the system's words.
    void claimFolderOnAFullOrReadOnlyDisk_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("logged");
        // The full-disk text is compared whole. The read-only text is a prefix that the test
        // extends with the folder and a line.
        QTest::newRow("full disk") << false
                                   << QStringLiteral("فايل بيمه TAMIN.TXT نوشته نشد: جاي خالي ديسک تمام شده است. فايلهاي "
                                                     "پيشين پوشه همان گونه که بودند مانده اند.")
                                   << QStringLiteral("No space left on device");
        QTest::newRow("read-only disk") << true << QStringLiteral("پوشه مقصد وجود ندارد يا نوشتن در آن ممکن نيست: ")
                                        << QStringLiteral("Read-only file system");
    }
    void claimFolderOnAFullOrReadOnlyDisk()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, shown);
        QFETCH(QString, logged);
        TestDatabase db;
        {
            clinic::Connection c;
            fixture::smallClinic(c);
        }
        // A small disk of its own for the claim folder.
        QTemporaryDir mountPoint;
        const QByteArray point = QFile::encodeName(mountPoint.path());
        // Mounting needs privileges the run may lack, so the test is skipped rather than failed.
        // The 64k size keeps filling the disk quick.
        if (::mount("tmpfs", point.constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP("a small disk cannot be mounted here");
        // The lazy detach runs on every way out after the mount, failures included, even while
        // files are still open.
        const auto unmount = qScopeGuard([&] { ::umount2(point.constData(), MNT_DETACH); });
        const QString folder = mountPoint.path();
        {
            // The earlier file is written while the disk can still be written, before it is filled
            // or remounted.
            QFile earlier(QDir(folder).filePath(QStringLiteral("TAMIN.TXT")));
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier run");
        }
        if (readOnly) {
            // Remounting read-only keeps the earlier file readable but refuses any new write in
            // the folder.
            QCOMPARE(::mount(nullptr, point.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        } else {
            // The rest of the disk taken by another file.
            QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(1024, 'x');
            // Writes 1 KiB blocks until a write or flush falls short, which leaves the disk full.
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        auto* w = Forms::show<sendingall>();
        w->Text3->setText(folder);
        w->Text4->setText(QStringLiteral("03"));
        const int mehr = w->XPCombo3->findText(QStringLiteral("مهر"));
        w->XPCombo3->setCurrentIndex(mehr);
        emit w->XPCombo3->activated(mehr);
        const int insurer = w->XPCombo1->findText(QStringLiteral("تامين اجتماعي"));
        w->XPCombo1->setCurrentIndex(insurer);
        emit w->XPCombo1->activated(insurer);
        // Cleared just before the click, so only the export's words are searched for.
        g_log.clear();
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        // For the read-only case, the folder sits between the left-to-right embedding and pop
        // marks, followed by a line of Persian text.
        QCOMPARE(Messages::shown(),
                 QStringList{readOnly ? shown + QChar(0x202A) + folder + QChar(0x202C) +
                                            QStringLiteral("\nديسک فقط خواندني است.")
                                      : shown});
        QVERIFY2(g_log.join(QLatin1Char('\n')).contains(logged), qPrintable(g_log.join(QLatin1Char('\n'))));
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        // The filler exists only in the full-disk case and is left out of the comparison.
        left.removeAll(QStringLiteral("filler"));
        QCOMPARE(left, QStringList{QStringLiteral("TAMIN.TXT")});
        QFile earlier(QDir(folder).filePath(QStringLiteral("TAMIN.TXT")));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier run"));
        // Windows are unloaded while the small disk is still mounted, before the guard detaches it
        // at the end of the test.
        Forms::unloadAll();
        Forms::destroyPending();
    }
};

QTEST_MAIN(TestFailureTexts)
#include "test_failure_texts.moc"
