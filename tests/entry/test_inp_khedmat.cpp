// The prescription window on a temporary database, driven through its named controls: load,
// New, the display of a stored prescription, browsing and the month filter.

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "common/text_services.h"
#include "entry_helpers.h"
#include "platform/flexgrid.h"
#include "platform/look.h"
#include "platform/maskedbox.h"
#include "platform/xpcombo.h"
#include "refdata/codes.h"
#include "layout_check.h"
#include "test_database.h"

using namespace entry_test;
using platform::Messages;

namespace {

// The caption a region label shows when its slot holds no region code: it appears for a Null
// region on display and on every region label after New.
const QString kNoRegion = QStringLiteral("------------");
// The message the month filter shows when no prescription's last session falls in the chosen
// month.
const QString kEmptyMonthMessage = QStringLiteral("هيچ نسخه اي براي اين ماه ثبت نشده است");

// Inserts a patient row with fixed sex, insurer, box and register codes;
// displayShowsTheStoredPrescription reads these codes back as combo texts, and the row's key is
// returned for bimar_code.
qint64 addPatient(clinic::Connection& c, const QString& file, const QString& family,
                  const QString& booklet = QStringLiteral("B1"))
{
    return insert(c, QStringLiteral("sick"),
                  {{QStringLiteral("s_file"), file},
                   {QStringLiteral("s_family"), family},
                   {QStringLiteral("s_name"), QStringLiteral("N")},
                   {QStringLiteral("s_bimcode"), booklet},
                   {QStringLiteral("s_sex"), 0},
                   {QStringLiteral("s_bm_k"), 103},
                   {QStringLiteral("box"), 2},
                   {QStringLiteral("s_daftar_k"), 8}});
}

// Inserts a physician row; its group 2 is shown as the second physician group word, and the
// council number is what prescriptions point at through pezeshk_code.
qint64 addDoctor(clinic::Connection& c, const QString& council, const QString& family)
{
    return insert(c, QStringLiteral("doctors"),
                  {{QStringLiteral("d_nezam_code"), council},
                   {QStringLiteral("d_family"), family},
                   {QStringLiteral("d_name"), QStringLiteral("D")},
                   {QStringLiteral("d_group"), 2},
                   {QStringLiteral("d_prof_code"), 1},
                   {QStringLiteral("d_melli"), QStringLiteral("M")}});
}

// A prescription of a patient and physician with its last session on the date given.
qint64 addPrescription(clinic::Connection& c, qint64 patient, const QVariant& council,
                       const QString& endDate, const QString& firstDate = QStringLiteral("02/01/01"))
{
    // Browse-order tests that do not care about the first date share the default one, so only the
    // patient, physician and end date tell the rows apart.
    return entry_test::addPrescription(c, {{QStringLiteral("bimar_code"), patient},
                                           {QStringLiteral("pezeshk_code"), council},
                                           {QStringLiteral("kh_date"), firstDate},
                                           {QStringLiteral("kh_end_date"), endDate}});
}

// Sends a key press with no release straight to the target widget; the window's keyPreview,
// checked at load, matters for the function-key test.
void pressKey(QWidget* target, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Enabled state of the four browse buttons in first, previous, next, last order; the defaulted ==
// lets QCOMPARE compare two of them.
struct Buttons {
    bool first, previous, next, last;
    bool operator==(const Buttons&) const = default;
};
// Command5 is first, Command4 previous, Command3 next and Command2 last.
Buttons buttons(inp_khedmat* w)
{
    return {w->Command5->isEnabled(), w->Command4->isEnabled(), w->Command3->isEnabled(),
            w->Command2->isEnabled()};
}

}  // namespace

namespace QTest {
// Lets a failing QCOMPARE of Buttons print the four flags; QTest frees the returned text with
// delete[], which is why it is copied with qstrdup.
template <>
inline char* toString(const Buttons& b)
{
    return qstrdup(QStringLiteral("first %1 previous %2 next %3 last %4")
                       .arg(b.first).arg(b.previous).arg(b.next).arg(b.last).toUtf8().constData());
}
}  // namespace QTest

class InpKhedmatTest : public QObject {
    Q_OBJECT
private slots:
    void init() { Messages::reset(); }
    // Unloading after each test makes the next Forms::get build a new window, so the load steps
    // run again.
    void cleanup() { unloadWindow(); }

    void loadFillsListsAndChoosesTodaysMonth_data();
    void loadFillsListsAndChoosesTodaysMonth();
    void loadTakesTheFirstInsurersClinicCode();
    void loadOpensTheBrowseSetOnTodaysMonthOfEveryYear();
    void functionKeysActWhateverHasTheFocus();
    void newPredictsTheKey();
    void newAfterTheLastKeyWasDeletedPredictsItAgain();
    void newClearsTheFieldsAndKeepsTheChoices();
    void scratchListsAreTheWindowsOwn();
    void displayShowsTheStoredPrescription();
    void displayOfRegions();
    void displayOfServiceListsAndSummaries();
    void displayAgainKeepsOneCopyInTheScratchLists();
    void kTotalsRoundHalfToEven_data();
    void kTotalsRoundHalfToEven();
    void displayOfBlankDatesAndUnknownColleague();
    void displayOfPayments_data();
    void displayOfPayments();
    void patientFoundByKeyWhenFileNumbersRepeat();
    void missingPatientAndPhysician();
    void navigationAtBothEnds();
    void navigationFromAPrescriptionOutsideTheSet();
    void navigationOnAnEmptyTableChangesNothing();
    void ordersOfTheBrowseSet();
    void monthFilterAcrossYears();
    void monthFilterWithPhysicianOrder();
    void monthFilterOnAnEmptyMonth();
    void untickingKeepsThePrescriptionOnShow();
    void khn2sFindsTheTitleByTrimmedCode();
    void savedNoticeFadesAndHides();
    void failuresOfNewFilterAndSteps();
    void lookOfWindow();
};

// ---------------------------------------------------------------------------------------------
void InpKhedmatTest::loadFillsListsAndChoosesTodaysMonth_data()
{
    // Each row fixes "today" as yy/mm/dd text; the middle two digits become the window's month,
    // including the first and last months and a first day.
    QTest::addColumn<QString>("today");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("monthName");
    QTest::newRow("month 3") << "03/03/15" << "03" << PersianMonthName(3);
    QTest::newRow("month 11") << "04/11/30" << "11" << PersianMonthName(11);
    QTest::newRow("month 1, first day") << "00/01/01" << "01" << PersianMonthName(1);
    QTest::newRow("month 12") << "99/12/29" << "12" << PersianMonthName(12);
}

void InpKhedmatTest::loadFillsListsAndChoosesTodaysMonth()
{
    QFETCH(QString, today);
    QFETCH(QString, month);
    QFETCH(QString, monthName);
    TestDatabase db;
    // FixedToday must exist before Forms::get, since the month is chosen while the window loads.
    FixedToday fixed(today);
    auto* w = platform::Forms::get<inp_khedmat>();
    // xxx keeps the month as two-digit text, for example "03" for today 03/03/15.
    QCOMPARE(w->xxx, month);
    QCOMPARE(w->XPCombo10->Text(), monthName);
    QCOMPARE(w->XPCombo10->ListCount(), 12);
    QCOMPARE(w->XPCombo1->ListCount(), 2);
    QCOMPARE(w->XPCombo1->itemText(0), QStringLiteral("مرد"));
    QCOMPARE(w->XPCombo3->ListCount(), 9);
    QCOMPARE(w->XPCombo3->itemText(7), QStringLiteral("وظيفه"));
    QCOMPARE(w->XPCombo4->ListCount(), 4);
    QCOMPARE(w->XPCombo9->ListCount(), 7);
    QCOMPARE(w->XPCombo9->itemText(6), QStringLiteral("ايرانيان"));
    QCOMPARE(w->XPCombo8->ListCount(), 3);
    // The insurer, diagnosis, region and specialty lists follow their tables, so they are compared
    // with live row counts rather than fixed numbers.
    QCOMPARE(w->XPCombo2->ListCount(), scalar(QStringLiteral("SELECT count(*) FROM bime")).toInt());
    QCOMPARE(w->XPCombo6->ListCount(), scalar(QStringLiteral("SELECT count(*) FROM tashkhis")).toInt());
    QCOMPARE(w->XPCombo7->ListCount(), scalar(QStringLiteral("SELECT count(*) FROM aza")).toInt());
    QCOMPARE(w->XPCombo5->ListCount(),
             scalar(QStringLiteral("SELECT count(*) FROM doctor_takhasos")).toInt());
    // No colleague rows are inserted in this test, so the colleague list is empty.
    QCOMPARE(w->XPCombo11->ListCount(), 0);
    QVERIFY(!w->Check3->isChecked());
    QVERIFY(w->Option1->isChecked());
    QVERIFY(w->p_control);
    QCOMPARE(w->tst, 0);
    QCOMPARE(w->cur_row, 1);
    QVERIFY(!w->Timer1->isActive());
    QVERIFY(w->keyPreview());
    QVERIFY(!w->Label42->isVisible());
    // On an empty khadamat table the predicted key of the new record reads "0".
    QCOMPARE(w->khdm->text(), QStringLiteral("0"));
    QCOMPARE(w->XPCombo6->Text(), QStringLiteral("ساير بيماريها"));
    QCOMPARE(w->ppr->currentText(), QStringLiteral("A5"));
    // The grid holds a header and 49 payment rows; displayOfPayments relies on this fixed size.
    QCOMPARE(w->MSHFlexGrid1->Rows(), 50);
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(0, 1), QStringLiteral("تاريخ مراجعه"));
    for (QPushButton* b : {w->Command5, w->Command4, w->Command3, w->Command2})
        QVERIFY(b->isEnabled());
}

