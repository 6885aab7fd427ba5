// A clinic's month on one database, walked through the windows as the staff use them: the
// clinic set up, a login, a new Medical Services patient at the desk (quick access, the day
// schedule, a free bed opening the reception window: patient, physician, diagnosis, the first
// region and its services, the sessions; then her visits booked in the visit list), her prescription
// completed in the full prescription window, reached through quick access and her history
// (the second region, who performs the services, the session days, the prices), saved with
// F2, its signature sheet printed, a second patient's prescription typed into the compact
// claim window, the month's claim files written and the month's Medical Services statement
// computed and printed. At the end it checks what the clinic checks before it sends the
// month: the claim files hold both prescriptions with the prices the windows showed, the
// statement's totals are what was saved, and nothing went missing between the windows.
//
// CLINIC_KEEP_PDF=folder keeps the printed pages to look at.

#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>

#include "app/frm_psw.h"
#include "app/frm_start.h"
#include "appointments/Form2.h"
#include "appointments/nobat.h"
#include "appointments/paziresh.h"
#include "app/mainS.h"
#include "app/sabetha.h"
#include "common/database.h"
#include "common/error_cheking.h"
#include "dialogs/easysel.h"
#include "dialogs/khedmat_select.h"
#include "dialogs/visit_history.h"
#include "entry/inp_khedmat.h"
#include "entry_compact/inp_khedmat_min.h"
#include "export/claim_encoding.h"
#include "export/sendingall.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/look.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/report_control.h"
#include "platform/shell.h"
#include "platform/testmode.h"
#include "platform/xpcombo.h"
#include "refdata/bimeha.h"
#include "reports/rep_sending.h"
#include "test_database.h"

using platform::Forms;
using platform::Messages;
using platform::ReportControl;

