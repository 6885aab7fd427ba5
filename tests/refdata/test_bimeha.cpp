// The insurers window on a fresh database: display, derived values, share conversions,
// save, delete with the standard insurers kept, the edit mode, keys and the exit question.

#include <QtTest>

#include "common/database.h"
#include "common/text_services.h"
#include "platform/forms.h"
#include "platform/box_number.h"
#include "platform/messages.h"
#include "platform/typing.h"
#include "refdata/bimeha.h"
#include "test_database.h"
#include "text_arrival.h"

using platform::Forms;
using platform::Messages;

namespace {

// Drives the insurers window (bimeha) through Qt Test against a freshly made database for every
// test. It checks what the window lists and shows, how it derives the discounted share and the
// real franchise from the tariff, how it converts between a percentage and a rial share, and what
// Save writes. It also checks how Delete treats the standard insurers, when typing starts an edit,
// the function keys and the question asked on Exit. Each test builds a TestDatabase, gets the
// window from Forms, acts on its widgets or handlers, then checks Messages::shown() and the bime
// rows read back through the helper queries below. The message constants are compared verbatim, so
// each must match the window's text character for character, including the two trailing zero-width
// non-joiners (U+200C) on some of them.
const QString kEmptyTitle = QStringLiteral("عنوان  نبايد خالي باشد!") + QChar(0x200C) + QChar(0x200C);
const QString kStandardCode = QStringLiteral("شما مجاز به حذف کدهاي استاندارد نيستيد");
const QString kDeleteQuestion = QStringLiteral("آيا از حذف اين ركورد مطمئن هستيد؟");
const QString kNothingToDelete = QStringLiteral("!ركوردي براي حذف موجود نيست");
const QString kLastRowDeleted = QStringLiteral("ركورد حذف شده آخرين ركورد بوده و ركوردي براي نمايش موجود نيست!") + QChar(0x200C) + QChar(0x200C);
const QString kSaveBeforeExit = QStringLiteral("آيا قبل از خروج تغييرات ذخيره شود؟");
// The expected save-failure text is the handler name joined to the Persian prefix in exactly this
// order; nonNumericCodeNotStored compares the shown message against it.
const QString kSaveFailed = QStringLiteral("Command1_Click") + QStringLiteral("خطا در ");
// Title of one of the seeded insurers; the tests expect it to carry the standard code 105.
const QString kMedicalServices = QStringLiteral("خدمات درماني");

// Test data of our own.
const QString kNewTitle = QString::fromUtf8("بيمه آزمايشي");
// A second title that the tests expect to match no stored insurer, so a lookup by it finds
// nothing.
const QString kOtherTitle = QString::fromUtf8("بيمه ديگر");

// Types text as the user does: one key at a time.
void type(QWidget* w, const QString& text)
{
    // Each character goes as its own key click with Qt::Key_unknown and the character as text, so
    // the window's key handlers see typing; setText, by contrast, is how windowWritesAreNotTyping
    // imitates text the window writes itself.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Counts every bime row; the seeded database holds 4, so tests expect 5 after one addInsurer and 6
// after one more saved row.
int countInsurers(const QString& file)
{
    clinic::Connection c(file);
    return c.scalar(QStringLiteral("SELECT count(*) FROM bime")).toInt();
}

// Returns the row with this exact title and the lowest bimcode, or an empty QSqlRecord when none
// matches; with duplicate titles only that lowest-key row is seen.
QSqlRecord insurerRow(const QString& file, const QString& title)
{
    clinic::Connection c(file);
    auto q = c.exec(QStringLiteral("SELECT * FROM bime WHERE bim_name = ? ORDER BY bimcode"),
                         {title});
    return q.next() ? q.record() : QSqlRecord();
}

// Inserts an insurer with the given code, title, tariff (mab_dolati), percentage share, rial share
// and franchise discount; the other columns are set to phis_code '55', numof_k 10, tedad_ozv 3,
// mab_khosoosi 90000 and filname 'TEST', values later tests rely on (the 90000 in Text2, the 3
// that typing 9 turns into 39).
qint64 addInsurer(const QString& file, int code, const QString& title, double tariff,
                  double percent, double rials, double takhfif)
{
    clinic::Connection c(file);
    auto q = c.exec(QStringLiteral(
        "INSERT INTO bime (bim_code, bim_name, phis_code, numof_k, tedad_ozv, mab_khosoosi, "
        "mab_dolati, bim_sahm, bim_sahm_rial, takhfif, filname) "
        "VALUES (?, ?, '55', 10, 3, 90000, ?, ?, ?, ?, 'TEST')"),
        {code, title, tariff, percent, rials, takhfif});
    // The returned id is compared with Textbox1 and used as bimcode in later queries.
    return q.lastInsertId().toLongLong();
}

QStringList listed(const QListWidget* list)
{
    // Titles in List1 in display order, so a whole list can be compared in one QCOMPARE.
    QStringList titles;
    for (int i = 0; i < list->count(); ++i)
        titles << list->item(i)->text();
    return titles;
}

// Clicks the title in the list, as the user does.
void clickTitle(bimeha* w, const QString& title)
{
    // Exact match only, so a title with extra spaces is not found; QVERIFY2 then fails the test
    // and returns from this helper with the title in the message.
    const QList<QListWidgetItem*> found = w->List1->findItems(title, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(title));
    w->List1->setCurrentItem(found.first());
    // After selecting the item the click handler is called directly, as a user click would run it;
    // the tests then read the insurer from the boxes.
    w->List1_Click();
}

}  // namespace

// Each private slot is one test; Qt Test runs init before and cleanup after every one, each data
// row included.
class TestBimeha : public QObject {
    Q_OBJECT
private slots:
    // Resets Messages before each test so shown() lists only what this test's actions display.
    void init() { Messages::reset(); }
    void cleanup()
    {
        // Unloads the window and carries out pending destruction so the next Forms::get builds a
        // fresh window, then requires Messages::pending() to be zero.
        Forms::unload<bimeha>();
        Forms::destroyPending();
        QCOMPARE(Messages::pending(), 0);
    }