// Only the insurer with the lowest bimcode gets a clinic code, so Text30 must show exactly that
// code.
void InpKhedmatTest::loadTakesTheFirstInsurersClinicCode()
{
    TestDatabase db;
    {
        clinic::Connection c;
        c.exec(QStringLiteral("UPDATE bime SET phis_code = NULL"));
        c.exec(QStringLiteral("UPDATE bime SET phis_code = '4321' WHERE bimcode = "
                              "(SELECT min(bimcode) FROM bime)"));
        insert(c, QStringLiteral("hamkar"), {{QStringLiteral("h_namfam"), QStringLiteral("H1")}});
        insert(c, QStringLiteral("hamkar"), {{QStringLiteral("h_namfam"), QStringLiteral("H2")}});
    }
    auto* w = platform::Forms::get<inp_khedmat>();
    QCOMPARE(w->Text30->text(), QStringLiteral("4321"));
    QCOMPARE(w->XPCombo11->itemText(0), QStringLiteral("H1"));
    QCOMPARE(w->XPCombo11->itemText(1), QStringLiteral("H2"));
    // The window is unloaded between stages so each Forms::get loads again against the changed
    // tables.
    unloadWindow();

    {
        clinic::Connection c;
        c.exec(QStringLiteral("UPDATE bime SET phis_code = NULL"));
    }
    w = platform::Forms::get<inp_khedmat>();
    // With every insurer's code Null, Text30 stays empty.
    QCOMPARE(w->Text30->text(), QString());
    unloadWindow();

    {
        clinic::Connection c;
        c.exec(QStringLiteral("DELETE FROM bime"));
    }
    w = platform::Forms::get<inp_khedmat>();
    // With no insurers at all, load leaves Text30 empty and the insurer list holds nothing.
    QCOMPARE(w->Text30->text(), QString());
    QCOMPARE(w->XPCombo2->ListCount(), 0);
}

// Today's month is 03; of four end dates only 01/03/05 and 03/03/29 carry 03 in the month place,
// while 01/04/03 has it as the day and 03/13/03 as year and day.
void InpKhedmatTest::loadOpensTheBrowseSetOnTodaysMonthOfEveryYear()
{
    TestDatabase db;
    qint64 a, b;
    {
        clinic::Connection c;
        const qint64 p = addPatient(c, QStringLiteral("1"), QStringLiteral("F"));
        a = addPrescription(c, p, 1, QStringLiteral("01/03/05"));
        addPrescription(c, p, 1, QStringLiteral("01/04/03"));
        b = addPrescription(c, p, 1, QStringLiteral("03/03/29"));
        addPrescription(c, p, 1, QStringLiteral("03/13/03"));
    }
    FixedToday fixed(QStringLiteral("03/03/10"));
    auto* w = platform::Forms::get<inp_khedmat>();
    // The browse set holds just those two, a before b, across different years.
    QCOMPARE(w->rsn->recordCount(), 2);
    w->rsn->moveFirst();
    QCOMPARE(w->rsn->key(), a);
    w->rsn->moveNext();
    QCOMPARE(w->rsn->key(), b);
    // The window holds a new record all the same.
    QCOMPARE(w->khdm->text(), QString::number(b + 2));
}

// F3 and F4 leave the typed text, while F1 empties fields whether it reaches the field itself, an
// insurer combo or a date box.
void InpKhedmatTest::functionKeysActWhateverHasTheFocus()
{
    TestDatabase db;
    // show rather than get, since setting the focus needs a visible window.
    auto* w = platform::Forms::show<inp_khedmat>();
    w->Text2->setText(QStringLiteral("typed"));
    w->Text2->setFocus();
    pressKey(w->Text2, Qt::Key_F3);
    pressKey(w->Text2, Qt::Key_F4);
    QCOMPARE(w->Text2->text(), QStringLiteral("typed"));
    pressKey(w->Text2, Qt::Key_F1);
    QCOMPARE(w->Text2->text(), QString());

    w->Text14->setText(QStringLiteral("7"));
    pressKey(w->XPCombo2, Qt::Key_F1);
    QCOMPARE(w->Text14->text(), QString());
    w->Text14->setText(QStringLiteral("7"));
    pressKey(w->Text18, Qt::Key_F1);
    QCOMPARE(w->Text14->text(), QString());
}

// ---------------------------------------------------------------------------------------------
void InpKhedmatTest::newPredictsTheKey()
{
    // The prediction is read when New is clicked: 40 rows added after load turn the shown "0" into
    // "41".
    TestDatabase db;
    auto* w = platform::Forms::get<inp_khedmat>();
    QCOMPARE(w->khdm->text(), QStringLiteral("0"));
    {
        clinic::Connection c;
        for (int i = 0; i < 40; ++i)
            addPrescription(c, 1, 1, QStringLiteral("02/05/05"));
    }
    w->Command1_Click();
    QCOMPARE(w->khdm->text(), QStringLiteral("41"));
}

// With keys 1 to 41 inserted and 41 deleted, the window predicts 41, while the database's next key
// is 42, so the shown key can differ from the key a save receives.
void InpKhedmatTest::newAfterTheLastKeyWasDeletedPredictsItAgain()
{
    TestDatabase db;
    {
        clinic::Connection c;
        for (int i = 0; i < 41; ++i)
            addPrescription(c, 1, 1, QStringLiteral("02/05/05"));
        c.exec(QStringLiteral("DELETE FROM khadamat WHERE kh_autocode = 41"));
    }
    auto* w = platform::Forms::get<inp_khedmat>();
    QCOMPARE(w->khdm->text(), QStringLiteral("41"));
    // The database gives the next row 42 all the same.
    clinic::Connection c;
    QCOMPARE(addPrescription(c, 1, 1, QStringLiteral("02/05/05")), qint64(42));
}