namespace {

// The clinic.
const QString kClinic = QStringLiteral("کلينيک فيزيوتراپي آرامش");
const QString kClinicCode = QStringLiteral("0215");   // the clinic's own code (CR)
const QString kCodeAtMedical = QStringLiteral("4410"); // its code at Medical Services (DC, FC)
const QString kMedical = QStringLiteral("خدمات درماني");
const QString kSaved = QStringLiteral("سند با موفقيت ثبت گرديد");
const QString kNotRegistered = QStringLiteral("مشخصات اين بيمار قبلا  ثبت نشده است. قبل از نوبت دهي نسبت به "
                                              "ثبت مشخصات اقدام فرماييد");

// The patient of the month's first prescription and her physician.
const QString kBooklet = QStringLiteral("5520417");
const QString kFileNumber = QStringLiteral("1");  // the first file number the desk gives
const QString kFamily = QStringLiteral("محمدي");
const QString kName = QStringLiteral("زهرا");
const QString kCouncil = QStringLiteral("45873");
const QString kDoctorFamily = QStringLiteral("کريمي");
const QString kDoctorName = QStringLiteral("حسن");

// The patient of the second prescription, typed into the compact window: a villager, sent by
// the same physician.
const QString kBooklet2 = QStringLiteral("8830126");
const QString kFamily2 = QStringLiteral("رضايي");
const QString kName2 = QStringLiteral("علي");

QWidget* focused() { return QApplication::focusWidget(); }

// Types text as the user does, one key at a time.
void type(QWidget* box, const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 128)
            QTest::keyClicks(box, QString(ch));
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Chooses the item of a combo box with the mouse.
void choose(platform::XPCombo* box, const QString& text)
{
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// Clicks the row of a list that shows the text.
void clickRow(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

// Clicks a cell of a grid with the mouse; twice for a double-click.
void clickCell(platform::FlexGrid* grid, int row, int col, bool twice = false)
{
    const QModelIndex cell = grid->model()->index(row, col);
    grid->scrollTo(cell);
    const QPoint at = grid->visualRect(cell).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

QStringList items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QVariant scalar(const QString& sql, const QVariantList& params = {})
{
    clinic::Connection c;
    return c.scalar(sql, params);
}

void keepPdf(const ReportControl::Run& run, const QString& name)
{
    const QString keep = qEnvironmentVariable("CLINIC_KEEP_PDF");
    if (keep.isEmpty() || run.pdf.isEmpty())
        return;
    QFile::remove(QDir(keep).filePath(name));
    QFile::copy(run.pdf, QDir(keep).filePath(name));
}

// One claim file read back: its lines, as the insurer's program reads them.
struct ClaimFile {
    QList<QByteArray> lines;

    static ClaimFile read(const QString& path)
    {
        QFile f(path);
        ClaimFile out;
        if (!f.open(QIODevice::ReadOnly))
            return out;
        QByteArray bytes = f.readAll();
        if (bytes.endsWith("\r\n"))
            bytes.chop(2);
        out.lines = bytes.split('\n');
        for (QByteArray& l : out.lines)
            if (l.endsWith('\r'))
                l.chop(1);
        return out;
    }

    // The value of <TAG>..</TAG> in a line, or a null array.
    static QByteArray value(const QByteArray& line, const char* tag)
    {
        const QByteArray open = QByteArray("<") + tag + ">";
        const QByteArray close = QByteArray("</") + tag + ">";
        const int from = line.indexOf(open);
        if (from < 0)
            return {};
        const int start = from + open.size();
        return line.mid(start, line.indexOf(close, start) - start);
    }

    // The lines between <PH> and </PH> of every block, in order.
    QList<QByteArray> prescriptions() const
    {
        QList<QByteArray> out;
        for (int i = 0; i + 1 < lines.size(); ++i)
            if (lines[i] == "<PH>")
                out << lines[i + 1];
        return out;
    }

    // The service lines of block n (0-based).
    QList<QByteArray> services(int n) const
    {
        QList<QByteArray> out;
        int block = -1;
        bool inside = false;
        for (const QByteArray& l : lines) {
            if (l == "<BY>")
                inside = ++block == n;
            else if (l == "</BY>")
                inside = false;
            else if (inside)
                out << l;
        }
        return out;
    }

    QByteArray header(const char* tag) const
    {
        for (const QByteArray& l : lines)
            if (l.startsWith(QByteArray("<") + tag + ">"))
                return value(l, tag);
        return {};
    }
};

double number(const QByteArray& text) { return text.toDouble(); }

}  // namespace

class TestClinicMonth : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void aMonthAtTheClinic();

private:
    // The steps of the month, in order.
    void theClinicIsSetUp();
    void theStaffLogIn();
    void theDeskReceivesANewPatient();
    void theDeskBooksHerVisits();
    void thePrescriptionIsCompletedInTheFullWindow();
    void itsSignatureSheetIsPrinted();
    void aSecondPrescriptionInTheCompactWindow();
    void theMonthsClaimFilesAreWritten();
    void theMonthsStatementIsComputed();
    void nothingWasLostOnTheWay();

    // What a claim file's service line must hold: the region key, the regions counted, the K.
    struct ServiceLine {
        QByteArray region, regions;
        double k;
    };
    struct Shown;
    void checkServiceLines(const QList<QByteArray>& lines, const Shown& shown, double totalK,
                           const QMap<QByteArray, ServiceLine>& expected);

    QAction* menu(const char* name) { return Forms::get<mainS>()->action(QLatin1String(name)); }

    std::unique_ptr<TestDatabase> m_db;
    QTemporaryDir m_pdf;
    QTemporaryDir m_claims;

    // What the windows showed, to be found again further on.
    struct Shown {
        QString key;                          // the prescription's number after the save
        QString privatePrice, government, insurerShare, perVisit, difference, franchise;
        QStringList list1, list2;             // service codes of regions 1 and 2
        QString k1, k2;                       // their K totals
        int sessions = 0;
    } m_first, m_second;
    QString m_statementTotal;
    QString m_patient;  // the first patient's key
};

void TestClinicMonth::initTestCase()
{
    platform::setTestMode(true);
    platform::applyPersianLook(*qApp);
    platform::setProgramFolder(QStringLiteral(CLINIC_SOURCE_DIR "/resources"));
    QVERIFY(m_pdf.isValid());
    QVERIFY(m_claims.isValid());
    ReportControl::setTestPdfFolder(m_pdf.path());
    platform::Display::setTestWidth(1280);
    // The month is Mehr 1403; the prescription window's month filter works from this day.
    inp_khedmat::today = [] { return QStringLiteral("03/07/28"); };
}

void TestClinicMonth::cleanup()
{
    Forms::unloadAll();
    Forms::destroyPending();
    inp_khedmat::today = nullptr;
    ReportControl::setTestPdfFolder(QString());
    platform::Display::setTestWidth(0);
    platform::setProgramFolder(QString());
    m_db.reset();
}

void TestClinicMonth::aMonthAtTheClinic()
{
    m_db = std::make_unique<TestDatabase>();
    Messages::reset();
    ReportControl::clearRuns();

    const std::pair<const char*, void (TestClinicMonth::*)()> steps[] = {
        {"the clinic is set up", &TestClinicMonth::theClinicIsSetUp},
        {"the staff log in", &TestClinicMonth::theStaffLogIn},
        {"a new patient at the desk", &TestClinicMonth::theDeskReceivesANewPatient},
        {"her visits booked", &TestClinicMonth::theDeskBooksHerVisits},
        {"the prescription completed", &TestClinicMonth::thePrescriptionIsCompletedInTheFullWindow},
        {"its signature sheet", &TestClinicMonth::itsSignatureSheetIsPrinted},
        {"a prescription in the compact window", &TestClinicMonth::aSecondPrescriptionInTheCompactWindow},
        {"the month's claim files", &TestClinicMonth::theMonthsClaimFilesAreWritten},
        {"the month's statement", &TestClinicMonth::theMonthsStatementIsComputed},
        {"nothing lost", &TestClinicMonth::nothingWasLostOnTheWay},
    };
    for (const auto& [name, step] : steps) {
        (this->*step)();
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("the month stopped at: %1").arg(QLatin1String(name))));
        // Every message a window showed was one the step expected (each step clears them).
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().join(QLatin1Char('\n'))));
        QCOMPARE(Messages::pending(), 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Installation day: the clinic's profile and its code at Medical Services, each in its window.
void TestClinicMonth::theClinicIsSetUp()
{
    auto* profile = Forms::show<sabetha>();
    profile->Text2->setFocus();
    type(profile->Text2, kClinic);
    profile->Text3->setFocus();
    type(profile->Text3, kClinicCode);
    QTest::mouseClick(profile->Command6, Qt::LeftButton);
    Forms::unload<sabetha>();

    auto* insurers = Forms::show<bimeha>();
    clickRow(insurers->List1, kMedical);
    QCOMPARE(insurers->Textbox2->text(), kMedical);
    insurers->Text7->setFocus();
    type(insurers->Text7, kCodeAtMedical);
    QTest::mouseClick(insurers->Command1, Qt::LeftButton);
    Forms::unload<bimeha>();
    Forms::destroyPending();

    QCOMPARE(scalar(QStringLiteral("SELECT markaz_name || '|' || co_code FROM sabetha")).toString(),
             kClinic + QLatin1Char('|') + kClinicCode);
    QCOMPARE(scalar(QStringLiteral("SELECT phis_code FROM bime WHERE bim_code = 105")).toString(), kCodeAtMedical);
}

void TestClinicMonth::theStaffLogIn()
{
    auto* login = Forms::show<frm_psw>();
    login->usn->setFocus();
    type(login->usn, QStringLiteral("admin"));
    login->psw->setFocus();
    type(login->psw, QStringLiteral("admin"));
    QTest::mouseClick(login->Command2, Qt::LeftButton);
    QVERIFY(Forms::isLoaded<mainS>());
    auto* main = Forms::get<mainS>();
    QVERIFY(main->isVisible());
    QCOMPARE(main->Label17->text(), kClinic);
}

// ---------------------------------------------------------------------------------------------
// A new Medical Services patient arrives with her physician's prescription. The desk receives
// her in the reception window: patient, a physician not yet on file, the diagnosis, the first
// region with its services and the sessions, typed box by box with Enter, saved with F2.
void TestClinicMonth::theDeskReceivesANewPatient()
{
    // Quick access with her booklet number: the day schedule, and in front of it the visit
    // list, which does not know her yet.
    QTest::mouseClick(Forms::get<mainS>()->XPButton19, Qt::LeftButton);
    QVERIFY(Forms::isLoaded<frm_start>());
    auto* quick = Forms::get<frm_start>();
    QTest::mouseClick(quick->Text1, Qt::LeftButton);
    type(quick->Text1, kBooklet);
    QTest::mouseClick(quick->Command2, Qt::LeftButton);
    QVERIFY(Forms::isLoaded<Form2>());
    QVERIFY(Forms::isLoaded<nobat>());
    QCOMPARE(Messages::shown(), QStringList{kNotRegistered});
    Messages::reset();
    Forms::unload<nobat>();
    Forms::destroyPending();

    // Today's 16:00 slot in the schedule: bed 1 is free, and a double-click on it opens the
    // reception window.
    auto* schedule = Forms::get<Form2>();
    QCOMPARE(schedule->M1->TextMatrix(9, 0), QStringLiteral("16:00"));
    clickCell(schedule->M1, 9, 0, true);
    QCOMPARE(schedule->takhts->TextMatrix(1, 1), QStringLiteral("خالي"));
    QCOMPARE(schedule->Text3->text(), QStringLiteral("6"));
    clickCell(schedule->takhts, 1, 1, true);
    QVERIFY(Forms::isLoaded<paziresh>());
    auto* w = Forms::get<paziresh>();
    QVERIFY(QTest::qWaitForWindowActive(w));

    QTest::mouseClick(w->Text7, Qt::LeftButton);
    const std::pair<QWidget*, QString> boxes[] = {
        {w->Text7, kBooklet},                           // nobody has it: a new patient
        {w->Text2, kName},
        {w->Text3, kFamily},
        {w->XPCombo2, kMedical},
        {w->XPCombo9, QStringLiteral("کارمندي")},       // her fund
        {w->XPCombo3, QStringLiteral("عادي")},          // booklet kind
        {w->text8, QStringLiteral("14041229")},         // booklet valid until
        {w->Text14, QStringLiteral("7")},               // booklet page
        {w->XPCombo1, QStringLiteral("زن")},
        {w->Text9, kCouncil},                           // a physician not yet on file
        {w->Text10, kDoctorFamily},
        {w->Text11, kDoctorName},
        {w->Text17, QStringLiteral("030702")},          // the physician's visit
        {w->Text15, QStringLiteral("1")},               // diagnosis code, over the proposed 18
        {w->XPCombo6, QString()},
        {w->Text18, QStringLiteral("030704")},          // first session
    };
    for (const auto& [box, text] : boxes) {
        QVERIFY2(focused() == box, qPrintable(QStringLiteral("expected %1, focus in %2")
                                                  .arg(box->objectName(),
                                                       focused() ? focused()->objectName() : QStringLiteral("none"))));
        if (auto* combo = qobject_cast<platform::XPCombo*>(box); combo && !text.isEmpty()) {
            choose(combo, text);
        } else {
            if (qobject_cast<QLineEdit*>(box) && !text.isEmpty())
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);  // typed over what it proposes
            type(box, text);
        }
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(box, Qt::Key_Return);
    }
    QCOMPARE(focused(), static_cast<QWidget*>(w->XPCombo7));
    QCOMPARE(w->XPCombo6->Text(), QStringLiteral("کمردرد"));

    // The lower back, with "+", and its services: ultrasound and a hot pack, two small
    // services, which share their K as 2 and 3.
    choose(w->XPCombo7, QStringLiteral("کمر"));
    QTest::mouseClick(w->Command17, Qt::LeftButton);
    QCOMPARE(items(w->List2), QStringList{QStringLiteral("کمر")});
    QTest::mouseClick(w->Command7, Qt::LeftButton);
    QVERIFY(Forms::isLoaded<khedmat_select_min>());
    auto* services = Forms::get<khedmat_select_min>();
    for (const QString& service : {QStringLiteral("اولتراسوند"), QStringLiteral("کيسه گرم")}) {
        clickRow(services->lst, service);
        QTest::mouseClick(services->Command1, Qt::LeftButton);
    }
    QTest::mouseClick(services->Command2, Qt::LeftButton);
    Forms::destroyPending();
    QCOMPARE(items(w->ListBox1), (QStringList{QStringLiteral("903"), QStringLiteral("901")}));
    QCOMPARE(w->Text34->text(), QStringLiteral("5"));

    // Ten sessions; the patient's share at Medical Services' tariff for 5 K a session.
    QTest::mouseClick(w->Text26, Qt::LeftButton);
    type(w->Text26, QStringLiteral("10"));
    QCOMPARE(w->Text23->text(), QStringLiteral("6300000"));

    QVERIFY(Messages::shown().isEmpty());
    QTest::keyClick(w->Text26, Qt::Key_F2);
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    Messages::reset();
    m_first.key = w->khdm->text();
    QVERIFY(m_first.key.toInt() > 0);
    m_patient = w->bimar->text();
    QCOMPARE(scalar(QStringLiteral("SELECT s_family || '|' || s_name || '|' || s_file || '|' || s_bimcode "
                                   "|| '|' || s_bm_k || '|' || box FROM sick WHERE s_autocode = ?"),
                    {w->bimar->text()}).toString(),
             QStringList({kFamily, kName, kFileNumber, kBooklet, QStringLiteral("105"), QStringLiteral("1")})
                 .join(QLatin1Char('|')));
    QCOMPARE(scalar(QStringLiteral("SELECT d_family || '|' || d_name FROM doctors WHERE d_nezam_code = ?"),
                    {kCouncil}).toString(),
             kDoctorFamily + QLatin1Char('|') + kDoctorName);
    Forms::unload<paziresh>();
    Forms::destroyPending();
}