    void opensWithListAndEmptyCounter();
    void opensOnEmptyTable();
    // Slots ending in _data supply rows to the slot of the same name; QFETCH and QTEST read the
    // current row's columns.
    void blankTitleRefused_data();
    void blankTitleRefused();
    void saveWritesChosenShareMode_data();
    void saveWritesChosenShareMode();
    void kCapBoxStored_data();
    void kCapBoxStored();
    void displaysDerivedValues_data();
    void displaysDerivedValues();
    void typedRialShareConverts();
    void groupedTariffConvertsAndStores_data();
    void groupedTariffConvertsAndStores();
    void groupedRialShareConverts_data();
    void groupedRialShareConverts();
    void leftPercentageConverts();
    void zeroTariffConvertsToZero();
    void windowWritesAreNotTyping();
    void franchiseFollowsTariffInPercentMode();
    void deleteRefusedByCodeBox();
    void deleteRefusedByStoredCode();
    void deleteAskedAndAnswered_data();
    void deleteAskedAndAnswered();
    void deletingOnlyInsurerEmptiesWindow();
    void leavingTitleBringsUpExistingInsurer();
    void leavingTitleOfInsurerOnShowKeepsTyping();
    void focusLeavingTitleBoxRunsLookup();
    void addedInsurerListedLast();
    void sameTitleSaveShowsRowJustWritten();
    void nonNumericCodeNotStored();
    void typingModes();
    void functionKeys();
    void exitQuestion_data();
    void exitQuestion();
    void exitAfterNewWithEmptyTitle();
    void exitYesWithAmountOfNoNumberStaysOpen_data();
    void exitYesWithAmountOfNoNumberStaysOpen();
    void lookOfWindow();
    void storedTextLongerThanItsBoxIsShownAndSavedWhole_data();
    void storedTextLongerThanItsBoxIsShownAndSavedWhole();
};

void TestBimeha::opensWithListAndEmptyCounter()
{
    // TestDatabase gives each test its own database, seeded with the four insurers this test
    // counts.
    TestDatabase db;
    auto* w = Forms::get<bimeha>();

    clinic::Connection c(db.file());
    // The list is expected in the same order as ORDER BY bim_name, and TextBox3 is expected to
    // hold the code of the first row in that order.
    auto q = c.exec(QStringLiteral("SELECT bim_name, bim_code FROM bime ORDER BY bim_name"));
    QStringList titles;
    QString firstCode;
    while (q.next()) {
        if (titles.isEmpty())
            firstCode = q.value(1).toString();
        titles << q.value(0).toString();
    }
    QCOMPARE(titles.size(), 4);
    QCOMPARE(listed(w->List1), titles);

    QVERIFY(w->Textbox1->text().isEmpty());
    QVERIFY(w->Textbox2->text().isEmpty());
    QVERIFY(w->Text3->text().isEmpty());
    QVERIFY(w->Text4->text().isEmpty());
    QVERIFY(w->Text7->text().isEmpty());
    // The first insurer's code stays in its box; the real franchise follows the emptied boxes.
    QCOMPARE(w->TextBox3->text(), firstCode);
    QCOMPARE(w->text8->text(), QStringLiteral("0"));
    // Opening starts in Browse with an empty mode caption and Save enabled.
    QCOMPARE(w->EditMode, EditMode::Browse);
    QCOMPARE(w->Lablex->text(), QString());
    QVERIFY(w->Command1->isEnabled());
    // With insurers present one of the two share options is checked; which one depends on the
    // first insurer's stored share.
    QVERIFY(w->Option1->isChecked() || w->Option2->isChecked());
}

void TestBimeha::opensOnEmptyTable()
{
    TestDatabase db;
    {
        clinic::Connection c(db.file());
        // Emptied before the window is built, so it opens with nothing to show.
        c.exec(QStringLiteral("DELETE FROM bime"));
    }
    auto* w = Forms::get<bimeha>();
    QCOMPARE(w->List1->count(), 0);
    QVERIFY(w->TextBox3->text().isEmpty());
    QVERIFY(w->Textbox1->text().isEmpty());
    // With no insurer on show neither share option is checked.
    QVERIFY(!w->Option1->isChecked() && !w->Option2->isChecked());

    // A Yes is queued; the expected messages show the question is asked first and only then the
    // nothing-to-delete notice.
    Messages::queue(Messages::Yes);
    w->Command7_Click();
    QCOMPARE(Messages::shown(), QStringList({kDeleteQuestion, kNothingToDelete}));
}

void TestBimeha::blankTitleRefused_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("empty") << QString();
    // A title of spaces alone must be refused just like an empty one.
    QTest::newRow("blanks only") << QStringLiteral("   ");
}

void TestBimeha::blankTitleRefused()
{
    QFETCH(QString, title);
    TestDatabase db;
    auto* w = Forms::get<bimeha>();
    // Command2 is New: it puts the window in Add mode, which the refusal must leave unchanged
    // along with an enabled Save.
    w->Command2_Click();
    w->TextBox3->setText(QStringLiteral("106"));
    type(w->Textbox2, title);
    w->Command1_Click();
    QCOMPARE(Messages::shown(), QStringList({kEmptyTitle}));
    // Still the four seeded insurers: nothing was written.
    QCOMPARE(countInsurers(db.file()), 4);
    QCOMPARE(w->EditMode, EditMode::Add);
    QVERIFY(w->Command1->isEnabled());
}

void TestBimeha::saveWritesChosenShareMode_data()
{
    QTest::addColumn<bool>("percentage");
    QTest::addColumn<double>("storedPercent");
    QTest::addColumn<double>("storedRials");
    // Each mode stores 0 in the other share column: percentage mode writes 90 and 0 rials, rial
    // mode writes 0 percent and 30000 rials.
    QTest::newRow("percentage") << true << 90.0 << 0.0;
    QTest::newRow("rials") << false << 0.0 << 30000.0;
}

// The K cap as typed: an empty box is no cap (an empty field, never 0), Persian digits are
// digits, and the stored cap shows again in the box.
void TestBimeha::kCapBoxStored_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty: no cap") << QString() << QVariant() << QString();
    QTest::newRow("blanks: no cap") << QStringLiteral("  ") << QVariant() << QString();
    QTest::newRow("twelve") << QStringLiteral("12") << QVariant(12.0) << QStringLiteral("12");
    QTest::newRow("persian digits") << QStringLiteral("۱۲") << QVariant(12.0) << QStringLiteral("12");
    // Zero is kept as a cap of 0, unlike an empty or blank box, which stores NULL.
    QTest::newRow("zero stays a cap of zero") << QStringLiteral("0") << QVariant(0.0) << QStringLiteral("0");
}