// Fills every field New should clear and every choice it should keep, then compares both groups
// after a single New.
void InpKhedmatTest::newClearsTheFieldsAndKeepsTheChoices()
{
    TestDatabase db;
    auto* w = platform::Forms::get<inp_khedmat>();
    for (QLineEdit* box : {w->Text1, w->Text2, w->Text7, w->Text9, w->Text14, w->Text20, w->Text21,
                           w->Text25, w->Text26, w->Text37, w->Text40, w->Text34, w->Text41})
        box->setText(QStringLiteral("5"));
    w->Text18->setText(QStringLiteral("02/03/04"));
    w->Text35->setText(QStringLiteral("02/03/09"));
    w->List1->addItem(QStringLiteral("3"));
    w->List2->addItem(QStringLiteral("R"));
    w->ListBox1->addItem(QStringLiteral("901"));
    w->Label64->setText(QStringLiteral("R"));
    w->Label44->setText(QStringLiteral("  ,  X"));
    w->bimar->setText(QStringLiteral("12"));
    w->doci->setText(QStringLiteral("3"));
    w->XPCombo2->setText(QStringLiteral("Some insurer"));
    w->XPCombo3->setText(codes::bookletKindWords().at(3));
    w->XPCombo9->setText(codes::fundWords().at(2));
    w->XPCombo1->setText(codes::femaleWord());
    w->XPCombo8->setText(codes::performerWords().at(2));
    w->XPCombo11->setText(QStringLiteral("H"));
    w->Text30->setText(QStringLiteral("777"));
    w->Text36->setText(QStringLiteral("2"));
    w->Check1->setChecked(true);
    w->Option3->setChecked(true);
    // A filled grid cell and cur_row 7 make the grid's clearing and the reset of cur_row to 1
    // visible.
    w->MSHFlexGrid1->setTextMatrix(3, 1, QStringLiteral("02/03/05"));
    w->cur_row = 7;
    // Rows are added to scratch lists 1 and 4 through their recordsets, so the test sees that New
    // empties the tables themselves and not only the views.
    w->tmplstkh->addNew();
    w->tmplstkh->setValue(QStringLiteral("kh_int_code"), QStringLiteral("901"));
    w->tmplstkh->update();
    w->tmplstkh4->addNew();
    w->tmplstkh4->setValue(QStringLiteral("kh_int_code"), QStringLiteral("902"));
    w->tmplstkh4->update();

    w->Command1_Click();

    for (QLineEdit* box : {w->Text1, w->Text2, w->Text7, w->Text9, w->Text14, w->Text20, w->Text21,
                           w->Text25, w->Text26, w->Text37, w->Text40, w->Text34, w->Text41})
        QCOMPARE(box->text(), QString());
    // The two-digit date boxes return to "__/__/__" and text8 to its four-digit-year mask
    // "____/__/__".
    QCOMPARE(w->Text18->Text(), QStringLiteral("__/__/__"));
    QCOMPARE(w->Text35->Text(), QStringLiteral("__/__/__"));
    QCOMPARE(w->text8->Text(), QStringLiteral("____/__/__"));
    QCOMPARE(w->List1->count(), 0);
    QCOMPARE(w->List2->count(), 0);
    QCOMPARE(w->ListBox1->count(), 0);
    QCOMPARE(w->Label64->text(), kNoRegion);
    QCOMPARE(w->Label67->text(), kNoRegion);
    QCOMPARE(w->Label44->text(), QString());
    // The patient and physician keys return to "0", not to an empty text.
    QCOMPARE(w->bimar->text(), QStringLiteral("0"));
    QCOMPARE(w->doci->text(), QStringLiteral("0"));
    QCOMPARE(w->XPCombo1->Text(), codes::maleWord());
    QCOMPARE(w->XPCombo4->Text(), codes::physicianGroupWords().first());
    QCOMPARE(w->XPCombo6->Text(), QStringLiteral("ساير بيماريها"));
    QCOMPARE(w->XPCombo8->Text(), codes::performerWords().first());
    QCOMPARE(w->XPCombo11->Text(), QString());
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(3, 1), QString());
    // The grid's header row survives the clearing while row 3 is emptied and the selection returns
    // to row 0.
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(0, 0), QStringLiteral("رديف "));
    QCOMPARE(w->MSHFlexGrid1->Row(), 0);
    QCOMPARE(w->cur_row, 1);
    QCOMPARE(scratchRows(w, 1), 0);
    QCOMPARE(scratchRows(w, 4), 0);
    QCOMPARE(w->tmplstkh->recordCount(), 0);
    QCOMPARE(w->tmplstkh4->recordCount(), 0);
    // Kept.
    QCOMPARE(w->XPCombo2->Text(), QStringLiteral("Some insurer"));
    QCOMPARE(w->XPCombo3->Text(), codes::bookletKindWords().at(3));
    QCOMPARE(w->XPCombo9->Text(), codes::fundWords().at(2));
    QCOMPARE(w->Text30->text(), QStringLiteral("777"));
    // Emptying the region count switches every service group off, which empties its K total.
    QCOMPARE(w->Text36->text(), QString());
    QVERIFY(w->Check1->isChecked());
    QVERIFY(w->Option3->isChecked());
}

// A scratch row written through the window's own connection dbs is invisible to any other
// connection.
void InpKhedmatTest::scratchListsAreTheWindowsOwn()
{
    TestDatabase db;
    auto* w = platform::Forms::get<inp_khedmat>();
    w->tmplstkh->addNew();
    w->tmplstkh->setValue(QStringLiteral("kh_int_code"), QStringLiteral("901"));
    w->tmplstkh->update();
    // Another connection (a report emptying its scratch list) has tables of its own.
    clinic::Connection other;
    // The other connection neither sees the table nor can delete from it, which matches SQLite
    // temporary tables belonging to one connection.
    QVERIFY(!clinic::tableExists(other, QStringLiteral("temp_list_of_khadamat")));
    QVERIFY(!other.tryExec(QStringLiteral("DELETE FROM temp_list_of_khadamat")));
    QCOMPARE(scratchRows(w, 1), 1);
    // Nothing of them reaches the file.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE 'temp_list%'")).toInt(), 0);
}