// Back in quick access, the same button: the visit list finds her now, and the desk books her
// first two visits at 16:00, the second day offered after the first.
void TestClinicMonth::theDeskBooksHerVisits()
{
    auto* quick = Forms::get<frm_start>();
    QTest::mouseClick(quick->Command2, Qt::LeftButton);
    auto* v = Forms::get<nobat>();
    QVERIFY(QTest::qWaitForWindowActive(v));
    QCOMPARE(v->bimar->text(), m_patient);
    QCOMPARE(v->Text2->text(), kFamily);
    QCOMPARE(focused(), static_cast<QWidget*>(v->Text9));
    QTest::keyClick(v->Text9, Qt::Key_Return);
    QCOMPARE(focused(), static_cast<QWidget*>(v->Text32));
    QTest::keyClick(v->Text32, Qt::Key_Home);
    type(v->Text32, QStringLiteral("030704"));
    QTest::keyClick(v->Text32, Qt::Key_Return);
    QCOMPARE(focused(), static_cast<QWidget*>(v->Text33));
    QTest::keyClick(v->Text33, Qt::Key_Home);
    type(v->Text33, QStringLiteral("1600"));
    QTest::mouseClick(v->Command1, Qt::LeftButton);
    QCOMPARE(v->Text32->Text(), QStringLiteral("03/07/05"));
    QCOMPARE(v->Text9->text(), QStringLiteral("2"));
    QTest::mouseClick(v->Command1, Qt::LeftButton);
    QCOMPARE(v->MSHFlexGrid1->TextMatrix(2, 2), QStringLiteral("03/07/05"));
    QCOMPARE(scalar(QStringLiteral("SELECT group_concat(jradif || ' ' || jdate || ' ' || jsaat, '|') "
                                   "FROM nobat_temp WHERE scode = ?"), {m_patient}).toString(),
             QStringLiteral("1 03/07/04 16:00|2 03/07/05 16:00"));
    for (auto unload : {&Forms::unload<nobat>, &Forms::unload<Form2>, &Forms::unload<frm_start>})
        unload();
    Forms::destroyPending();
}