void TestBimeha::kCapBoxStored()
{
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    TestDatabase db;
    auto* w = Forms::get<bimeha>();
    w->show();
    w->Command2_Click();
    w->TextBox3->setText(QStringLiteral("106"));
    type(w->Textbox2, kNewTitle);
    // Cleared so the box holds only the typed text, which for two rows is empty or blank.
    w->Text1->clear();
    type(w->Text1, typed);
    type(w->Text3, QStringLiteral("50000"));
    w->Command1_Click();
    QCOMPARE(Messages::shown(), QStringList());
    const QSqlRecord r = insurerRow(db.file(), kNewTitle);
    QVERIFY(!r.isEmpty());
    QCOMPARE(r.value("numof_k").isNull(), stored.isNull());
    if (!stored.isNull())
        QCOMPARE(r.value("numof_k").toDouble(), stored.toDouble());
    // The box is refilled from the stored row, so Persian digits come back as Latin digits: "۱۲"
    // shows as "12".
    QCOMPARE(w->Text1->text(), shown);
}

void TestBimeha::saveWritesChosenShareMode()
{
    QFETCH(bool, percentage);
    TestDatabase db;
    auto* w = Forms::get<bimeha>();
    w->show();
    w->Command2_Click();
    w->TextBox3->setText(QStringLiteral("106"));
    // As the checks below pair them, Text7 holds phis_code, Text1 numof_k, Text5 tedad_ozv, Text2
    // mab_khosoosi, Text3 mab_dolati and Text9 takhfif.
    type(w->Text7, QStringLiteral("7788"));
    type(w->Textbox2, kNewTitle);
    type(w->Text1, QStringLiteral("12"));
    type(w->Text5, QStringLiteral("4"));
    type(w->Text2, QStringLiteral("90000"));
    type(w->Text3, QStringLiteral("50000"));
    if (percentage) {
        // The first insurer shown at opening holds its share in rials: choose the percentage.
        w->Option1->click();
        QVERIFY(w->Textbox4->isEnabled());
        type(w->Textbox4, QStringLiteral("90"));
        // Typing into Textbox4 keeps the percentage option; in the other branch typing a rial
        // amount into Text4 selects the rial option by itself.
        QVERIFY(w->Option1->isChecked());
    } else {
        type(w->Text4, QStringLiteral("30000"));
        QVERIFY(w->Option2->isChecked());
    }
    type(w->Text9, QStringLiteral("8000"));
    // Padded with spaces to show Save trims text fields: " TEST " is stored as "TEST", and the
    // footer and bank are trimmed the same way.
    type(w->Text6, QStringLiteral(" TEST "));
    w->Text11->setPlainText(QStringLiteral(" Tehran 021 "));
    type(w->Text12, QStringLiteral("123"));
    type(w->Text14, QStringLiteral(" Melli 10 "));
    w->Command1_Click();

    // No message at all means the save went through.
    QCOMPARE(Messages::shown(), QStringList());
    const QSqlRecord r = insurerRow(db.file(), kNewTitle);
    QVERIFY(!r.isEmpty());
    QCOMPARE(r.value("bim_code").toLongLong(), 106LL);
    QCOMPARE(r.value("phis_code").toString(), QStringLiteral("7788"));
    QCOMPARE(r.value("numof_k").toDouble(), 12.0);
    QCOMPARE(r.value("tedad_ozv").toDouble(), 4.0);
    QCOMPARE(r.value("mab_khosoosi").toDouble(), 90000.0);
    QCOMPARE(r.value("mab_dolati").toDouble(), 50000.0);
    QTEST(r.value("bim_sahm").toDouble(), "storedPercent");
    QTEST(r.value("bim_sahm_rial").toDouble(), "storedRials");
    QCOMPARE(r.value("takhfif").toDouble(), 8000.0);
    QCOMPARE(r.value("filname").toString(), QStringLiteral("TEST"));
    QCOMPARE(r.value("pfooter").toString(), QStringLiteral("Tehran 021"));
    QCOMPARE(r.value("bank").toString(), QStringLiteral("Melli 10"));

    // Saved: browse mode, Save disabled, the row on show.
    QCOMPARE(w->EditMode, EditMode::Browse);
    QCOMPARE(w->Lablex->text(), QString());
    QVERIFY(!w->Command1->isEnabled());
    // Textbox1 shows the new row's bimcode once the row is on show.
    QCOMPARE(w->Textbox1->text(), r.value("bimcode").toString());
    QCOMPARE(w->Textbox2->text(), kNewTitle);
}

void TestBimeha::displaysDerivedValues_data()
{
    // The discounted share is the insurer's share plus the franchise discount, and the real
    // franchise is the tariff less the share: 90% of 50000 is 45000 plus 0, leaving 5000; 30000
    // rials plus 8000 gives 38000, leaving 20000; no share gives 6000 and leaves all 50000.
    QTest::addColumn<double>("tariff");
    QTest::addColumn<double>("percent");
    QTest::addColumn<double>("rials");
    QTest::addColumn<double>("takhfif");
    QTest::addColumn<bool>("percentOption");
    QTest::addColumn<QString>("withDiscount");
    QTest::addColumn<QString>("realFranchise");
    QTest::newRow("percentage 90 of 50000") << 50000.0 << 90.0 << 0.0 << 0.0 << true
                                            << "45000" << "5000";
    QTest::newRow("rials 30000 of 50000, franchise 8000") << 50000.0 << 0.0 << 30000.0 << 8000.0
                                                          << false << "38000" << "20000";
    QTest::newRow("no share") << 50000.0 << 0.0 << 0.0 << 6000.0 << false << "6000" << "50000";
}

void TestBimeha::displaysDerivedValues()
{
    QFETCH(double, tariff);
    QFETCH(double, percent);
    QFETCH(double, rials);
    QFETCH(double, takhfif);
    QFETCH(bool, percentOption);
    TestDatabase db;
    addInsurer(db.file(), 106, kNewTitle, tariff, percent, rials, takhfif);
    auto* w = Forms::get<bimeha>();
    clickTitle(w, kNewTitle);

    // In these rows only the 90 percent insurer gets Option1; a rial share or no share at all gets
    // Option2, and only the chosen option's share box is enabled.
    QCOMPARE(w->Option1->isChecked(), percentOption);
    QCOMPARE(w->Option2->isChecked(), !percentOption);
    QCOMPARE(w->Textbox4->isEnabled(), percentOption);
    QCOMPARE(w->Text4->isEnabled(), !percentOption);
    QTEST(w->Text10->text(), "withDiscount");
    QTEST(w->text8->text(), "realFranchise");
    QCOMPARE(w->Text3->text(), NumberText(tariff));
    QCOMPARE(w->TextBox3->text(), QStringLiteral("106"));
    // A list click shows the insurer without changing the mode.
    QCOMPARE(w->EditMode, EditMode::Browse);
}