// ---------------------------------------------------------------------------------------------
void InpKhedmatTest::displayShowsTheStoredPrescription()
{
    // A prescription with every shown field set, so that Command5, which moves to the first and
    // here the only prescription, fills the whole form.
    TestDatabase db;
    qint64 key;
    {
        clinic::Connection c;
        const qint64 p = addPatient(c, QStringLiteral("77"), QStringLiteral("Fam"), QStringLiteral("BK-9"));
        addDoctor(c, QStringLiteral("5511"), QStringLiteral("Doc"));
        const qint64 h = insert(c, QStringLiteral("hamkar"), {{QStringLiteral("h_namfam"), QStringLiteral("Colleague")}});
        key = entry_test::addPrescription(
            c, {{QStringLiteral("bimar_code"), p},
                {QStringLiteral("pezeshk_code"), 5511},
                {QStringLiteral("kh_db_page"), 12},
                {QStringLiteral("kh_scode"), 3},
                {QStringLiteral("kh_family_visit_date"), QStringLiteral("02/02/01")},
                {QStringLiteral("kh_visit_date"), QStringLiteral("02/02/02")},
                {QStringLiteral("kh_date"), QStringLiteral("02/02/03")},
                {QStringLiteral("kh_end_date"), QStringLiteral("02/02/13")},
                {QStringLiteral("kh_full_price"), 12500},
                {QStringLiteral("kh_bim_price"), 8750.5},
                {QStringLiteral("kh_sick_price"), 3749.5},
                {QStringLiteral("real_daryaft"), 3000},
                {QStringLiteral("kh_hamkar"), h},
                {QStringLiteral("kh_ozvcode"), 1},
                {QStringLiteral("kh_nahie"), 1},
                {QStringLiteral("kh_tedad_fizio"), 10},
                {QStringLiteral("kh_fizio_nemzam"), QStringLiteral("9876")},
                {QStringLiteral("num_of_K"), 6},
                {QStringLiteral("kh_anjam_code"), 2},
                {QStringLiteral("kh_anjam"), QStringLiteral("متخصص")}});
    }
    auto* w = platform::Forms::get<inp_khedmat>();
    w->Command5_Click();
    QCOMPARE(w->khdm->text(), QString::number(key));
    // Patient and physician.
    QCOMPARE(w->Text1->text(), QStringLiteral("77"));
    QCOMPARE(w->Text2->text(), QStringLiteral("Fam"));
    QCOMPARE(w->Text7->text(), QStringLiteral("BK-9"));
    QCOMPARE(w->XPCombo1->Text(), codes::femaleWord());
    QCOMPARE(w->XPCombo3->Text(), QStringLiteral("وظيفه"));
    QCOMPARE(w->XPCombo9->Text(), codes::fundWords().at(1));
    QCOMPARE(w->Text9->text(), QStringLiteral("5511"));
    QCOMPARE(w->Text10->text(), QStringLiteral("Doc"));
    QCOMPARE(w->XPCombo4->Text(), codes::physicianGroupWords().at(1));
    // bimar and doci hold the row keys of the patient and physician, checked only as positive
    // numbers.
    QVERIFY(w->bimar->text().toLongLong() > 0);
    QVERIFY(w->doci->text().toLongLong() > 0);
    // Prescription.
    QCOMPARE(w->Text14->text(), QStringLiteral("12"));
    QCOMPARE(w->Text15->text(), QStringLiteral("3"));
    // The diagnosis text is looked up in tashkhis by the stored kh_scode 3.
    QCOMPARE(w->XPCombo6->Text(),
             scalar(QStringLiteral("SELECT t_name FROM tashkhis WHERE t_code = 3")).toString());
    QCOMPARE(w->text16->Text(), QStringLiteral("02/02/01"));
    QCOMPARE(w->Text17->Text(), QStringLiteral("02/02/02"));
    QCOMPARE(w->Text18->Text(), QStringLiteral("02/02/03"));
    QCOMPARE(w->Text35->Text(), QStringLiteral("02/02/13"));
    // The K total, region and session counts written after the stored prices reprice by the
    // insurer's current tariff: 420000 x K 6 x 10 sessions, 70 % of it.
    QCOMPARE(w->Text21->text(), QStringLiteral("25200000"));
    QCOMPARE(w->Text22->text(), QStringLiteral("17640000"));
    // Text23 shows the stored patient share 3749.5 as it is, while the two boxes above are
    // repriced.
    QCOMPARE(w->Text23->text(), QStringLiteral("3749.5"));
    QCOMPARE(w->Text20->text(), QStringLiteral("3000"));
    QCOMPARE(w->Text34->text(), QStringLiteral("6"));
    QCOMPARE(w->Text41->text(), QString());
    QCOMPARE(w->Text25->text(), QStringLiteral("1"));
    QCOMPARE(w->Text26->text(), QStringLiteral("10"));
    // Text30 shows the stored physiotherapist number, replacing the clinic code load put there.
    QCOMPARE(w->Text30->text(), QStringLiteral("9876"));
    QCOMPARE(w->Text27->text(), QStringLiteral("2"));
    QCOMPARE(w->XPCombo8->Text(), QStringLiteral("متخصص"));
    QCOMPARE(w->XPCombo11->Text(), QStringLiteral("Colleague"));
    QCOMPARE(w->Label47->text(), QString());
    // A date box with nothing stored shows the bare mask.
    QCOMPARE(w->Text32->Text(), QStringLiteral("__/__/__"));
}

// Regions in slots 1, 3, 4 and 5 with slot 2 Null, and slot 4 holding a code that aza lacks.
void InpKhedmatTest::displayOfRegions()
{
    TestDatabase db;
    {
        clinic::Connection c;
        // The three aza rows give codes 901 to 903 their names.
        c.exec(QStringLiteral("INSERT INTO aza (o_autocode, o_code, o_name) VALUES (901, 901, 'Knee'), "
                              "(902, 902, 'Neck'), (903, 903, 'Hip')"));
        // Region 2 Null, region 3 set, region 4 unknown, region 5 set.
        entry_test::addPrescription(c, {{QStringLiteral("kh_end_date"), QStringLiteral("02/05/05")},
                                        {QStringLiteral("kh_ozvcode"), 901},
                                        {QStringLiteral("kh_ozvcode3"), 902},
                                        {QStringLiteral("kh_ozvcode4"), 555},
                                        {QStringLiteral("kh_ozvcode5"), 903}});
    }
    auto* w = platform::Forms::get<inp_khedmat>();
    w->Command5_Click();
    // List1 holds every non-Null code in slot order, unknown 555 included; List2 holds only the
    // names found, so the two lists can differ in length.
    QCOMPARE(texts(w->List1), (QStringList{"901", "902", "555", "903"}));
    QCOMPARE(texts(w->List2), (QStringList{"Knee", "Neck", "Hip"}));
    QCOMPARE(w->Label64->text(), QStringLiteral("Knee"));
    // A Null slot shows kNoRegion, while an unknown code leaves its label empty.
    QCOMPARE(w->Label65->text(), kNoRegion);
    QCOMPARE(w->Label66->text(), QStringLiteral("Neck"));
    QCOMPARE(w->Label67->text(), QString());
}

// Services in lists 1, 2 and 4 for one prescription, plus a list 1 row of another prescription
// that must not appear.
void InpKhedmatTest::displayOfServiceListsAndSummaries()
{
    TestDatabase db;
    qint64 key;
    {
        clinic::Connection c;
        c.exec(QStringLiteral("INSERT INTO khedmat (kh_code, kh_name, en_name, tedad_k) VALUES "
                              "('T1', 'a', 'Alpha', 1), ('T2', 'b', 'Beta', 2)"));
        key = addPrescription(c, 0, 0, QStringLiteral("02/05/05"));
        const qint64 other = addPrescription(c, 0, 0, QStringLiteral("02/05/05"));
        addService(c, 1, key, QStringLiteral("T2"), 2);
        addService(c, 1, other, QStringLiteral("T1"), 1);
        // The code is stored with spaces on both sides; ListBox1 shows it so, while the title
        // lookup trims it to find Alpha.
        addService(c, 1, key, QStringLiteral(" T1 "), 1.5);
        addService(c, 2, key, QStringLiteral("ZZ9"), 1);
        addService(c, 4, key, QStringLiteral("T1"), 3);
    }
    auto* w = platform::Forms::get<inp_khedmat>();
    w->Command5_Click();
    QCOMPARE(w->khdm->text(), QString::number(key));
    QCOMPARE(texts(w->ListBox1), (QStringList{"T2", " T1 "}));
    // Each service adds "  ,  " and its English title in list order, so T2 then T1 gives "  ,
    // Beta  ,  Alpha".
    QCOMPARE(w->Label44->text(), QStringLiteral("  ,  Beta  ,  Alpha"));
    // A code the catalogue does not hold adds the separator alone.
    QCOMPARE(texts(w->ListBox2), (QStringList{"ZZ9"}));
    QCOMPARE(w->Label58->text(), QStringLiteral("  ,  "));
    // No rows: an empty summary, not "-".
    QCOMPARE(w->ListBox3->count(), 0);
    QCOMPARE(w->Label68->text(), QString());
    QCOMPARE(w->Label69->text(), QStringLiteral("  ,  Alpha"));
    // The scratch tables hold one copy of each list: 2, 1, 0 and 1 rows, and both list 1
    // recordsets see 2.
    QCOMPARE(scratchRows(w, 1), 2);
    QCOMPARE(scratchRows(w, 2), 1);
    QCOMPARE(scratchRows(w, 3), 0);
    QCOMPARE(scratchRows(w, 4), 1);
    QCOMPARE(w->tmplstkh->recordCount(), 2);
    QCOMPARE(w->lstkh->recordCount(), 2);
}