// ---------------------------------------------------------------------------------------------
// The physiotherapist completes the desk's prescription in the full window, reached through
// quick access by the booklet number and the patient's history: the second region with its
// services, who performs them, the last session and the session days.
void TestClinicMonth::thePrescriptionIsCompletedInTheFullWindow()
{
    QVERIFY(!Forms::isLoaded<inp_khedmat>());
    QTest::mouseClick(Forms::get<mainS>()->XPButton19, Qt::LeftButton);
    QVERIFY(Forms::isLoaded<frm_start>());
    auto* quick = Forms::get<frm_start>();
    QTest::mouseClick(quick->Text1, Qt::LeftButton);
    type(quick->Text1, kBooklet);
    QTest::mouseClick(quick->Command3, Qt::LeftButton);
    QVERIFY(Forms::isLoaded<inp_khedmat>());
    auto* w = Forms::get<inp_khedmat>();
    QCOMPARE(w->Text2->text(), kFamily);
    QVERIFY(Forms::isLoaded<moraje>());
    auto* history = Forms::get<moraje>();
    // The desk's prescription is her only one.
    QCOMPARE(history->MSHFlexGrid1->TextMatrix(1, 3), m_first.key);
    QCOMPARE(history->MSHFlexGrid1->TextMatrix(2, 3), QString());
    clickCell(history->MSHFlexGrid1, 1, 1);
    Forms::destroyPending();
    Forms::unload<frm_start>();
    Forms::destroyPending();
    QCOMPARE(w->khdm->text(), m_first.key);
    // What the desk typed.
    QCOMPARE(w->Text10->text(), kDoctorFamily);
    QCOMPARE(w->XPCombo6->Text(), QStringLiteral("کمردرد"));
    QCOMPARE(w->Text17->Text(), QStringLiteral("03/07/02"));
    QCOMPARE(w->Text18->Text(), QStringLiteral("03/07/04"));
    QCOMPARE(items(w->List2), QStringList{QStringLiteral("کمر")});
    QCOMPARE(items(w->ListBox1), (QStringList{QStringLiteral("903"), QStringLiteral("901")}));

    // The last session.
    QTest::mouseClick(w->Text35, Qt::LeftButton);
    QTest::keyClick(w->Text35, Qt::Key_Home);
    type(w->Text35, QStringLiteral("030715"));
    QCOMPARE(w->Text35->Text(), QStringLiteral("03/07/15"));

    // The knee, chosen and taken with Enter.
    QTest::mouseClick(w->XPCombo7, Qt::LeftButton);
    choose(w->XPCombo7, QStringLiteral("زانو"));
    QTest::keyClick(w->XPCombo7, Qt::Key_Return);
    QCOMPARE(items(w->List2), (QStringList{QStringLiteral("کمر"), QStringLiteral("زانو")}));
    QCOMPARE(w->Text25->text(), QStringLiteral("2"));
    QCOMPARE(w->Text34->text(), QStringLiteral("5"));

    // The knee's services through its own button: ultrasound again, now the only small service
    // of its list (K 4), and joint mobilisation (K 5).
    QTest::mouseClick(w->Command20, Qt::LeftButton);
    QVERIFY(Forms::isLoaded<khedmat_select2>());
    auto* second = Forms::get<khedmat_select2>();
    for (const QString& service : {QStringLiteral("اولتراسوند"), QStringLiteral("موبيليزاسيون مفاصل")}) {
        clickRow(second->lst, service);
        QTest::mouseClick(second->Command1, Qt::LeftButton);
    }
    QTest::mouseClick(second->Command2, Qt::LeftButton);
    Forms::destroyPending();
    QCOMPARE(items(w->ListBox2), (QStringList{QStringLiteral("903"), QStringLiteral("915")}));
    QCOMPARE(w->Text41->text(), QStringLiteral("9"));

    // Performed by the physiotherapist himself (code 1), typed over what the box holds.
    QTest::mouseClick(w->Text27, Qt::LeftButton);
    QTest::keyClick(w->Text27, Qt::Key_A, Qt::ControlModifier);
    type(w->Text27, QStringLiteral("1"));

    // The session days from the first session to the last; the clinic is closed on the two
    // Fridays, which are unticked.
    QTest::mouseClick(w->Command21, Qt::LeftButton);
    QVERIFY(Forms::isLoaded<easysel>());
    auto* days = Forms::get<easysel>();
    QCOMPARE(days->List1->count(), 12);
    for (const QString& friday : {QStringLiteral("03/07/06"), QStringLiteral("03/07/13")})
        clickRow(days->List1, friday);
    QTest::mouseClick(days->Command1, Qt::LeftButton);
    QCOMPARE(w->Text26->text(), QStringLiteral("10"));
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(1, 1), QStringLiteral("03/07/04"));
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(3, 1), QStringLiteral("03/07/07"));
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(10, 1), QStringLiteral("03/07/15"));

    // The prices the window shows, at Medical Services' standard tariff: 14 K a session for
    // ten sessions, 650,000 a K private and 420,000 a K government, of which the insurer pays
    // 70 %; the patient pays 30 % of a session's 5,880,000 at each visit.
    m_first.privatePrice = w->Text28->text();
    m_first.government = w->Text21->text();
    m_first.insurerShare = w->Text22->text();
    m_first.perVisit = w->Text33->text();
    m_first.difference = w->Text31->text();
    m_first.franchise = w->Text23->text();
    QCOMPARE(m_first.privatePrice, QStringLiteral("91000000"));
    QCOMPARE(m_first.government, QStringLiteral("58800000"));
    QCOMPARE(m_first.insurerShare, QStringLiteral("41160000"));
    QCOMPARE(m_first.perVisit, QStringLiteral("1764000"));
    QCOMPARE(m_first.franchise, QStringLiteral("17640000"));
    QCOMPARE(m_first.difference, QStringLiteral("49840000"));
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(10, 2), m_first.perVisit);
    m_first.list1 = items(w->ListBox1);
    m_first.list2 = items(w->ListBox2);
    m_first.k1 = w->Text34->text();
    m_first.k2 = w->Text41->text();
    m_first.sessions = w->Text26->text().toInt();

    // F2 saves the desk's prescription, completed.
    QVERIFY(Messages::shown().isEmpty());
    QTest::keyClick(w->Text26, Qt::Key_F2);
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    Messages::reset();
    QVERIFY(!Forms::isLoaded<error_cheking>() || !Forms::get<error_cheking>()->isVisible());
    QCOMPARE(w->khdm->text(), m_first.key);
    QVERIFY(!w->bimar->text().isEmpty());
    QVERIFY(w->doci->text() != QStringLiteral("0"));

    // As stored.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM khadamat")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT kh_full_price || '|' || kh_bim_price || '|' || kh_sick_price "
                                   "FROM khadamat WHERE kh_autocode = ?"), {m_first.key}).toString(),
             QStringLiteral("58800000|41160000|17640000"));
    QCOMPARE(scalar(QStringLiteral("SELECT s_family || '|' || s_name || '|' || s_file || '|' || s_bimcode "
                                   "|| '|' || s_bm_k || '|' || box FROM sick WHERE s_autocode = ?"),
                    {w->bimar->text()}).toString(),
             QStringList({kFamily, kName, kFileNumber, kBooklet, QStringLiteral("105"), QStringLiteral("1")})
                 .join(QLatin1Char('|')));
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM pardakhtiha WHERE kh_code = ?"), {m_first.key}).toInt(), 10);
}