void TestBimeha::typedRialShareConverts()
{
    TestDatabase db;
    addInsurer(db.file(), 106, kNewTitle, 80000, 0, 10000, 0);
    auto* w = Forms::get<bimeha>();
    clickTitle(w, kNewTitle);
    // Cleared so the typed 30000 replaces the stored 10000 instead of being appended to it.
    w->Text4->clear();
    type(w->Text4, QStringLiteral("30000"));
    QVERIFY(w->Option2->isChecked());
    // While typing, 30000 of 80000 is 37.5 percent, and the real franchise is 80000 - 30000 =
    // 50000.
    QCOMPARE(w->Textbox4->text(), QStringLiteral("37.5"));
    QCOMPARE(w->text8->text(), QStringLiteral("50000"));
    // Leaving the box drops the fraction: 37.5 becomes 37.
    w->Text4_LostFocus();
    QCOMPARE(w->Textbox4->text(), QStringLiteral("37"));
    // Typing into a share box moved the window from Browse to Edit.
    QCOMPARE(w->EditMode, EditMode::Edit);
}

namespace {
// A key to the widget that has the focus, as the window system sends it.
void keyToFocus(Qt::Key key)
{
    // Sent to whatever holds focus, so Tab and F2 reach the window as a real keypress would, not a
    // widget the test chooses.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, key);
}
}  // namespace

void TestBimeha::groupedTariffConvertsAndStores_data()
{
    using text_arrival::Way;
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("tariff");
    // Each row gives the same tariff of one million in a different written form and way of
    // arrival: typed, pasted with Ctrl+V or dropped.
    QTest::newRow("typed, grouped by commas") << int(Way::Typed) << "1,000,000";
    QTest::newRow("pasted, grouped by commas") << int(Way::CtrlV) << "1,000,000";
    QTest::newRow("typed, Persian digits, the rial after") << int(Way::Typed) << "۱,۰۰۰,۰۰۰ ريال";
    QTest::newRow("pasted, the Persian separator, a mark before") << int(Way::CtrlV) << "\u200F۱٬۰۰۰٬۰۰۰";
    QTest::newRow("dropped, grouped by commas") << int(Way::Drop) << "1,000,000";
}

// A grouped government tariff is the number it shows in every figure the window derives from
// it and in what it stores: 90 percent of "1,000,000" is 900000 rials, the real franchise
// 100000; switched to the rial option, the share stored is 900000 rials.
void TestBimeha::groupedTariffConvertsAndStores()
{
    QFETCH(int, way);
    QFETCH(QString, tariff);
    TestDatabase db;
    auto* w = Forms::get<bimeha>();
    w->show();
    // The window must be active for the focus moves and focus checks below.
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->Command2_Click();
    w->TextBox3->setText(QStringLiteral("106"));
    text_arrival::arrive(w->Textbox2, text_arrival::Way::Typed, kNewTitle);
    text_arrival::arrive(w->Text3, text_arrival::Way(way), tariff);
    // numberInBox reads the box as the number it shows, 1000000 for every row.
    QCOMPARE(platform::numberInBox(w->Text3), 1000000.0);
    w->Option1->click();
    // Choosing the percentage option moves focus to its box.
    QCOMPARE(QApplication::focusWidget(), w->Textbox4);
    // Ctrl+A selects the box's contents so the typed 90 replaces them.
    QTest::keyClick(w->Textbox4, Qt::Key_A, Qt::ControlModifier);
    text_arrival::arrive(w->Textbox4, text_arrival::Way::Typed, QStringLiteral("90"));
    // Tab leaves Textbox4, which converts the percentage: 90% of 1000000 is 900000 rials, leaving
    // a franchise of 100000.
    keyToFocus(Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != w->Textbox4);
    QCOMPARE(w->Text4->text(), QStringLiteral("900000"));
    QCOMPARE(w->text8->text(), QStringLiteral("100000"));

    // Switching to the rial option keeps the converted 900000 in Text4, moves focus there, and
    // leaves the franchise at 100000.
    w->Option2->click();
    QCOMPARE(QApplication::focusWidget(), w->Text4);
    QCOMPARE(w->text8->text(), QStringLiteral("100000"));
    // F2 saves from the focused box.
    keyToFocus(Qt::Key_F2);
    QCOMPARE(Messages::shown(), QStringList());
    const QSqlRecord r = insurerRow(db.file(), kNewTitle);
    QVERIFY(!r.isEmpty());
    QCOMPARE(r.value("mab_dolati").toDouble(), 1000000.0);
    QCOMPARE(r.value("bim_sahm_rial").toDouble(), 900000.0);
    // With the rial option chosen the percentage column is stored as 0.
    QCOMPARE(r.value("bim_sahm").toDouble(), 0.0);
    // Shown again from the row: the rial option, and the same derived figures.
    QVERIFY(w->Option2->isChecked());
    QCOMPARE(w->text8->text(), QStringLiteral("100000"));
    QCOMPARE(w->Text10->text(), QStringLiteral("900000"));
}

void TestBimeha::groupedRialShareConverts_data()
{
    using text_arrival::Way;
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("share");
    QTest::newRow("typed, grouped by commas") << int(Way::Typed) << "300,000";
    QTest::newRow("pasted, grouped, the rial after") << int(Way::CtrlV) << "300,000 ریال";
}

// A rial share typed grouped, over a grouped tariff, is converted as the numbers they show:
// 300000 of 800000 is 37.5 percent, 37 once the box is left.
void TestBimeha::groupedRialShareConverts()
{
    QFETCH(int, way);
    QFETCH(QString, share);
    TestDatabase db;
    // The stored tariff and share are replaced below; only the title and code matter here.
    addInsurer(db.file(), 106, kNewTitle, 50000, 0, 10000, 0);
    auto* w = Forms::get<bimeha>();
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    clickTitle(w, kNewTitle);
    w->Text3->clear();
    // The tariff is replaced with a grouped 800000 before the share arrives, so the conversion
    // divides by it.
    text_arrival::arrive(w->Text3, text_arrival::Way::Typed, QStringLiteral("800,000"));
    w->Text4->clear();
    text_arrival::arrive(w->Text4, text_arrival::Way(way), share);
    QVERIFY(w->Option2->isChecked());
    QCOMPARE(w->Textbox4->text(), QStringLiteral("37.5"));
    // Real franchise: 800000 - 300000 = 500000.
    QCOMPARE(w->text8->text(), QStringLiteral("500000"));
    keyToFocus(Qt::Key_Tab);
    // Leaving the share box drops 37.5 to 37.
    QCOMPARE(w->Textbox4->text(), QStringLiteral("37"));
    keyToFocus(Qt::Key_F2);
    QCOMPARE(Messages::shown(), QStringList());
    const QSqlRecord r = insurerRow(db.file(), kNewTitle);
    QCOMPARE(r.value("mab_dolati").toDouble(), 800000.0);
    QCOMPARE(r.value("bim_sahm_rial").toDouble(), 300000.0);
}