// The same prescription is displayed three times; its scratch lists must still hold one copy of
// each service with its stored K.
void InpKhedmatTest::displayAgainKeepsOneCopyInTheScratchLists()
{
    TestDatabase db;
    qint64 key;
    {
        clinic::Connection c;
        key = addPrescription(c, 0, 0, QStringLiteral("02/07/05"));
        addService(c, 1, key, QStringLiteral("901"), 2);
        addService(c, 3, key, QStringLiteral("902"), 1);
    }
    // Today's month is 07, so ticking the month filter below shows the 02/07/05 prescription once
    // more.
    FixedToday fixed(QStringLiteral("02/07/01"));
    auto* w = platform::Forms::get<inp_khedmat>();
    w->Command5_Click();
    // Positions the browse set on the key, then runs the two display steps by hand in the order
    // the window uses.
    w->rsn->findFirst(clinic::Criteria::equals(QStringLiteral("kh_autocode"), key));
    w->showing();
    w->showfullrsn();
    QCOMPARE(scratchRows(w, 1), 1);
    QCOMPARE(scratchRows(w, 3), 1);
    w->Check3->setChecked(true);
    QCOMPARE(w->khdm->text(), QString::number(key));
    QCOMPARE(scratchRows(w, 1), 1);
    QCOMPARE(scratchRows(w, 3), 1);
    QCOMPARE(w->dbs->scalar(QStringLiteral("SELECT k_of_this FROM temp_list_of_khadamat")).toDouble(), 2.0);
}

// 0.125 and 0.375 are exact in binary, so each is a true tie: 0.125 rounds to the even 0.12 and
// 0.375 to the even 0.38.
void InpKhedmatTest::kTotalsRoundHalfToEven_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0.125") << QVariant(0.125) << "0.12";
    QTest::newRow("0.375") << QVariant(0.375) << "0.38";
    QTest::newRow("whole") << QVariant(7.0) << "7";
    QTest::newRow("two places") << QVariant(102.25) << "102.25";
    QTest::newRow("Null") << QVariant() << "";
}

// The same stored value goes to the group 1 and group 4 K totals, shown in Text34 and Text42.
void InpKhedmatTest::kTotalsRoundHalfToEven()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    TestDatabase db;
    {
        clinic::Connection c;
        entry_test::addPrescription(c, {{QStringLiteral("kh_end_date"), QStringLiteral("02/05/05")},
                                        {QStringLiteral("num_of_K"), stored},
                                        {QStringLiteral("num_of_K4"), stored}});
    }
    auto* w = platform::Forms::get<inp_khedmat>();
    w->Command5_Click();
    QCOMPARE(w->Text34->text(), shown);
    QCOMPARE(w->Text42->text(), shown);
}

// Dates stored as spaces or as the bare mask, a four-digit-year date, and a colleague key with no
// hamkar row.
void InpKhedmatTest::displayOfBlankDatesAndUnknownColleague()
{
    TestDatabase db;
    {
        clinic::Connection c;
        insert(c, QStringLiteral("hamkar"), {{QStringLiteral("h_namfam"), QStringLiteral("H")}});
        entry_test::addPrescription(c, {{QStringLiteral("kh_date"), QStringLiteral("   ")},
                                        {QStringLiteral("kh_end_date"), QStringLiteral("02/05/05")},
                                        {QStringLiteral("kh_visit_date"), QStringLiteral("__/__/__")},
                                        {QStringLiteral("kh_family_visit_date"), QStringLiteral("1402/05/01")},
                                        {QStringLiteral("kh_hamkar"), 99}});
    }
    auto* w = platform::Forms::get<inp_khedmat>();
    // Text18 is filled first, so the test sees the display clear it when the stored date is blank.
    w->Text18->setText(QStringLiteral("01/01/01"));
    w->Command5_Click();
    QCOMPARE(w->Text18->Text(), QStringLiteral("__/__/__"));
    QCOMPARE(w->Text17->Text(), QStringLiteral("__/__/__"));
    // A stored value that does not fit the mask is shown whole.
    QCOMPARE(w->text16->Text(), QStringLiteral("1402/05/01"));
    // Colleague key 99 matches nothing, so the combo is empty even though another colleague
    // exists.
    QCOMPARE(w->XPCombo11->Text(), QString());
}

void InpKhedmatTest::displayOfPayments_data()
{
    // No payments, a few, exactly as many as the grid's 49 payment rows, and three more than fit.
    QTest::addColumn<int>("payments");
    QTest::newRow("none") << 0;
    QTest::newRow("three") << 3;
    QTest::newRow("49") << 49;
    QTest::newRow("52, the grid holds 49") << 52;
}

void InpKhedmatTest::displayOfPayments()
{
    QFETCH(int, payments);
    TestDatabase db;
    {
        clinic::Connection c;
        const qint64 key = addPrescription(c, 0, 0, QStringLiteral("02/05/05"));
        const qint64 other = addPrescription(c, 0, 0, QStringLiteral("02/05/05"));
        // A payment of another prescription, which must not appear in the grid.
        insert(c, QStringLiteral("pardakhtiha"), {{QStringLiteral("kh_code"), other},
                                                  {QStringLiteral("tarikh"), QStringLiteral("09/09/09")},
                                                  {QStringLiteral("mablagh"), 1}});
        // Payment i falls on day i % 30 + 1 and pays 1000 * i + 0.5, except payment 2, whose
        // amount is Null.
        for (int i = 1; i <= payments; ++i)
            insert(c, QStringLiteral("pardakhtiha"),
                   {{QStringLiteral("kh_code"), key},
                    {QStringLiteral("tarikh"), QStringLiteral("02/05/%1").arg(i % 30 + 1, 2, 10, QLatin1Char('0'))},
                    {QStringLiteral("mablagh"), i == 2 ? QVariant() : QVariant(1000 * i + 0.5)}});
    }
    auto* w = platform::Forms::get<inp_khedmat>();
    w->Command5_Click();
    auto* g = w->MSHFlexGrid1;
    // The grid stays at 50 rows even with 52 payments, so the last three are not shown.
    QCOMPARE(g->Rows(), 50);
    QCOMPARE(g->TextMatrix(0, 2), QStringLiteral("  فرانشيز "));
    const int shown = qMin(payments, 49);
    for (int row = 1; row <= 49; ++row) {
        if (row <= shown) {
            QCOMPARE(g->TextMatrix(row, 0), QString::number(row));
            QCOMPARE(g->TextMatrix(row, 1), QStringLiteral("02/05/%1").arg(row % 30 + 1, 2, 10, QLatin1Char('0')));
            // A Null amount shows as empty; other amounts go through NumberText.
            QCOMPARE(g->TextMatrix(row, 2), row == 2 ? QString() : NumberText(1000 * row + 0.5));
        } else {
            QCOMPARE(g->TextMatrix(row, 0), QString());
            QCOMPARE(g->TextMatrix(row, 1), QString());
        }
    }
}

// Two patients share file number 50; the prescription points at the second by its key.
void InpKhedmatTest::patientFoundByKeyWhenFileNumbersRepeat()
{
    TestDatabase db;
    qint64 second;
    {
        clinic::Connection c;
        addPatient(c, QStringLiteral("50"), QStringLiteral("First"));
        second = addPatient(c, QStringLiteral("50"), QStringLiteral("Second"), QStringLiteral("B2"));
        addDoctor(c, QStringLiteral("0700"), QStringLiteral("DocA"));
        // The council numbers "0700" and "700" both read as 700, and the prescription stores 700.
        addDoctor(c, QStringLiteral("700"), QStringLiteral("DocB"));
        addPrescription(c, second, 700, QStringLiteral("02/05/05"));
    }
    auto* w = platform::Forms::get<inp_khedmat>();
    w->Command5_Click();
    QCOMPARE(w->bimar->text(), QString::number(second));
    QCOMPARE(w->Text2->text(), QStringLiteral("Second"));
    QCOMPARE(w->Text7->text(), QStringLiteral("B2"));
    // The council number compares as a number: the first physician whose number reads 700.
    QCOMPARE(w->Text9->text(), QStringLiteral("0700"));
    QCOMPARE(w->Text10->text(), QStringLiteral("DocA"));
}