// The signature sheet of the prescription on show, on the A5 paper the window proposes.
void TestClinicMonth::itsSignatureSheetIsPrinted()
{
    auto* w = Forms::get<inp_khedmat>();
    QCOMPARE(w->ppr->currentText(), QStringLiteral("A5"));
    ReportControl::clearRuns();
    QTest::mouseClick(w->Command10, Qt::LeftButton);
    QCOMPARE(ReportControl::runs().size(), 1);
    const ReportControl::Run run = ReportControl::runs().first();
    QVERIFY2(run.ok, qPrintable(run.error));
    QCOMPARE(QFileInfo(run.templateFile).fileName(), QStringLiteral("rep_emzaa5.rpt"));
    QCOMPARE(run.pageSize, QPageSize::A5);
    QVERIFY(QFileInfo(run.pdf).size() > 0);
    keepPdf(run, QStringLiteral("month-signature-sheet.pdf"));
    // The clinic from the main window, the patient, her physician and her session days.
    for (const QString& text : {kClinic, kFamily + QLatin1Char(' ') + kName, kBooklet,
                                kDoctorFamily + QLatin1Char(' ') + kDoctorName, QStringLiteral("کمردرد"),
                                QStringLiteral("03/07/04"), QStringLiteral("03/07/15")})
        QVERIFY2(run.text.contains(text), qPrintable(text));
    QVERIFY(!run.text.contains(QStringLiteral("03/07/06")));
    // The window stepped aside and keeps the prescription; the menu brings it back.
    QVERIFY(!w->isVisible());
    menu("MENU1_1")->trigger();
    QVERIFY(w->isVisible());
    QCOMPARE(w->khdm->text(), m_first.key);
    Forms::unload<inp_khedmat>();
    Forms::destroyPending();
}