void TestBimeha::leftPercentageConverts()
{
    TestDatabase db;
    // Stored with a 10 percent share so the percentage option is on after the click.
    addInsurer(db.file(), 106, kNewTitle, 70000, 10, 0, 0);
    auto* w = Forms::get<bimeha>();
    clickTitle(w, kNewTitle);
    w->Textbox4->clear();
    type(w->Textbox4, QStringLiteral("35"));
    QVERIFY(w->Option1->isChecked());
    // Leaving the percentage box converts: 35% of 70000 is 24500 rials, leaving 70000 - 24500 =
    // 45500 as the real franchise.
    w->Textbox4_LostFocus();
    QCOMPARE(w->Text4->text(), QStringLiteral("24500"));
    QCOMPARE(w->text8->text(), QStringLiteral("45500"));
}

void TestBimeha::zeroTariffConvertsToZero()
{
    TestDatabase db;
    auto* w = Forms::get<bimeha>();
    w->Command2_Click();
    // New leaves the tariff empty, so the rial share has no tariff to divide by.
    QVERIFY(w->Text3->text().isEmpty());
    type(w->Text4, QStringLiteral("30000"));
    // With no tariff the percentage shows 0, both while typing and after leaving the box.
    QCOMPARE(w->Textbox4->text(), QStringLiteral("0"));
    w->Text4_LostFocus();
    QCOMPARE(w->Textbox4->text(), QStringLiteral("0"));

    // A tariff of 0 in percentage mode: 35 percent of 0 is 0 rials and the franchise is 0.
    type(w->Text3, QStringLiteral("0"));
    w->Option1->click();
    w->Textbox4->clear();
    type(w->Textbox4, QStringLiteral("35"));
    w->Textbox4_LostFocus();
    QCOMPARE(w->Text4->text(), QStringLiteral("0"));
    QCOMPARE(w->text8->text(), QStringLiteral("0"));
}

void TestBimeha::windowWritesAreNotTyping()
{
    TestDatabase db;
    addInsurer(db.file(), 106, kNewTitle, 50000, 90, 0, 0);
    auto* w = Forms::get<bimeha>();
    clickTitle(w, kNewTitle);
    QCOMPARE(w->EditMode, EditMode::Browse);
    // Text the window writes sets off no conversion and no mode change.
    w->Text4->setText(QStringLiteral("30000"));
    QVERIFY(w->Option1->isChecked());
    QCOMPARE(w->Textbox4->text(), QStringLiteral("90"));
    w->Text9->setText(QStringLiteral("100"));
    QCOMPARE(w->EditMode, EditMode::Browse);
    QCOMPARE(w->Lablex->text(), QString());
}

void TestBimeha::franchiseFollowsTariffInPercentMode()
{
    TestDatabase db;
    addInsurer(db.file(), 106, kNewTitle, 50000, 90, 0, 0);
    auto* w = Forms::get<bimeha>();
    clickTitle(w, kNewTitle);
    // Loaded at 50000 with 90 percent: 50000 - 45000 = 5000.
    QCOMPARE(w->text8->text(), QStringLiteral("5000"));
    w->Text3->clear();
    // Typing the tariff recomputes the franchise without leaving the box: 60000 - 54000 = 6000.
    type(w->Text3, QStringLiteral("60000"));
    // The real franchise is the tariff less the insurer's 90 percent of it.
    QCOMPARE(w->text8->text(), QStringLiteral("6000"));
}

void TestBimeha::deleteRefusedByCodeBox()
{
    TestDatabase db;
    addInsurer(db.file(), 106, kNewTitle, 50000, 90, 0, 0);
    auto* w = Forms::get<bimeha>();
    clickTitle(w, kNewTitle);
    // 104 in the code box is enough for the refusal, even though the stored code is 106, and the
    // row stays.
    w->TextBox3->setText(QStringLiteral("104"));
    w->Command7_Click();  // no answer queued: no question may be asked
    QCOMPARE(Messages::shown(), QStringList({kStandardCode}));
    QVERIFY(!insurerRow(db.file(), kNewTitle).isEmpty());
}

void TestBimeha::deleteRefusedByStoredCode()
{
    TestDatabase db;
    auto* w = Forms::get<bimeha>();
    clickTitle(w, kMedicalServices);
    QCOMPARE(w->TextBox3->text(), QStringLiteral("105"));
    // The reverse case: the stored 105 refuses the delete although the box now shows 999.
    w->TextBox3->setText(QStringLiteral("999"));
    w->Command7_Click();
    QCOMPARE(Messages::shown(), QStringList({kStandardCode}));
    QCOMPARE(countInsurers(db.file()), 4);
    QVERIFY(!insurerRow(db.file(), kMedicalServices).isEmpty());
}

void TestBimeha::deleteAskedAndAnswered_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestBimeha::deleteAskedAndAnswered()
{
    QFETCH(bool, yes);
    TestDatabase db;
    addInsurer(db.file(), 106, kNewTitle, 50000, 90, 0, 0);
    auto* w = Forms::get<bimeha>();
    clickTitle(w, kNewTitle);
    // New, then a list click: the insurer is on show while the mode stays Add, which the delete
    // must keep.
    w->Command2_Click();
    clickTitle(w, kNewTitle);
    // One answer is queued for the single question Delete asks.
    Messages::queue(yes ? Messages::Yes : Messages::No);
    w->Command7_Click();
    QCOMPARE(Messages::shown(), QStringList({kDeleteQuestion}));
    QCOMPARE(insurerRow(db.file(), kNewTitle).isEmpty(), yes);
    QCOMPARE(listed(w->List1).contains(kNewTitle), !yes);
    // Delete leaves the mode as it was.
    QCOMPARE(w->EditMode, EditMode::Add);
    if (yes) {
        // The first insurer is on show.
        QCOMPARE(w->Textbox2->text(), w->List1->item(0)->text());
        // 4 = the four seeded insurers plus the added one, less the deleted one.
        QCOMPARE(w->List1->count(), 4);
    }
}