// The prescription names patient 999 and physician 4444, neither of which exists, while rows with
// file and council number "0" do exist.
void InpKhedmatTest::missingPatientAndPhysician()
{
    TestDatabase db;
    {
        clinic::Connection c;
        addPatient(c, QStringLiteral("0"), QStringLiteral("Zero file"));
        addDoctor(c, QStringLiteral("0"), QStringLiteral("Zero council"));
        addPrescription(c, 999, 4444, QStringLiteral("02/05/05"));
    }
    auto* w = platform::Forms::get<inp_khedmat>();
    w->Command5_Click();
    // The file and council boxes read "0", but the names stay empty, so the "0" rows are not shown
    // as matches.
    QCOMPARE(w->Text1->text(), QStringLiteral("0"));
    QCOMPARE(w->Text2->text(), QString());
    QCOMPARE(w->Text7->text(), QString());
    // The missing patient leaves bimar empty, while the missing physician sets doci to "0".
    QCOMPARE(w->bimar->text(), QString());
    QCOMPARE(w->XPCombo2->Text(), codes::medicalServicesTitle());
    QCOMPARE(w->Text9->text(), QStringLiteral("0"));
    QCOMPARE(w->doci->text(), QStringLiteral("0"));
    QCOMPARE(w->Text10->text(), QString());
    QCOMPARE(w->XPCombo4->Text(), codes::physicianGroupWords().first());
}

// ---------------------------------------------------------------------------------------------
void InpKhedmatTest::navigationAtBothEnds()
{
    // Keys are collected in insertion order while the set is browsed by patient, as the comment
    // below traces.
    TestDatabase db;
    QList<qint64> keys;
    {
        clinic::Connection c;
        // Browsed by patient: 3, 1, 2 in key order gives keys[1], keys[2], keys[0].
        keys << addPrescription(c, 3, 0, QStringLiteral("02/05/05"))
             << addPrescription(c, 1, 0, QStringLiteral("02/05/05"))
             << addPrescription(c, 2, 0, QStringLiteral("02/05/05"));
    }
    auto* w = platform::Forms::get<inp_khedmat>();
    w->Command5_Click();
    QCOMPARE(w->khdm->text(), QString::number(keys[1]));
    QCOMPARE(buttons(w), (Buttons{false, false, true, true}));
    // At the first prescription Previous stays put; First and Previous were already switched off
    // by Command5.
    w->Command4_Click();  // previous on the first shows the first again
    QCOMPARE(w->khdm->text(), QString::number(keys[1]));
    QCOMPARE(buttons(w), (Buttons{false, false, true, true}));
    w->Command3_Click();
    QCOMPARE(w->khdm->text(), QString::number(keys[2]));
    QCOMPARE(buttons(w), (Buttons{true, true, true, true}));
    w->Command3_Click();
    // Arriving at the last prescription leaves all four on; only the Next that cannot move
    // switches Next and Last off.
    QCOMPARE(w->khdm->text(), QString::number(keys[0]));
    QCOMPARE(buttons(w), (Buttons{true, true, true, true}));
    w->Command3_Click();  // next on the last shows the last again
    QCOMPARE(w->khdm->text(), QString::number(keys[0]));
    QCOMPARE(buttons(w), (Buttons{true, true, false, false}));
    w->Command4_Click();
    QCOMPARE(w->khdm->text(), QString::number(keys[2]));
    QCOMPARE(buttons(w), (Buttons{true, true, true, true}));
    // Last switches Next and Last off at once, as First does for First and Previous.
    w->Command2_Click();
    QCOMPARE(w->khdm->text(), QString::number(keys[0]));
    QCOMPARE(buttons(w), (Buttons{true, true, false, false}));
    w->Command5_Click();
    QCOMPARE(buttons(w), (Buttons{false, false, true, true}));
    // New and the buttons: New leaves them.
    w->Command1_Click();
    QCOMPARE(buttons(w), (Buttons{false, false, true, true}));
}

// The new record's key is not in the set, so the first step starts from outside it.
void InpKhedmatTest::navigationFromAPrescriptionOutsideTheSet()
{
    TestDatabase db;
    QList<qint64> keys;
    {
        clinic::Connection c;
        keys << addPrescription(c, 1, 0, QStringLiteral("02/05/05"))
             << addPrescription(c, 2, 0, QStringLiteral("02/05/05"))
             << addPrescription(c, 3, 0, QStringLiteral("02/05/05"));
    }
    auto* w = platform::Forms::get<inp_khedmat>();
    // A new record: Next goes to the last row, Previous to the first.
    w->Command3_Click();
    // Next from a new record goes to the last prescription and leaves Next and Last off.
    QCOMPARE(w->khdm->text(), QString::number(keys[2]));
    QCOMPARE(buttons(w), (Buttons{true, true, false, false}));
    w->Command1_Click();
    w->Command4_Click();
    QCOMPARE(w->khdm->text(), QString::number(keys[0]));
    // Previous from outside the set enables nothing: Next and Last stay off from the step
    // before, so all four are off until a found step enables them again.
    QCOMPARE(buttons(w), (Buttons{false, false, false, false}));
    // The prescription on show was deleted by another window meanwhile.
    w->Command3_Click();
    // Next from keys[0] reaches keys[1]; First and Previous come on, while Next and Last stay off
    // from earlier steps.
    QCOMPARE(w->khdm->text(), QString::number(keys[1]));
    QCOMPARE(buttons(w), (Buttons{true, true, false, false}));
    {
        clinic::Connection c;
        c.exec(QStringLiteral("DELETE FROM khadamat WHERE kh_autocode = ?"), {keys[1]});
    }
    // With keys[1] deleted, Next still moves on to keys[2] instead of stopping.
    w->Command3_Click();
    QCOMPARE(w->khdm->text(), QString::number(keys[2]));
    QCOMPARE(buttons(w), (Buttons{true, true, false, false}));
}

// With no prescriptions, all four buttons leave the form, their own states and the messages
// untouched.
void InpKhedmatTest::navigationOnAnEmptyTableChangesNothing()
{
    TestDatabase db;
    auto* w = platform::Forms::get<inp_khedmat>();
    w->Text2->setText(QStringLiteral("kept"));
    for (QPushButton* b : {w->Command5, w->Command4, w->Command3, w->Command2})
        b->click();
    QCOMPARE(w->Text2->text(), QStringLiteral("kept"));
    QCOMPARE(buttons(w), (Buttons{true, true, true, true}));
    QVERIFY(Messages::shown().isEmpty());
}

// Patients 2, 3, 1, physicians 30, 10, 20 and first dates 02/01/03, 02/01/01, 02/01/02 give each
// order option a different walk.
void InpKhedmatTest::ordersOfTheBrowseSet()
{
    TestDatabase db;
    QList<qint64> keys;
    {
        clinic::Connection c;
        keys << addPrescription(c, 2, 30, QStringLiteral("02/05/05"), QStringLiteral("02/01/03"))
             << addPrescription(c, 3, 10, QStringLiteral("02/05/05"), QStringLiteral("02/01/01"))
             << addPrescription(c, 1, 20, QStringLiteral("02/05/05"), QStringLiteral("02/01/02"));
    }
    auto* w = platform::Forms::get<inp_khedmat>();
    // Goes to the first prescription and takes two Next steps, collecting each key shown.
    auto walk = [&] {
        QList<qint64> seen;
        w->Command5_Click();
        seen << w->khdm->text().toLongLong();
        for (int i = 0; i < 2; ++i) {
            w->Command3_Click();
            seen << w->khdm->text().toLongLong();
        }
        return seen;
    };
    // By patient: patient 1, 2, 3 gives keys[2], keys[0], keys[1].
    QCOMPARE(walk(), (QList<qint64>{keys[2], keys[0], keys[1]}));
    w->Option2->setChecked(true);
    // By physician 10, 20, 30: keys[1], keys[2], keys[0].
    QCOMPARE(walk(), (QList<qint64>{keys[1], keys[2], keys[0]}));
    w->Option3->setChecked(true);
    // Option3 gives the same walk here; the first dates were given in the same relative order as
    // the physicians.
    QCOMPARE(walk(), (QList<qint64>{keys[1], keys[2], keys[0]}));
}