// ---------------------------------------------------------------------------------------------
// A second patient, new to the clinic, sent by the same physician: typed into the compact
// claim window, which has what the claim needs and no visit grid.
void TestClinicMonth::aSecondPrescriptionInTheCompactWindow()
{
    menu("MENU1_2")->trigger();
    QVERIFY(Forms::isLoaded<inp_khedmat_min>());
    auto* w = Forms::get<inp_khedmat_min>();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(w->XPCombo2->Text(), kMedical);

    QTest::mouseClick(w->Text7, Qt::LeftButton);
    const std::pair<QWidget*, QString> boxes[] = {
        {w->Text7, kBooklet2},                          // nobody has it: a new patient
        {w->Text2, kName2},
        {w->Text3, kFamily2},
        {w->XPCombo2, QString()},                       // Medical Services, as proposed
        {w->XPCombo9, QStringLiteral("روستايي")},       // his fund: villagers
        {w->XPCombo3, QStringLiteral("عادي")},
        {w->text8, QStringLiteral("14040930")},
        {w->Text14, QStringLiteral("3")},               // booklet page
        {w->XPCombo1, QStringLiteral("مرد")},
        {w->Text9, kCouncil},                           // the physician is on file now
        {w->Text10, QString()},
        {w->Text11, QString()},
        {w->Text17, QStringLiteral("030710")},          // the physician's visit
        {w->Text15, QStringLiteral("5")},               // diagnosis code
        {w->XPCombo6, QString()},
        {w->Text18, QStringLiteral("030712")},          // first session
        {w->Text35, QStringLiteral("030726")},          // last session
    };
    for (const auto& [box, text] : boxes) {
        QVERIFY2(focused() == box, qPrintable(QStringLiteral("expected %1, focus in %2")
                                                  .arg(box->objectName(),
                                                       focused() ? focused()->objectName() : QStringLiteral("none"))));
        if (auto* combo = qobject_cast<platform::XPCombo*>(box); combo && !text.isEmpty())
            choose(combo, text);
        else
            type(box, text);
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(box, Qt::Key_Return);
    }
    QCOMPARE(focused(), static_cast<QWidget*>(w->XPCombo7));
    QCOMPARE(w->bimar->text(), QString());
    // The council number found the physician the full window stored.
    QCOMPARE(w->Text10->text(), kDoctorFamily);
    QCOMPARE(w->Text11->text(), kDoctorName);
    QCOMPARE(w->XPCombo6->Text(), QStringLiteral("آرتروز زانو"));

    // One region, the knee, and its services: exercise therapy, the only small service (K 4),
    // and joint mobilisation (K 5).
    choose(w->XPCombo7, QStringLiteral("زانو"));
    QTest::keyClick(w->XPCombo7, Qt::Key_Return);
    QCOMPARE(items(w->List2), QStringList{QStringLiteral("زانو")});
    QTest::keyClick(w->XPCombo7, Qt::Key_Escape);
    QVERIFY(Forms::isLoaded<khedmat_select_min>());
    auto* services = Forms::get<khedmat_select_min>();
    for (const QString& service : {QStringLiteral("ورزش درماني"), QStringLiteral("موبيليزاسيون مفاصل")}) {
        clickRow(services->lst, service);
        QTest::mouseClick(services->Command1, Qt::LeftButton);
    }
    QTest::mouseClick(services->Command2, Qt::LeftButton);
    Forms::destroyPending();
    QCOMPARE(items(w->ListBox1), (QStringList{QStringLiteral("913"), QStringLiteral("915")}));
    QCOMPARE(w->Text34->text(), QStringLiteral("9"));

    // Eight sessions.
    QTest::mouseClick(w->Text26, Qt::LeftButton);
    type(w->Text26, QStringLiteral("8"));

    // 9 K for eight sessions: the franchise is the patient's 30 % of all of them.
    m_second.privatePrice = w->Text28->text();
    m_second.government = w->Text21->text();
    m_second.insurerShare = w->Text22->text();
    m_second.franchise = w->Text23->text();
    m_second.difference = w->Text31->text();
    QCOMPARE(m_second.privatePrice, QStringLiteral("46800000"));
    QCOMPARE(m_second.government, QStringLiteral("30240000"));
    QCOMPARE(m_second.insurerShare, QStringLiteral("21168000"));
    QCOMPARE(m_second.franchise, QStringLiteral("9072000"));
    QCOMPARE(m_second.difference, QStringLiteral("25632000"));
    m_second.list1 = items(w->ListBox1);
    m_second.k1 = w->Text34->text();
    m_second.sessions = w->Text26->text().toInt();

    // F2 saves; the file number is the next one.
    QVERIFY(Messages::shown().isEmpty());
    QTest::keyClick(w->Text26, Qt::Key_F2);
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    Messages::reset();
    m_second.key = w->khdm->text();
    QVERIFY(m_second.key != m_first.key);
    QCOMPARE(w->Text1->text(), QString::number(kFileNumber.toInt() + 1));
    QCOMPARE(scalar(QStringLiteral("SELECT kh_full_price || '|' || kh_bim_price || '|' || kh_sick_price "
                                   "FROM khadamat WHERE kh_autocode = ?"), {m_second.key}).toString(),
             QStringLiteral("30240000|21168000|9072000"));
    QCOMPARE(scalar(QStringLiteral("SELECT s_family || '|' || s_name || '|' || s_bm_k || '|' || box FROM sick "
                                   "WHERE s_autocode = ?"), {w->bimar->text()}).toString(),
             QStringList({kFamily2, kName2, QStringLiteral("105"), QStringLiteral("4")}).join(QLatin1Char('|')));
    Forms::unload<inp_khedmat_min>();
    Forms::destroyPending();
}