void TestBimeha::deletingOnlyInsurerEmptiesWindow()
{
    TestDatabase db;
    {
        clinic::Connection c(db.file());
        c.exec(QStringLiteral("DELETE FROM bime"));
    }
    // Only this insurer remains, so deleting it leaves nothing to show.
    addInsurer(db.file(), 106, kNewTitle, 50000, 0, 30000, 0);
    auto* w = Forms::get<bimeha>();
    clickTitle(w, kNewTitle);
    Messages::queue(Messages::Yes);
    w->Command7_Click();
    // After Yes the window reports that the deleted row was the last.
    QCOMPARE(Messages::shown(), QStringList({kDeleteQuestion, kLastRowDeleted}));
    QCOMPARE(countInsurers(db.file()), 0);
    QCOMPARE(w->List1->count(), 0);
    QVERIFY(w->Textbox1->text().isEmpty());
    QVERIFY(w->Textbox2->text().isEmpty());
    QVERIFY(w->Text3->text().isEmpty());
    QVERIFY(w->Text4->text().isEmpty());
    QVERIFY(w->Text7->text().isEmpty());
    QVERIFY(w->Text11->toPlainText().isEmpty());
    // With every box emptied the real franchise shows 0.
    QCOMPARE(w->text8->text(), QStringLiteral("0"));
}

void TestBimeha::leavingTitleBringsUpExistingInsurer()
{
    TestDatabase db;
    const qint64 key = addInsurer(db.file(), 106, kNewTitle, 50000, 90, 0, 0);
    auto* w = Forms::get<bimeha>();
    w->Command2_Click();
    QCOMPARE(w->EditMode, EditMode::Add);
    // Spaces around the title are ignored by the lookup, which still finds the stored insurer.
    type(w->Textbox2, QStringLiteral(" ") + kNewTitle + QStringLiteral(" "));
    // Called directly: leaving the title box looks the title up and, on a match, loads that
    // insurer and switches Add to Edit.
    w->Textbox2_LostFocus();
    QCOMPARE(w->EditMode, EditMode::Edit);
    QCOMPARE(w->Lablex->text(), ModeCaption(EditMode::Edit));
    QCOMPARE(w->Textbox1->text(), QString::number(key));
    QCOMPARE(w->Text3->text(), QStringLiteral("50000"));

    // Save now edits that insurer instead of adding one.
    w->Text3->clear();
    type(w->Text3, QStringLiteral("60000"));
    w->Command1_Click();
    // Still 5 rows: 4 seeded plus the one edited in place.
    QCOMPARE(countInsurers(db.file()), 5);
    QCOMPARE(insurerRow(db.file(), kNewTitle).value("mab_dolati").toDouble(), 60000.0);

    // A title that names no insurer changes nothing.
    w->Command2_Click();
    type(w->Textbox2, kOtherTitle);
    w->Textbox2_LostFocus();
    // No match: the mode stays Add and no key is shown.
    QCOMPARE(w->EditMode, EditMode::Add);
    QVERIFY(w->Textbox1->text().isEmpty());
}

void TestBimeha::leavingTitleOfInsurerOnShowKeepsTyping()
{
    TestDatabase db;
    addInsurer(db.file(), 106, kNewTitle, 50000, 90, 0, 0);
    auto* w = Forms::get<bimeha>();
    // The title box already holds the insurer on show, so leaving it must not reload the row over
    // the typed 4321.
    clickTitle(w, kNewTitle);
    w->Text7->clear();
    type(w->Text7, QStringLiteral("4321"));
    w->Textbox2_LostFocus();
    QCOMPARE(w->Text7->text(), QStringLiteral("4321"));
    QCOMPARE(w->EditMode, EditMode::Edit);
}

void TestBimeha::focusLeavingTitleBoxRunsLookup()
{
    TestDatabase db;
    const qint64 key = addInsurer(db.file(), 106, kNewTitle, 50000, 90, 0, 0);
    // The window is shown and made active so that a real focus change, not a direct handler call,
    // runs the lookup.
    auto* w = Forms::show<bimeha>();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->Command2_Click();
    // QTRY_VERIFY waits, since focus may reach the title box only after pending events are
    // processed.
    QTRY_VERIFY(w->Textbox2->hasFocus());
    type(w->Textbox2, kNewTitle);
    // Moving focus away from the title box is enough to run the lookup that brings up the existing
    // insurer's key.
    w->Text1->setFocus(Qt::TabFocusReason);
    QCOMPARE(w->Textbox1->text(), QString::number(key));
    QCOMPARE(w->EditMode, EditMode::Edit);
}

void TestBimeha::addedInsurerListedLast()
{
    TestDatabase db;
    auto* w = Forms::get<bimeha>();
    w->Command2_Click();
    // A title that sorts before every other one still comes last until the window reopens.
    const QString first = QString(QChar(0x0622)) + QString(QChar(0x0622));
    type(w->Textbox2, first);
    w->Command1_Click();
    // 5 = 4 seeded plus the new one, which sits at the end of the list at index 4.
    QCOMPARE(w->List1->count(), 5);
    QCOMPARE(w->List1->item(4)->text(), first);

    Forms::unload<bimeha>();
    Forms::destroyPending();
    // Reopening reloads the list in title order, so the new title moves to the top.
    w = Forms::get<bimeha>();
    QCOMPARE(w->List1->item(0)->text(), first);
}

void TestBimeha::sameTitleSaveShowsRowJustWritten()
{
    TestDatabase db;
    const qint64 old = addInsurer(db.file(), 106, kNewTitle, 50000, 90, 0, 0);
    auto* w = Forms::get<bimeha>();
    w->Command2_Click();
    w->TextBox3->setText(QStringLiteral("107"));
    type(w->Textbox2, kNewTitle);
    type(w->Text3, QStringLiteral("70000"));
    QTest::keyClick(w->Textbox2, Qt::Key_F2);  // saves without leaving the title box
    // 6 rows: 4 seeded, the one added above and a new one with the same title, since the lookup
    // that would have switched to editing never ran.
    QCOMPARE(countInsurers(db.file()), 6);
    // Textbox1 shows the row just written, not the older one with the same title, and the code and
    // tariff are the ones typed.
    QVERIFY(w->Textbox1->text() != QString::number(old));
    QCOMPARE(w->TextBox3->text(), QStringLiteral("107"));
    QCOMPARE(w->Text3->text(), QStringLiteral("70000"));
}