// End dates in month 07 of years 01 and 03, one in month 08, and 02/17/07, which has 07 only as
// its day.
void InpKhedmatTest::monthFilterAcrossYears()
{
    TestDatabase db;
    QList<qint64> keys;
    {
        clinic::Connection c;
        keys << addPrescription(c, 1, 0, QStringLiteral("01/07/05"))
             << addPrescription(c, 2, 0, QStringLiteral("02/08/05"))
             << addPrescription(c, 3, 0, QStringLiteral("03/07/30"))
             << addPrescription(c, 4, 0, QStringLiteral("02/17/07"));
    }
    FixedToday fixed(QStringLiteral("03/02/01"));
    auto* w = platform::Forms::get<inp_khedmat>();
    w->XPCombo10->setText(PersianMonthName(7));
    QCOMPARE(w->xxx, QStringLiteral("02"));  // the combo alone changes nothing
    w->Check3->setChecked(true);
    // Ticking Check3 takes the combo's month, and the set holds only keys[0] and keys[2]; keys[3]
    // stays out because 07 is its day.
    QCOMPARE(w->xxx, QStringLiteral("07"));
    QCOMPARE(w->rsn->recordCount(), 2);
    // The first match is shown as soon as the filter is set, without pressing First.
    QCOMPARE(w->khdm->text(), QString::number(keys[0]));
    QCOMPARE(w->Text35->Text(), QStringLiteral("01/07/05"));
    w->Command3_Click();
    QCOMPARE(w->khdm->text(), QString::number(keys[2]));
    w->Command3_Click();
    QCOMPARE(w->khdm->text(), QString::number(keys[2]));
    QCOMPARE(buttons(w), (Buttons{true, true, false, false}));
    QVERIFY(Messages::shown().isEmpty());
}

// The month filter combined with the physician order.
void InpKhedmatTest::monthFilterWithPhysicianOrder()
{
    TestDatabase db;
    QList<qint64> keys;
    {
        clinic::Connection c;
        keys << addPrescription(c, 1, 30, QStringLiteral("01/07/05"))
             << addPrescription(c, 2, 10, QStringLiteral("02/08/05"))
             << addPrescription(c, 3, 20, QStringLiteral("03/07/30"));
    }
    auto* w = platform::Forms::get<inp_khedmat>();
    w->Option2->setChecked(true);
    w->XPCombo10->setText(PersianMonthName(7));
    w->Check3->setChecked(true);
    w->Command5_Click();
    // Of the two July prescriptions, physician 20's keys[2] comes before physician 30's keys[0].
    QCOMPARE(w->khdm->text(), QString::number(keys[2]));
    w->Command3_Click();
    QCOMPARE(w->khdm->text(), QString::number(keys[0]));
}

void InpKhedmatTest::monthFilterOnAnEmptyMonth()
{
    TestDatabase db;
    {
        clinic::Connection c;
        addPrescription(c, 1, 0, QStringLiteral("01/07/05"));
    }
    auto* w = platform::Forms::get<inp_khedmat>();
    w->Command5_Click();
    // Before the filter, the stored prescription is on show, so the "2" below is a new record and
    // not key 2.
    QVERIFY(w->khdm->text() != QStringLiteral("2"));
    w->XPCombo10->setText(PersianMonthName(12));
    w->Check3->setChecked(true);
    QCOMPARE(Messages::shown(), QStringList{kEmptyMonthMessage});
    // An empty month shows the message once and leaves a new record with the predicted key 2 and
    // blank dates.
    QCOMPARE(w->khdm->text(), QStringLiteral("2"));
    QCOMPARE(w->Text35->Text(), QStringLiteral("__/__/__"));
    QCOMPARE(w->rsn->recordCount(), 0);
    // On an empty set the buttons do nothing.
    w->Command3_Click();
    QCOMPARE(w->khdm->text(), QStringLiteral("2"));
}

// The month filter has brought keys[2] on show when the tick is cleared.
void InpKhedmatTest::untickingKeepsThePrescriptionOnShow()
{
    TestDatabase db;
    QList<qint64> keys;
    {
        clinic::Connection c;
        keys << addPrescription(c, 1, 0, QStringLiteral("01/07/05"))
             << addPrescription(c, 2, 0, QStringLiteral("02/08/05"))
             << addPrescription(c, 3, 0, QStringLiteral("03/07/30"));
    }
    auto* w = platform::Forms::get<inp_khedmat>();
    w->XPCombo10->setText(PersianMonthName(7));
    w->Check3->setChecked(true);
    w->Command3_Click();
    QCOMPARE(w->khdm->text(), QString::number(keys[2]));
    w->Check3->setChecked(false);
    // Clearing the tick keeps the same prescription on show while the set grows back to all three.
    QCOMPARE(w->khdm->text(), QString::number(keys[2]));
    QCOMPARE(w->Text35->Text(), QStringLiteral("03/07/30"));
    QCOMPARE(w->rsn->recordCount(), 3);
    // The next step works on all prescriptions, by patient.
    w->Command4_Click();
    // Previous from patient 3's keys[2] goes to patient 2's keys[1], which the July set did not
    // hold.
    QCOMPARE(w->khdm->text(), QString::number(keys[1]));
}

// One stored code has spaces around it and one has an apostrophe, written in SQL as a doubled
// quote.
void InpKhedmatTest::khn2sFindsTheTitleByTrimmedCode()
{
    TestDatabase db;
    {
        clinic::Connection c;
        c.exec(QStringLiteral("INSERT INTO khedmat (kh_code, kh_name, en_name, tedad_k) VALUES "
                              "(' Q7 ', 'q', 'Quad', 1), ('O''K', 'o', 'Apostrophe', 1)"));
    }
    auto* w = platform::Forms::get<inp_khedmat>();
    QCOMPARE(w->khn2s(QStringLiteral("Q7")), QStringLiteral("Quad"));
    // Spaces on either side are ignored, stored " Q7 " matching given "  Q7".
    QCOMPARE(w->khn2s(QStringLiteral("  Q7")), QStringLiteral("Quad"));
    QCOMPARE(w->khn2s(QStringLiteral("O'K")), QStringLiteral("Apostrophe"));
    QCOMPARE(w->khn2s(QStringLiteral("nope")), QString());
    // A code holding a quote and SQL text finds no title, like any code the catalogue lacks.
    QCOMPARE(w->khn2s(QStringLiteral("' OR 1=1 --")), QString());
}

// The notice shows, and every 100 ms tick raises bk by SavedNoticeStep from SavedNoticeStart;
// ticks are run by hand here rather than by the timer.
void InpKhedmatTest::savedNoticeFadesAndHides()
{
    TestDatabase db;
    auto* w = platform::Forms::show<inp_khedmat>();
    w->showSavedNotice();
    QVERIFY(w->Label42->isVisible());
    QCOMPARE(w->Label42->text(), QStringLiteral("ذخيره شد"));
    QVERIFY(w->Timer1->isActive());
    QCOMPARE(w->Timer1->interval(), 100);
    for (int tick = 1; tick <= 9; ++tick) {
        w->Timer1_Timer();
        QCOMPARE(w->bk, inp_khedmat::SavedNoticeStart + tick * inp_khedmat::SavedNoticeStep);
        QVERIFY2(w->Label42->isVisible(), qPrintable(QStringLiteral("tick %1").arg(tick)));
    }
    // A second save while it shows starts the count again.
    w->showSavedNotice();
    QCOMPARE(w->bk, inp_khedmat::SavedNoticeStart);
    for (int tick = 1; tick <= 9; ++tick)
        w->Timer1_Timer();
    QVERIFY(w->Label42->isVisible());
    // The tenth tick after the restart hides the label, stops the timer and sets bk back to its
    // start.
    w->Timer1_Timer();
    QVERIFY(!w->Label42->isVisible());
    QVERIFY(!w->Timer1->isActive());
    QCOMPARE(w->bk, inp_khedmat::SavedNoticeStart);
}