// ---------------------------------------------------------------------------------------------
// End of the month: the claim files for Medical Services, all funds, into a folder chosen
// with the folder picker.
void TestClinicMonth::theMonthsClaimFilesAreWritten()
{
    menu("MENU6_1")->trigger();
    QVERIFY(Forms::isLoaded<sendingall>());
    auto* w = Forms::get<sendingall>();
    QCOMPARE(w->XPCombo1->Text(), kMedical);
    QVERIFY(w->Check1->isChecked());
    platform::Pickers::queue(m_claims.path());
    QTest::mouseClick(w->Dir1, Qt::LeftButton);
    QTest::mouseClick(w->Text4, Qt::LeftButton);
    w->Text4->selectAll();
    type(w->Text4, QStringLiteral("03"));
    choose(w->XPCombo3, QStringLiteral("مهر"));
    QCOMPARE(w->Text1->Text(), QStringLiteral("03/07/01"));
    QCOMPARE(w->Text2->Text(), QStringLiteral("03/07/30"));
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY2(Messages::shown().first().contains(QStringLiteral("کپي شده است")), qPrintable(Messages::shown().first()));
    Messages::reset();
    QCOMPARE(w->ProgBarXP1->value(), 100);
    const QDir out(m_claims.path());
    QCOMPARE(out.entryList(QDir::Files, QDir::Name),
             (QStringList{"NOS1.TXT", "NOS2.TXT", "NOS3.TXT", "NOS4.TXT"}));

    // Each fund group's file starts with the clinic and the month; the first patient (employees)
    // is in NOS1, the second (villagers) in NOS4, the other two files hold no prescription.
    const ClaimFile nos1 = ClaimFile::read(out.filePath(QStringLiteral("NOS1.TXT")));
    const ClaimFile nos4 = ClaimFile::read(out.filePath(QStringLiteral("NOS4.TXT")));
    for (const ClaimFile* f : {&nos1, &nos4}) {
        QCOMPARE(f->header("DC"), kCodeAtMedical.toLatin1());
        QCOMPARE(f->header("DN"), claims::encodeCp1256(kClinic).bytes);
        QCOMPARE(f->header("RC"), QByteArray("1"));
        QCOMPARE(f->header("FD"), QByteArray("030701"));
        QCOMPARE(f->header("TD"), QByteArray("030730"));
        QCOMPARE(f->header("CR"), kClinicCode.toLatin1());
    }
    for (const char* other : {"NOS2.TXT", "NOS3.TXT"}) {
        const ClaimFile f = ClaimFile::read(out.filePath(QLatin1String(other)));
        QCOMPARE(f.header("RC"), QByteArray("0"));
        QVERIFY(f.prescriptions().isEmpty());
    }

    // Each prescription with the prices its window showed.
    QCOMPARE(nos1.prescriptions(),
             QList<QByteArray>{QStringLiteral(
                                   "<SQ>1</SQ><ND>030702</ND><RD>030704</RD><LD>030715</LD><VD>14041229</VD>"
                                   "<PT>105</PT><SN>%1</SN><GR>0</GR><RN>7</RN><PG>1</PG><PC>%2</PC><DD>1</DD>"
                                   "<PP>%3</PP><IS>%4</IS><PS>%5</PS>")
                                   .arg(kBooklet, kCouncil, m_first.government, m_first.insurerShare,
                                        m_first.franchise)
                                   .toLatin1()});
    QCOMPARE(nos4.prescriptions(),
             QList<QByteArray>{QStringLiteral(
                                   "<SQ>1</SQ><ND>030710</ND><RD>030712</RD><LD>030726</LD><VD>14040930</VD>"
                                   "<PT>105</PT><SN>%1</SN><GR>1</GR><RN>3</RN><PG>1</PG><PC>%2</PC><DD>5</DD>"
                                   "<PP>%3</PP><IS>%4</IS><PS>%5</PS>")
                                   .arg(kBooklet2, kCouncil, m_second.government, m_second.insurerShare,
                                        m_second.franchise)
                                   .toLatin1()});

    // A line per service, the prices spread by K over the prescription's K. In the first,
    // ultrasound, given for both regions, is one line with the two regions counted (NA) under
    // the region key that sorts first as text ("12" before "9"). The sessions, the clinic's
    // code and the performer are on every line.
    checkServiceLines(nos1.services(0), m_first, 14,
                      {{"903", {"12", "2", 2 + 4}}, {"901", {"9", "1", 3}}, {"915", {"12", "1", 5}}});
    checkServiceLines(nos4.services(0), m_second, 9, {{"913", {"12", "1", 4}}, {"915", {"12", "1", 5}}});

    QTest::mouseClick(w->Command2, Qt::LeftButton);
    Forms::destroyPending();
    QVERIFY(!Forms::isLoaded<sendingall>());
}

void TestClinicMonth::checkServiceLines(const QList<QByteArray>& lines, const Shown& shown, double totalK,
                                        const QMap<QByteArray, ServiceLine>& expected)
{
    QCOMPARE(lines.size(), expected.size());
    double full = 0, insurer = 0, patient = 0;
    for (const QByteArray& line : lines) {
        const QByteArray code = ClaimFile::value(line, "MG");
        QVERIFY2(expected.contains(code), line.constData());
        const ServiceLine& e = expected[code];
        QCOMPARE(ClaimFile::value(line, "OZ"), e.region);
        QCOMPARE(ClaimFile::value(line, "NA"), e.regions);
        QCOMPARE(ClaimFile::value(line, "NG"), QByteArray::number(shown.sessions));
        QCOMPARE(ClaimFile::value(line, "MD"), QByteArray::number(shown.sessions));
        QCOMPARE(ClaimFile::value(line, "FC"), kCodeAtMedical.toLatin1());
        QCOMPARE(ClaimFile::value(line, "TK"), QByteArray("1"));
        QCOMPARE(number(ClaimFile::value(line, "MP")), shown.government.toDouble() / totalK * e.k);
        QCOMPARE(number(ClaimFile::value(line, "MI")), shown.insurerShare.toDouble() / totalK * e.k);
        QCOMPARE(number(ClaimFile::value(line, "MS")), shown.franchise.toDouble() / totalK * e.k);
        full += number(ClaimFile::value(line, "MP"));
        insurer += number(ClaimFile::value(line, "MI"));
        patient += number(ClaimFile::value(line, "MS"));
    }
    // Spread and added up again, nothing is lost to rounding.
    QCOMPARE(full, shown.government.toDouble());
    QCOMPARE(insurer, shown.insurerShare.toDouble());
    QCOMPARE(patient, shown.franchise.toDouble());
}