void TestBimeha::nonNumericCodeNotStored()
{
    TestDatabase db;
    auto* w = Forms::get<bimeha>();
    w->Command2_Click();
    // A code that is not a number: the save fails with kSaveFailed and writes nothing.
    w->TextBox3->setText(QStringLiteral("ab"));
    type(w->Textbox2, kNewTitle);
    w->Command1_Click();
    QCOMPARE(Messages::shown(), QStringList({kSaveFailed}));
    QCOMPARE(countInsurers(db.file()), 4);
    QCOMPARE(w->EditMode, EditMode::Add);
    QVERIFY(w->Command1->isEnabled());
    // The list keeps its 4 titles, since nothing was added.
    QCOMPARE(w->List1->count(), 4);
}

void TestBimeha::typingModes()
{
    TestDatabase db;
    auto* w = Forms::get<bimeha>();
    // Save is disabled first so that the edit below can be seen to enable it again.
    w->Command1->setEnabled(false);
    // The bank and footer boxes change no mode.
    type(w->Text12, QStringLiteral("1"));
    type(w->Text15, QStringLiteral("1"));
    QTest::sendKeyEvent(QTest::Click, w->Text11, Qt::Key_unknown, QStringLiteral("x"),
                        Qt::NoModifier);
    // Tab leaves a box without typing into it.
    QTest::keyClick(w->TextBox3, Qt::Key_Tab);
    QCOMPARE(w->EditMode, EditMode::Browse);
    QVERIFY(!w->Command1->isEnabled());
    // A key in an entry box (or the user's change of the discounted franchise) starts an edit.
    type(w->Text9, QStringLiteral("5"));
    QCOMPARE(w->EditMode, EditMode::Edit);
    QCOMPARE(w->Lablex->text(), ModeCaption(EditMode::Edit));
    QVERIFY(w->Command1->isEnabled());

    // With an empty list, typing changes no mode.
    TestDatabase empty;
    {
        clinic::Connection c(empty.file());
        c.exec(QStringLiteral("DELETE FROM bime"));
    }
    Forms::unload<bimeha>();
    Forms::destroyPending();
    w = Forms::get<bimeha>();
    // With nothing listed, typing into the code box leaves the window in Browse.
    type(w->TextBox3, QStringLiteral("1"));
    QCOMPARE(w->EditMode, EditMode::Browse);
}

void TestBimeha::functionKeys()
{
    TestDatabase db;
    auto* w = Forms::get<bimeha>();
    // F1 acts as New from any box.
    QTest::keyClick(w->TextBox3, Qt::Key_F1);
    QCOMPARE(w->EditMode, EditMode::Add);
    QCOMPARE(w->Lablex->text(), ModeCaption(EditMode::Add));
    w->TextBox3->setText(QStringLiteral("106"));
    type(w->Textbox2, kNewTitle);
    // F2 saves from the title box, after which Save is disabled.
    QTest::keyClick(w->Textbox2, Qt::Key_F2);
    QVERIFY(!insurerRow(db.file(), kNewTitle).isEmpty());
    QVERIFY(!w->Command1->isEnabled());

    // F2 saves while the Save button is disabled.
    w->Text5->setText(QStringLiteral("3"));
    QTest::keyClick(w->Text1, Qt::Key_F2);
    QCOMPARE(insurerRow(db.file(), kNewTitle).value("tedad_ozv").toDouble(), 3.0);

    Messages::queue(Messages::No);
    // F5 asks the delete question; the queued No keeps the row.
    QTest::keyClick(w->Text1, Qt::Key_F5);
    QCOMPARE(Messages::shown(), QStringList({kDeleteQuestion}));
}

void TestBimeha::exitQuestion_data()
{
    QTest::addColumn<int>("mode");  // 0 browse, 1 after New, 2 after a typed key
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    // An answer of -1 queues nothing: in Browse, Exit may ask no question.
    QTest::newRow("browse closes at once") << 0 << -1 << false << true << false;
    QTest::newRow("edit, Yes saves and closes") << 2 << int(Messages::Yes) << true << true << true;
    QTest::newRow("edit, No closes") << 2 << int(Messages::No) << true << true << false;
    QTest::newRow("new, Cancel stays") << 1 << int(Messages::Cancel) << true << false << false;
}

void TestBimeha::exitQuestion()
{
    QFETCH(int, mode);
    QFETCH(int, answer);
    TestDatabase db;
    addInsurer(db.file(), 106, kNewTitle, 50000, 90, 0, 0);
    auto* w = Forms::get<bimeha>();
    if (mode == 1) {
        w->Command2_Click();
        w->TextBox3->setText(QStringLiteral("107"));
        type(w->Textbox2, kOtherTitle);
    } else {
        clickTitle(w, kNewTitle);
        if (mode == 2)
            type(w->Text5, QStringLiteral("9"));
    }
    if (answer >= 0)
        Messages::queue(Messages::Answer(answer));
    w->Command8_Click();
    // Pending destruction is carried out before isLoaded is checked.
    Forms::destroyPending();
    QTEST(Messages::shown().contains(kSaveBeforeExit), "asked");
    QTEST(!Forms::isLoaded<bimeha>(), "closed");
    QFETCH(bool, saved);
    if (mode == 2)
        QCOMPARE(insurerRow(db.file(), kNewTitle).value("tedad_ozv").toDouble(), saved ? 39.0 : 3.0);
    if (mode == 1)
        QVERIFY(insurerRow(db.file(), kOtherTitle).isEmpty());
}

// Yes with an empty title: the save is refused and the window stays open; Exit answered No
// then leaves without writing.
void TestBimeha::exitAfterNewWithEmptyTitle()
{
    TestDatabase db;
    auto* w = Forms::get<bimeha>();
    w->Command2_Click();
    Messages::queue(Messages::Yes);
    w->Command8_Click();
    Forms::destroyPending();
    // Yes to the save question runs the save, which refuses the empty title; the window stays open
    // in Add mode.
    QCOMPARE(Messages::shown(), QStringList({kSaveBeforeExit, kEmptyTitle}));
    QVERIFY(Forms::isLoaded<bimeha>());
    QCOMPARE(w->EditMode, EditMode::Add);
    // Cleared so the second check sees only the messages of the second Exit.
    Messages::clearShown();
    Messages::queue(Messages::No);
    w->Command8_Click();
    Forms::destroyPending();
    QCOMPARE(Messages::shown(), QStringList({kSaveBeforeExit}));
    QVERIFY(!Forms::isLoaded<bimeha>());
    // No leaves without writing: still the four seeded insurers.
    QCOMPARE(countInsurers(db.file()), 4);
}

void TestBimeha::exitYesWithAmountOfNoNumberStaysOpen_data()
{
    QTest::addColumn<bool>("fixed");
    QTest::newRow("amount mended, Exit, Yes stores it") << true;
    QTest::newRow("Exit again, No leaves the row as stored") << false;
}