// Renaming khadamat makes every query on it fail while the window stays open.
void InpKhedmatTest::failuresOfNewFilterAndSteps()
{
    TestDatabase db;
    {
        clinic::Connection c;
        addPrescription(c, 1, 0, QStringLiteral("01/07/05"));
    }
    auto* w = platform::Forms::get<inp_khedmat>();
    w->Command5_Click();
    const QString shown = w->khdm->text();
    {
        clinic::Connection c;
        c.exec(QStringLiteral("ALTER TABLE khadamat RENAME TO khadamat_gone"));
    }
    // A step ends without a word and changes nothing.
    w->Command3_Click();
    QVERIFY(Messages::shown().isEmpty());
    QCOMPARE(w->khdm->text(), shown);
    w->Check3->setChecked(true);
    // The month filter reports its failure once, with its own error text.
    QCOMPARE(Messages::shown(), QStringList{QStringLiteral("Error on Check3_Click_error")});
    Messages::clearShown();
    w->Command1_Click();
    // New reports its failure with a different text.
    QCOMPARE(Messages::shown(), QStringList{QStringLiteral("error on Command1_Click_error")});
    {
        clinic::Connection c;
        c.exec(QStringLiteral("ALTER TABLE khadamat_gone RENAME TO khadamat"));
    }
    Messages::clearShown();
    // Once the table is back, New runs without a message and predicts key 2 for the one stored
    // row.
    w->Command1_Click();
    QVERIFY(Messages::shown().isEmpty());
    QCOMPARE(w->khdm->text(), QStringLiteral("2"));
}

// A fully filled prescription with services, payments and a colleague, for judging the shown
// window's layout.
void InpKhedmatTest::lookOfWindow()
{
    TestDatabase db;
    {
        clinic::Connection c;
        const qint64 p = insert(c, QStringLiteral("sick"),
                                {{QStringLiteral("s_file"), QStringLiteral("1402")},
                                 {QStringLiteral("s_family"), QStringLiteral("محمدي نژاد")},
                                 {QStringLiteral("s_name"), QStringLiteral("فاطمه")},
                                 {QStringLiteral("s_melli"), QStringLiteral("0012345678")},
                                 {QStringLiteral("s_bdate"), QStringLiteral("55/06/12")},
                                 {QStringLiteral("s_bimcode"), QStringLiteral("5500000007")},
                                 {QStringLiteral("s_db_validate"), QStringLiteral("14030630")},
                                 {QStringLiteral("s_sex"), 0},
                                 {QStringLiteral("s_bm_k"), 105},
                                 {QStringLiteral("box"), 1},
                                 {QStringLiteral("s_daftar_k"), 1},
                                 {QStringLiteral("vazn"), 68},
                                 {QStringLiteral("ghad"), 165},
                                 {QStringLiteral("s_address"), QStringLiteral("تهران، خيابان وليعصر، کوچه بهار، پلاک ۱۲")},
                                 {QStringLiteral("tel"), QStringLiteral("02188776655")},
                                 {QStringLiteral("mob"), QStringLiteral("09121234567")}});
        insert(c, QStringLiteral("doctors"),
               {{QStringLiteral("d_nezam_code"), QStringLiteral("84512")},
                {QStringLiteral("d_family"), QStringLiteral("کريمي")},
                {QStringLiteral("d_name"), QStringLiteral("علي رضا")},
                {QStringLiteral("d_group"), 1},
                {QStringLiteral("d_prof_code"), 1},
                {QStringLiteral("d_melli"), QStringLiteral("0098765432")}});
        insert(c, QStringLiteral("hamkar"), {{QStringLiteral("h_namfam"), QStringLiteral("سارا احمدي")}});
        const qint64 key = entry_test::addPrescription(
            c, {{QStringLiteral("bimar_code"), p},
                {QStringLiteral("pezeshk_code"), 84512},
                {QStringLiteral("kh_db_page"), 17},
                {QStringLiteral("kh_scode"), 3},
                {QStringLiteral("kh_family_visit_date"), QStringLiteral("03/02/01")},
                {QStringLiteral("kh_visit_date"), QStringLiteral("03/02/03")},
                {QStringLiteral("kh_date"), QStringLiteral("03/02/05")},
                {QStringLiteral("kh_end_date"), QStringLiteral("03/02/16")},
                {QStringLiteral("kh_full_price"), 7800000},
                {QStringLiteral("kh_bim_price"), 5460000},
                {QStringLiteral("kh_sick_price"), 2340000},
                {QStringLiteral("real_daryaft"), 2340000},
                {QStringLiteral("kh_hamkar"), 1},
                {QStringLiteral("kh_ozvcode"), 1},
                {QStringLiteral("kh_ozvcode2"), 2},
                {QStringLiteral("kh_nahie"), 2},
                {QStringLiteral("kh_tedad_fizio"), 10},
                {QStringLiteral("kh_fizio_nemzam"), QStringLiteral("1234")},
                {QStringLiteral("num_of_K"), 6},
                {QStringLiteral("num_of_K2"), 4.5},
                {QStringLiteral("kh_anjam_code"), 1},
                {QStringLiteral("kh_anjam"), QStringLiteral("کارشناس")}});
        // The first and fourth catalogue codes come from the seeded khedmat table, so the services
        // have titles to show.
        const QVariant a = scalar(QStringLiteral("SELECT kh_code FROM khedmat ORDER BY kh_autocode LIMIT 1"));
        const QVariant b = scalar(QStringLiteral("SELECT kh_code FROM khedmat ORDER BY kh_autocode LIMIT 1 OFFSET 3"));
        addService(c, 1, key, a.toString(), 3);
        addService(c, 1, key, b.toString(), 3);
        addService(c, 2, key, a.toString(), 4.5);
        for (int i = 0; i < 10; ++i)
            insert(c, QStringLiteral("pardakhtiha"),
                   {{QStringLiteral("kh_code"), key},
                    {QStringLiteral("tarikh"), QStringLiteral("03/02/%1").arg(5 + i, 2, 10, QLatin1Char('0'))},
                    {QStringLiteral("mablagh"), 234000}});
    }
    // The Persian look is applied before the window is shown.
    platform::applyPersianLook(*qApp);
    auto* w = platform::Forms::show<inp_khedmat>();
    w->Command5_Click();
    // Waiting until the window is exposed lets grab capture the painted window.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QPixmap shot = w->grab();
    QVERIFY(!shot.isNull());
    // CLINIC_GRAB_DIR keeps a picture of the window for a look at its layout.
    if (const QString dir = qEnvironmentVariable("CLINIC_GRAB_DIR"); !dir.isEmpty())
        QVERIFY(shot.save(QDir(dir).filePath(QStringLiteral("inp_khedmat.png"))));
    QVERIFY2(layout::faults(w).isEmpty(), qPrintable(layout::report(w)));
    // The four groups' K boxes and region captions stand on one line.
    for (int g = 2; g <= 4; ++g) {
        // Each group's K box and region caption must share group 1's vertical position within the
        // window.
        QCOMPARE(w->kBox(g)->mapTo(w, QPoint()).y(), w->kBox(1)->mapTo(w, QPoint()).y());
        QCOMPARE(w->regionLabel(g)->mapTo(w, QPoint()).y(), w->regionLabel(1)->mapTo(w, QPoint()).y());
    }
    QCOMPARE(w->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(w->windowTitle(), QStringLiteral("ثبت اطلاعات کامل نسخه جهت ارسال به بيمه و تشکيل پرونده"));
}

QTEST_MAIN(InpKhedmatTest)
#include "test_inp_khedmat.moc"