// The Medical Services statement of the same month, by fund, then printed.
void TestClinicMonth::theMonthsStatementIsComputed()
{
    menu("MENU5_1_1")->trigger();
    QVERIFY(Forms::isLoaded<rep_sending>());
    auto* w = Forms::get<rep_sending>();
    QCOMPARE(w->XPCombo1->Text(), kMedical);
    QTest::mouseClick(w->Text3, Qt::LeftButton);
    w->Text3->selectAll();
    type(w->Text3, QStringLiteral("03"));
    choose(w->XPCombo2, QStringLiteral("مهر"));
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QCOMPARE(w->ProgBarXP1->value(), 100);
    // Employees and villagers, one prescription each with the insurer's share its window
    // showed; no other fund.
    QCOMPARE(w->Text4->text(), QStringLiteral("1"));
    QCOMPARE(w->Text5->text(), m_first.insurerShare);
    QCOMPARE(w->Text6->text(), QStringLiteral("0"));
    QCOMPARE(w->text8->text(), QStringLiteral("0"));
    QCOMPARE(w->Text10->text(), QStringLiteral("1"));
    QCOMPARE(w->Text11->text(), m_second.insurerShare);
    QCOMPARE(w->Text12->text(), QStringLiteral("2"));
    QCOMPARE(w->Text13->text(),
             QString::number(m_first.insurerShare.toLongLong() + m_second.insurerShare.toLongLong()));
    m_statementTotal = w->Text13->text();

    ReportControl::clearRuns();
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QCOMPARE(ReportControl::runs().size(), 1);
    const ReportControl::Run run = ReportControl::runs().first();
    QVERIFY2(run.ok, qPrintable(run.error));
    QCOMPARE(QFileInfo(run.templateFile).fileName(), QStringLiteral("fm0201.rpt"));
    keepPdf(run, QStringLiteral("month-statement.pdf"));
    for (const QString& figure : {QStringLiteral("41,160,000"), QStringLiteral("21,168,000"),
                                  QStringLiteral("62,328,000")})
        QVERIFY2(run.text.contains(figure), qPrintable(figure));
    QVERIFY(run.text.contains(QStringLiteral("مهر")));
    QVERIFY(run.text.contains(kCodeAtMedical));
    QVERIFY(!w->isVisible());
}

// The month as stored, against what the windows showed, wrote and printed.
void TestClinicMonth::nothingWasLostOnTheWay()
{
    clinic::Connection c;
    // Two patients, one physician, two prescriptions with their service lists.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM sick WHERE s_bimcode IN (?, ?)"), {kBooklet, kBooklet2})
                 .toInt(),
             2);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM doctors")).toInt(), 1);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM khadamat")).toInt(), 2);
    auto codes = [&](const QString& table, const QString& key) {
        QStringList out;
        auto q = c.exec(QStringLiteral("SELECT kh_int_code FROM %1 WHERE khautocode = ? ORDER BY rowid").arg(table),
                             {key});
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    auto kTotal = [&](const QString& table, const QString& key) {
        return c.scalar(QStringLiteral("SELECT sum(k_of_this) FROM %1 WHERE khautocode = ?").arg(table), {key})
            .toDouble();
    };
    QCOMPARE(codes(QStringLiteral("list_of_khadamat"), m_first.key), m_first.list1);
    QCOMPARE(codes(QStringLiteral("list_of_khadamat2"), m_first.key), m_first.list2);
    QCOMPARE(kTotal(QStringLiteral("list_of_khadamat"), m_first.key), m_first.k1.toDouble());
    QCOMPARE(kTotal(QStringLiteral("list_of_khadamat2"), m_first.key), m_first.k2.toDouble());
    QCOMPARE(codes(QStringLiteral("list_of_khadamat"), m_second.key), m_second.list1);
    QCOMPARE(kTotal(QStringLiteral("list_of_khadamat"), m_second.key), m_second.k1.toDouble());
    for (const QString& key : {m_first.key, m_second.key})
        for (const QString& table : {QStringLiteral("list_of_khadamat3"), QStringLiteral("list_of_khadamat4")})
            QVERIFY(codes(table, key).isEmpty());
    QVERIFY(codes(QStringLiteral("list_of_khadamat2"), m_second.key).isEmpty());
    // The visits paid in the full window add up to the franchise it showed; the compact window
    // records no visits.
    QCOMPARE(c.scalar(QStringLiteral("SELECT sum(mablagh) FROM pardakhtiha WHERE kh_code = ?"), {m_first.key})
                 .toDouble(),
             m_first.franchise.toDouble());
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM pardakhtiha WHERE kh_code = ?"), {m_second.key}).toInt(), 0);
    // The statement's total is the month's insurer shares as saved.
    QCOMPARE(c.scalar(QStringLiteral("SELECT sum(kh_bim_price) FROM khadamat WHERE kh_end_date BETWEEN "
                                     "'03/07/01' AND '03/07/30'")).toDouble(),
             m_statementTotal.toDouble());
    QCOMPARE(c.scalar(QStringLiteral("SELECT mab_jam FROM rep_s_hesab")).toDouble(), m_statementTotal.toDouble());
}

QTEST_MAIN(TestClinicMonth)
#include "test_clinic_month.moc"