// The clerk types an amount that reads as no number and leaves with Exit, answering Yes: the
// save is refused with the box's message and the window stays open with the edits.
void TestBimeha::exitYesWithAmountOfNoNumberStaysOpen()
{
    QFETCH(bool, fixed);
    TestDatabase db;
    addInsurer(db.file(), 106, kNewTitle, 50000, 90, 0, 0);
    auto* w = Forms::get<bimeha>();
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    clickTitle(w, kNewTitle);
    QCOMPARE(w->Text2->text(), QStringLiteral("90000"));
    w->Text2->setFocus(Qt::MouseFocusReason);
    // Ctrl+A selects the stored 90000 so the arriving text, Persian digits followed by a word,
    // replaces it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    text_arrival::arrive(w->Text2, text_arrival::Way::Typed, QStringLiteral("۱۵۰ هزار"));
    // Kept to check that the refused save leaves the typed text as it was.
    const QString typed = w->Text2->text();
    QCOMPARE(w->EditMode, EditMode::Edit);

    Messages::queue(Messages::Yes);
    // A real mouse click on Exit, so focus moves as they would for a user.
    QTest::mouseClick(w->Command8, Qt::LeftButton);
    Forms::destroyPending();
    QCOMPARE(Messages::shown(),
             QStringList({kSaveBeforeExit, QStringLiteral("مبلغ خصوصي بريال بدرستي وارد نشده است")}));
    QVERIFY(Forms::isLoaded<bimeha>());
    QCOMPARE(w->Text2->text(), typed);
    // Focus goes back to the box holding the bad amount.
    QCOMPARE(QApplication::focusWidget(), w->Text2);
    QCOMPARE(w->EditMode, EditMode::Edit);
    QVERIFY(w->Command1->isEnabled());
    // The stored private amount is still the 90000 from addInsurer.
    QCOMPARE(insurerRow(db.file(), kNewTitle).value("mab_khosoosi").toDouble(), 90000.0);
    Messages::clearShown();

    // Either the amount is retyped as 150000 and Yes saves it, or No leaves; either way only the
    // question is shown and the window closes.
    if (fixed) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        text_arrival::arrive(w->Text2, text_arrival::Way::Typed, QStringLiteral("150000"));
        Messages::queue(Messages::Yes);
    } else {
        Messages::queue(Messages::No);
    }
    QTest::mouseClick(w->Command8, Qt::LeftButton);
    Forms::destroyPending();
    QCOMPARE(Messages::shown(), QStringList({kSaveBeforeExit}));
    QVERIFY(!Forms::isLoaded<bimeha>());
    QCOMPARE(insurerRow(db.file(), kNewTitle).value("mab_khosoosi").toDouble(), fixed ? 150000.0 : 90000.0);
    // Exit adds no row: 4 seeded plus the one added here.
    QCOMPARE(countInsurers(db.file()), 5);
}

void TestBimeha::lookOfWindow()
{
    TestDatabase db;
    auto* w = Forms::show<bimeha>();
    clickTitle(w, kMedicalServices);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // grab renders the window into a pixmap; a null pixmap fails the test.
    const QPixmap shot = w->grab();
    QVERIFY(!shot.isNull());
    // CLINIC_GRAB_DIR keeps a picture of the window for a look at its layout.
    if (const QString dir = qEnvironmentVariable("CLINIC_GRAB_DIR"); !dir.isEmpty())
        QVERIFY(shot.save(QDir(dir).filePath(QStringLiteral("bimeha.png"))));
    // The window has no system frame and lays out right to left.
    QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(w->layoutDirection(), Qt::RightToLeft);
}

void TestBimeha::storedTextLongerThanItsBoxIsShownAndSavedWhole_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("stored");
    // Each row pairs a bime column with the box that shows it and a value longer than that box's
    // typing limit.
    QTest::newRow("title") << "bim_name" << "Textbox2"
                           << QStringLiteral("بيمه خدمات درماني نيروهاي مسلح جمهوري اسلامي ايران");
    QTest::newRow("clinic's code") << "phis_code" << "Text7" << QStringLiteral("1234-5678-90");
    QTest::newRow("claim file") << "filname" << "Text6" << QStringLiteral("NIROOHAYE_MOSALAH_TEHRAN");
    QTest::newRow("account number") << "hesab_no" << "Text12" << QStringLiteral("0101-2345678-901");
    QTest::newRow("account type") << "kind_hesab" << "Text13" << QStringLiteral("جاري طلايي قرض الحسنه");
    QTest::newRow("bank") << "bank" << "Text14"
                          << QStringLiteral("بانک ملي ايران شعبه مرکزي ميدان امام خميني کد ۱۲۳");
    QTest::newRow("admission form") << "form_code" << "Text15" << QStringLiteral("FRM-1403-000012345");
}

void TestBimeha::storedTextLongerThanItsBoxIsShownAndSavedWhole()
{
    QFETCH(QString, field);
    QFETCH(QString, box);
    QFETCH(QString, stored);
    TestDatabase db;
    const qint64 key = addInsurer(db.file(), 120, kNewTitle, 50000, 70, 0, 0);
    {
        clinic::Connection c(db.file());
        // Written straight into the row, past the limits the window applies to typing.
        c.exec(QStringLiteral("UPDATE bime SET %1 = ? WHERE bimcode = ?").arg(field), {stored, key});
    }
    // When the long value is the title, the list shows the insurer under that title.
    const QString title = field == QLatin1String("bim_name") ? stored : kNewTitle;
    auto* w = Forms::get<bimeha>();
    auto* edit = w->findChild<QLineEdit*>(box);
    QVERIFY(edit);
    // The data must exceed the box's typing limit, or the test would not show that longer text
    // survives.
    QVERIFY2(stored.size() > platform::TypingRules::of(edit)->limit(), "the value must be longer than the box");
    clickTitle(w, title);
    QCOMPARE(w->Textbox1->text(), QString::number(key));
    // The box shows the whole stored text, not cut at its limit.
    QCOMPARE(edit->text(), stored);
    // Save with no edit writes the boxes back, and the stored text must come back unchanged.
    w->Command1_Click();
    clinic::Connection c(db.file());
    QCOMPARE(c.scalar(QStringLiteral("SELECT %1 FROM bime WHERE bimcode = ?").arg(field), {key}).toString(), stored);
    // Saving updates the row in place: 4 seeded plus this one.
    QCOMPARE(countInsurers(db.file()), 5);
}

// QTEST_MAIN creates the application object the widgets need and runs every slot; the moc include
// supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(TestBimeha)
#include "test_bimeha.moc"
