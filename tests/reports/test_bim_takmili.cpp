// The supplementary-insurance certificate window and its visit picker on a temporary
// database: the lookups, the proposed texts, the picks, the print and its page.

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

#include "certificate_fixture.h"
#include "common/text_services.h"
#include "platform/look.h"
#include "platform/report_control.h"
#include "test_database.h"
#include "text_arrival.h"

using namespace certificate_test;
using platform::Forms;
using platform::Messages;
using platform::ReportControl;
using registry_test::scalar;
using registry_test::typeText;

namespace {

// Forms::show gives the loaded window, loading it when needed.
bim_takmili* openCertificate() { return Forms::show<bim_takmili>(); }

// rep_takmili is the table a print writes; tests count its rows to see whether a print stored
// anything.
int workRows() { return registry_test::count(QStringLiteral("rep_takmili")); }

// Has no WHERE, so it is meaningful only while the table holds one row; the tests check workRows
// before reading it.
QString stored(const QString& field)
{
    return scalar(QStringLiteral("SELECT %1 FROM rep_takmili").arg(field)).toString();
}

// Starts at row 1 to skip the fixed header; rows 0 gives an empty list.
QStringList column(platform::FlexGrid* grid, int col, int rows)
{
    QStringList out;
    for (int r = 1; r <= rows; ++r)
        out << grid->TextMatrix(r, col);
    return out;
}

}  // namespace

class BimTakmiliTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadEmptiesTheWorkTable();
    void insuredNumberShowsThePatient_data();
    void insuredNumberShowsThePatient();
    void unknownInsuredNumberChangesNothing();
    void leavingAnEmptyInsuredNumberFindsAnEmptyBooklet();
    void fileNumberShowsThePatient();
    void womanAndMissingSex();

    void pickerListsThePatientsPrescriptions();
    void secondOfThreeFillsTheCertificate();
    void receivedAmountAndMissingFirstDate();
    void patientWithoutInsurerGivesZero();
    void twoPicksKeepOnlyTheSecondsServices();
    void changedPatientGetsHisOwnList();
    void quickAccessWithAnUnknownBookletKeepsThePatient();
    void pickerGrowsPastItsRows();
    void rowWithoutPrescriptionOnlyWritesItsDates();
    void headerDoubleClickPicksNothing();
    void patientWithoutPrescriptionsGivesTheHeaderOnly();

    void printStoresTheBoxesAsTheyStand();
    void printReadsTheAmountAndSessionsAsTheBoxes_data();
    void printReadsTheAmountAndSessionsAsTheBoxes();
    void amountThatIsNoNumberIsNamed_data();
    void amountThatIsNoNumberIsNamed();
    void twoPrintsLeaveOneRowAndTheWindowWorks();
    void printBeforeAnyChoice();
    void refusedStorePrintsNothing_data();
    void refusedStorePrintsNothing();
    void missingTemplateIsReported();
    void certificatePage();
    void windowPicture();
    void closingTheCertificateClosesItsDialogs();

private:
    // Folder for the PDF that certificatePage makes; QTemporaryDir removes it when the test object
    // is destroyed.
    QTemporaryDir m_pdf;
};

void BimTakmiliTest::initTestCase()
{
    // The report template frm_bim_takmili.rpt is found under the program folder, here the source
    // tree's resources.
    platform::setProgramFolder(QStringLiteral(CLINIC_SOURCE_DIR "/resources"));
}

void BimTakmiliTest::init()
{
    // Shown messages and report runs are recorded across tests, so both are cleared before each
    // one.
    Messages::reset();
    ReportControl::clearRuns();
}

void BimTakmiliTest::cleanup()
{
    // Unloads all three windows so the next test loads them fresh, with empty boxes.
    registry_test::unloadAll<moraje4rep, srchfnsik4rep, bim_takmili>();
    // missingTemplateIsReported points the program folder elsewhere, so both folders are put back
    // after every test.
    ReportControl::setTestPdfFolder(QString());
    platform::setProgramFolder(QStringLiteral(CLINIC_SOURCE_DIR "/resources"));
}

// --- finding the patient ------------------------------------------------------------------------

void BimTakmiliTest::loadEmptiesTheWorkTable()
{
    TestDatabase db;
    {
        // The connection is scoped so it goes away before the window opens.
        clinic::Connection c;
        // A row of an earlier print must be gone once the window has loaded.
        c.exec(QStringLiteral("INSERT INTO rep_takmili (namfam) VALUES ('an earlier print')"));
    }
    auto* w = openCertificate();
    QCOMPARE(workRows(), 0);
    QVERIFY(w->dbs);
    QCOMPARE(w->windowTitle(), QStringLiteral(" "));
    QVERIFY(Messages::shown().isEmpty());
}

void BimTakmiliTest::insuredNumberShowsThePatient_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("as stored") << QStringLiteral("B-100");
    // Leading and trailing blanks and lower case still find B-100.
    QTest::newRow("blanks and case") << QStringLiteral("  b-100 ");
}

void BimTakmiliTest::insuredNumberShowsThePatient()
{
    QFETCH(QString, typed);
    TestDatabase db;
    clinic::Connection c;
    Clinic k(c);
    auto* w = openCertificate();
    lookUpBooklet(w, typed);
    QCOMPARE(w->bimcode->text(), QString::number(k.ali));
    QCOMPARE(w->text8->text(), QStringLiteral("101"));
    // Text9 shows name, two blanks, then family.
    QCOMPARE(w->Text9->text(), QStringLiteral("علي  رضايي"));
    QCOMPARE(w->Text10->text(), QStringLiteral("B-100"));
    QCOMPARE(w->jns->text(), kMr);
    QCOMPARE(w->sk->key(), k.ali);
}

void BimTakmiliTest::unknownInsuredNumberChangesNothing()
{
    TestDatabase db;
    clinic::Connection c;
    Clinic k(c);
    auto* w = openCertificate();
    lookUpBooklet(w, QStringLiteral("B-100"));
    // A booklet that matches nobody leaves Ali in every box and shows no message.
    lookUpBooklet(w, QStringLiteral("B-999"));
    QCOMPARE(w->bimcode->text(), QString::number(k.ali));
    QCOMPARE(w->text8->text(), QStringLiteral("101"));
    QCOMPARE(w->Text9->text(), QStringLiteral("علي  رضايي"));
    QCOMPARE(w->jns->text(), kMr);
    QVERIFY(Messages::shown().isEmpty());
}

void BimTakmiliTest::leavingAnEmptyInsuredNumberFindsAnEmptyBooklet()
{
    TestDatabase db;
    clinic::Connection c;
    Clinic k(c);
    auto* w = openCertificate();
    // Focus changes need the window active, so the test waits for it first.
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->Text5->setFocus();
    QTRY_VERIFY(w->Text5->hasFocus());
    // Leaving an empty Text5 runs the lookup for an empty booklet, which finds patient 103 with
    // s_bimcode ''; QTRY waits for the focus change to be handled.
    w->Textbox1->setFocus();  // moving on
    QTRY_COMPARE(w->bimcode->text(), QString::number(k.noBooklet));
    QCOMPARE(w->text8->text(), QStringLiteral("103"));
    QCOMPARE(w->Text9->text(), QStringLiteral("حسن  بي دفترچه"));
}

void BimTakmiliTest::fileNumberShowsThePatient()
{
    TestDatabase db;
    clinic::Connection c;
    Clinic k(c);
    auto* w = openCertificate();
    // Text typed in Text5 before a file lookup must stay as it was.
    typeText(w->Text5, QStringLiteral("typed before"));
    lookUpFile(w, QStringLiteral("۱۰۲"));  // Persian digits count as digits
    QCOMPARE(w->bimcode->text(), QString::number(k.maryam));
    QCOMPARE(w->Text9->text(), QStringLiteral("مريم  کريمي"));
    QCOMPARE(w->Text10->text(), QStringLiteral("B-200"));
    QCOMPARE(w->Text5->text(), QStringLiteral("typed before"));
    // An unknown file number changes nothing.
    lookUpFile(w, QStringLiteral("999"));
    QCOMPARE(w->bimcode->text(), QString::number(k.maryam));
    QCOMPARE(w->Text9->text(), QStringLiteral("مريم  کريمي"));
}

void BimTakmiliTest::womanAndMissingSex()
{
    TestDatabase db;
    clinic::Connection c;
    Clinic k(c);
    auto* w = openCertificate();
    lookUpFile(w, QStringLiteral("102"));
    // Maryam has s_sex 0.
    QCOMPARE(w->jns->text(), kMrs);
    lookUpFile(w, QStringLiteral("103"));
    // Patient 103 has no s_sex and still gets kMr.
    QCOMPARE(w->jns->text(), kMr);
}

// --- the visit picker -------------------------------------------------------------------------------

void BimTakmiliTest::pickerListsThePatientsPrescriptions()
{
    TestDatabase db;
    clinic::Connection c;
    Clinic k(c);
    auto* w = openCertificate();
    lookUpBooklet(w, QStringLiteral("B-100"));
    w->Command3->click();
    QVERIFY(Forms::isLoaded<moraje4rep>());
    auto* picker = Forms::get<moraje4rep>();
    QVERIFY(picker->isVisible());
    QCOMPARE(picker->windowTitle(), QStringLiteral(" "));
    platform::FlexGrid* g = picker->MSHFlexGrid1;
    // The grid has 200 rows whatever the count of prescriptions, here three.
    QCOMPARE(g->Rows(), 200);
    QCOMPARE(g->Cols(), 4);
    QCOMPARE(g->FixedRows(), 1);
    QCOMPARE(g->FixedCols(), 1);
    QCOMPARE(column(g, 0, 0), QStringList());
    QCOMPARE(g->TextMatrix(0, 0), QStringLiteral("رديف "));
    QCOMPARE(g->TextMatrix(0, 1), QStringLiteral("تاريخ مراجعه"));
    QCOMPARE(g->TextMatrix(0, 2), QStringLiteral("تاريخ پايان مراجعه"));
    QCOMPARE(g->TextMatrix(0, 3), QStringLiteral("کد خدمت"));
    QCOMPARE(g->ColWidth(0), 400);
    QCOMPARE(g->ColWidth(1), 1500);
    QCOMPARE(g->ColWidth(2), 1500);
    // Column 3 holds the prescription id that a pick reads, at width 10.
    QCOMPARE(g->ColWidth(3), 10);
    // The row number is written only beside a listed prescription, so row 4 is empty.
    QCOMPARE(column(g, 0, 4), (QStringList{"1", "2", "3", ""}));
    // p3 has no kh_date, so its first date cell is empty while its end date is filled.
    QCOMPARE(column(g, 1, 3), (QStringList{"03/01/05", "03/02/01", ""}));
    QCOMPARE(column(g, 2, 3), (QStringList{"03/01/20", "03/02/15", "03/03/10"}));
    QCOMPARE(column(g, 3, 3),
             (QStringList{QString::number(k.p1), QString::number(k.p2), QString::number(k.p3)}));
}

void BimTakmiliTest::secondOfThreeFillsTheCertificate()
{
    TestDatabase db;
    clinic::Connection c;
    Clinic k(c);
    auto* w = openCertificate();
    lookUpBooklet(w, QStringLiteral("B-100"));
    // Rows follow p1, p2, p3, so row 2 is p2.
    pickVisit(w, 2);
    QCOMPARE(w->khdmt->text(), QString::number(k.p2));
    QCOMPARE(w->rsn->key(), k.p2);
    QCOMPARE(w->Text2->text(), QStringLiteral("گردن درد"));
    QCOMPARE(w->Text3->text(), QStringLiteral("3"));
    QCOMPARE(w->Text1->text(), QStringLiteral("گردن و بازو"));
    // Only list 1 services are named, each ending with a newline; p2's 913 in list 2 is left out.
    QCOMPARE(w->Text7->toPlainText(), QStringLiteral("تحريک الکتريکي عصب از راه پوست\nليزر کم توان\n"));
    // 2 × 100 × 2 × 3 − 2 × 60 × 2 × 3
    QCOMPARE(w->Text4->text(), QStringLiteral("480"));
    for (QLineEdit* box : {w->MaskEdBox1, w->MaskEdBox3})
        QCOMPARE(box->text(), QStringLiteral("03/02/01"));
    for (QLineEdit* box : {w->MaskEdBox2, w->MaskEdBox4})
        QCOMPARE(box->text(), QStringLiteral("03/02/15"));
    // The picker closes after a pick.
    Forms::destroyPending();
    QVERIFY(!Forms::isLoaded<moraje4rep>());
}

void BimTakmiliTest::receivedAmountAndMissingFirstDate()
{
    TestDatabase db;
    clinic::Connection c;
    Clinic k(c);
    auto* w = openCertificate();
    lookUpBooklet(w, QStringLiteral("B-100"));
    pickVisit(w, 2);
    // A second pick replaces the first: p3's received 350 replaces the computed 480, and its
    // missing first date empties both first-date boxes.
    pickVisit(w, 3);
    QCOMPARE(w->Text4->text(), QStringLiteral("350"));
    QCOMPARE(w->Text2->text(), QStringLiteral("آرتروز زانو"));
    QCOMPARE(w->Text1->text(), QStringLiteral("زانو"));
    QCOMPARE(w->MaskEdBox1->text(), QString());
    QCOMPARE(w->MaskEdBox3->text(), QString());
    QCOMPARE(w->MaskEdBox2->text(), QStringLiteral("03/03/10"));
    QCOMPARE(w->MaskEdBox4->text(), QStringLiteral("03/03/10"));
}

void BimTakmiliTest::patientWithoutInsurerGivesZero()
{
    TestDatabase db;
    clinic::Connection c;
    Clinic k(c);
    auto* w = openCertificate();
    lookUpFile(w, QStringLiteral("102"));
    pickVisit(w, 1);
    QCOMPARE(w->khdmt->text(), QString::number(k.m1));
    // Maryam has no insurer row, so the amount is 0 though m1 has sessions and a K count.
    QCOMPARE(w->Text4->text(), QStringLiteral("0"));
    // Rates missing on an insurer that is there: 0 as well.
    c.exec(QStringLiteral("UPDATE bime SET mab_khosoosi = NULL, mab_dolati = NULL WHERE bim_code = 500"));
    // After the update, p2, which gave 480 in secondOfThreeFillsTheCertificate, gives 0.
    lookUpFile(w, QStringLiteral("101"));
    pickVisit(w, 2);
    QCOMPARE(w->Text4->text(), QStringLiteral("0"));
}

void BimTakmiliTest::twoPicksKeepOnlyTheSecondsServices()
{
    TestDatabase db;
    clinic::Connection c;
    Clinic k(c);
    auto* w = openCertificate();
    lookUpBooklet(w, QStringLiteral("B-100"));
    pickVisit(w, 1);
    // p1's two services, 901 and 903, each on its own line.
    QCOMPARE(w->Text7->toPlainText(), QStringLiteral("کيسه گرم\nاولتراسوند\n"));
    QCOMPARE(w->Text1->text(), QStringLiteral("کمر"));
    QCOMPARE(w->Text4->text(), QStringLiteral("1200"));  // 3 × (100 − 60) × 1 × 10
    // The second pick replaces Text7's list instead of adding to it.
    pickVisit(w, 2);
    QCOMPARE(w->Text7->toPlainText(), QStringLiteral("تحريک الکتريکي عصب از راه پوست\nليزر کم توان\n"));
    QCOMPARE(w->Text1->text(), QStringLiteral("گردن و بازو"));
}

void BimTakmiliTest::changedPatientGetsHisOwnList()
{
    TestDatabase db;
    clinic::Connection c;
    Clinic k(c);
    auto* w = openCertificate();
    lookUpBooklet(w, QStringLiteral("B-100"));
    w->Command3->click();
    auto* picker = Forms::get<moraje4rep>();
    // Row 3 column 3 holds p3 while Ali is the patient.
    QCOMPARE(picker->MSHFlexGrid1->TextMatrix(3, 3), QString::number(k.p3));
    // The picker stays open while another patient is looked up.
    lookUpBooklet(w, QStringLiteral("B-200"));
    w->Command3->click();
    // The same picker object is reused and filled again for Maryam.
    QCOMPARE(Forms::get<moraje4rep>(), picker);
    // Rows past Maryam's one prescription lose Ali's ids, and their row numbers too.
    QCOMPARE(column(picker->MSHFlexGrid1, 3, 2), (QStringList{QString::number(k.m1), QString()}));
    QCOMPARE(column(picker->MSHFlexGrid1, 0, 2), (QStringList{QStringLiteral("1"), QString()}));
    doubleClick(picker->MSHFlexGrid1, 1);
    QCOMPARE(w->khdmt->text(), QString::number(k.m1));
    QCOMPARE(w->Text9->text(), QStringLiteral("مريم  کريمي"));
    QCOMPARE(w->Text7->toPlainText(), QStringLiteral("ورزش درماني\n"));
}

void BimTakmiliTest::quickAccessWithAnUnknownBookletKeepsThePatient()
{
    TestDatabase db;
    clinic::Connection c;
    Clinic k(c);
    // As the quick-access window drives it: show, write Text5, Enter, then the picker.
    auto* w = Forms::show<bim_takmili>();
    // Calls the handlers directly as the quick-access window does; 13 is the Enter key code that
    // Text5_KeyPress reacts to.
    w->Text5->setText(QStringLiteral("B-100"));
    w->Text5_KeyPress(13);
    w->Command3_Click();
    QCOMPARE(Forms::get<moraje4rep>()->MSHFlexGrid1->TextMatrix(1, 3), QString::number(k.p1));
    // The picker is unloaded and destroyed so the next Command3_Click loads it again.
    Forms::unload<moraje4rep>();
    Forms::destroyPending();

    w->Text5->setText(QStringLiteral("no such booklet"));
    w->Text5_KeyPress(13);
    // A booklet that matches nobody keeps Ali, and the picker still lists his three prescriptions
    // in order.
    w->Command3_Click();
    QCOMPARE(w->bimcode->text(), QString::number(k.ali));
    QCOMPARE(w->Text9->text(), QStringLiteral("علي  رضايي"));
    QCOMPARE(column(Forms::get<moraje4rep>()->MSHFlexGrid1, 3, 3),
             (QStringList{QString::number(k.p1), QString::number(k.p2), QString::number(k.p3)}));
    // Other keys pass without a lookup.
    w->Text5->setText(QStringLiteral("B-200"));
    // 65 is a key other than Enter, so B-200 is not looked up.
    w->Text5_KeyPress(65);
    QCOMPARE(w->bimcode->text(), QString::number(k.ali));
}

void BimTakmiliTest::pickerGrowsPastItsRows()
{
    TestDatabase db;
    clinic::Connection c;
    Clinic k(c);
    const int many = 205;
    qint64 last = 0;
    {
        // One transaction for the 205 inserts.
        clinic::Transaction t(c);
        for (int i = 0; i < many; ++i)
            last = insert(c, QStringLiteral("khadamat"),
                          {{QStringLiteral("bimar_code"), k.maryam},
                           {QStringLiteral("kh_date"), QStringLiteral("02/%1/01").arg(i % 12 + 1, 2, 10, QLatin1Char('0'))},
                           {QStringLiteral("kh_end_date"), QStringLiteral("02/12/%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'))}});
        t.commit();
    }
    auto* w = openCertificate();
    lookUpFile(w, QStringLiteral("102"));
    w->Command3->click();
    platform::FlexGrid* g = Forms::get<moraje4rep>()->MSHFlexGrid1;
    // 1 + 1 + 205 = 207.
    QCOMPARE(g->Rows(), many + 2);  // the header, m1 and the 205 added
    // Row numbers go on past 200: the last row is 206.
    QCOMPARE(g->TextMatrix(many + 1, 0), QString::number(many + 1));
    QCOMPARE(g->TextMatrix(many + 1, 3), QString::number(last));
    // Row 206 is far below the visible area; doubleClick scrolls to it first.
    doubleClick(g, many + 1);
    QCOMPARE(w->khdmt->text(), QString::number(last));
    // A later patient with few prescriptions gets the usual 200 rows, none left over.
    lookUpFile(w, QStringLiteral("101"));
    w->Command3->click();
    g = Forms::get<moraje4rep>()->MSHFlexGrid1;
    // The grid shrinks back to 200, and row 4 is empty, so no id of Maryam's is left behind.
    QCOMPARE(g->Rows(), 200);
    QCOMPARE(g->TextMatrix(4, 3), QString());
}

void BimTakmiliTest::rowWithoutPrescriptionOnlyWritesItsDates()
{
    TestDatabase db;
    clinic::Connection c;
    Clinic k(c);
    auto* w = openCertificate();
    lookUpBooklet(w, QStringLiteral("B-100"));
    pickVisit(w, 2);
    Forms::destroyPending();
    w->Command3->click();
    auto* picker = Forms::get<moraje4rep>();
    // Row 5 lies past Ali's three prescriptions and has no id; the row is chosen and the handler
    // called directly.
    picker->MSHFlexGrid1->setRow(5);
    picker->MSHFlexGrid1_DblClick();
    // Only the date boxes are written, empty here, while khdmt, Text4 and Text1 keep p2's values.
    for (QLineEdit* box : {w->MaskEdBox1, w->MaskEdBox2, w->MaskEdBox3, w->MaskEdBox4})
        QCOMPARE(box->text(), QString());
    QCOMPARE(w->khdmt->text(), QString::number(k.p2));
    QCOMPARE(w->Text4->text(), QStringLiteral("480"));
    QCOMPARE(w->Text1->text(), QStringLiteral("گردن و بازو"));
    // The picker closes after this pick too.
    Forms::destroyPending();
    QVERIFY(!Forms::isLoaded<moraje4rep>());
}

void BimTakmiliTest::headerDoubleClickPicksNothing()
{
    TestDatabase db;
    clinic::Connection c;
    Clinic k(c);
    auto* w = openCertificate();
    lookUpBooklet(w, QStringLiteral("B-100"));
    w->Command3->click();
    auto* picker = Forms::get<moraje4rep>();
    QVERIFY(QTest::qWaitForWindowExposed(picker));
    // Double-clicking the header row writes nothing and leaves the picker open.
    doubleClick(picker->MSHFlexGrid1, 0);
    QCOMPARE(w->MaskEdBox1->text(), QString());
    QCOMPARE(w->khdmt->text(), QString());
    QVERIFY(Forms::isLoaded<moraje4rep>());
}

void BimTakmiliTest::patientWithoutPrescriptionsGivesTheHeaderOnly()
{
    TestDatabase db;
    clinic::Connection c;
    Clinic k(c);
    auto* w = openCertificate();
    lookUpFile(w, QStringLiteral("103"));
    w->Command3->click();
    platform::FlexGrid* g = Forms::get<moraje4rep>()->MSHFlexGrid1;
    QCOMPARE(g->TextMatrix(0, 1), QStringLiteral("تاريخ مراجعه"));
    // Patient 103 has no prescriptions, so the rows below the header are empty and no message is
    // shown.
    QCOMPARE(column(g, 3, 3), (QStringList{QString(), QString(), QString()}));
    QVERIFY(Messages::shown().isEmpty());
}

// --- the print ---------------------------------------------------------------------------------------

void BimTakmiliTest::printStoresTheBoxesAsTheyStand()
{
    TestDatabase db;
    clinic::Connection c;
    Clinic k(c);
    auto* w = openCertificate();
    lookUpBooklet(w, QStringLiteral("B-100"));
    pickVisit(w, 2);
    typeText(w->Textbox1, QStringLiteral("بيمه دانا"));
    // The proposals are the user's to correct.
    registry_test::retype(w->Text4, QStringLiteral("۵۰۰۰۰۰"));
    registry_test::retype(w->MaskEdBox4, QStringLiteral("03/02/16"));
    // Appending to the proposed list; the stored text has \r\n line breaks.
    w->Text7->setPlainText(w->Text7->toPlainText() + QStringLiteral("ماساژ"));
    w->Command1->click();
    QCOMPARE(workRows(), 1);
    QCOMPARE(stored(QStringLiteral("bim_name")), QStringLiteral("بيمه دانا"));
    QCOMPARE(stored(QStringLiteral("namfam")), QStringLiteral("علي  رضايي"));
    QCOMPARE(stored(QStringLiteral("dalil")), QStringLiteral("گردن درد"));
    QCOMPARE(scalar(QStringLiteral("SELECT jalase FROM rep_takmili")).toDouble(), 3.0);
    QCOMPARE(stored(QStringLiteral("az")), QStringLiteral("03/02/01"));
    QCOMPARE(stored(QStringLiteral("ta")), QStringLiteral("03/02/16"));
    QCOMPARE(stored(QStringLiteral("ozv")), QStringLiteral("گردن و بازو"));
    QCOMPARE(stored(QStringLiteral("abzar")),
             QStringLiteral("تحريک الکتريکي عصب از راه پوست\r\nليزر کم توان\r\nماساژ"));
    QCOMPARE(stored(QStringLiteral("mab")), QStringLiteral("500000"));
    QCOMPARE(stored(QStringLiteral("jens")), kMr);
    // mab_horoof is the amount in words, two blanks and the rial word.
    QCOMPARE(stored(QStringLiteral("mab_horoof")), AmountInWords(500000) + QStringLiteral("  ريال"));
    const auto runs = ReportControl::runs();
    QCOMPARE(runs.size(), 1);
    QVERIFY(runs.first().ok);
    // The window runs the report from the template found under the program folder.
    QCOMPARE(runs.first().templateFile, ReportControl::templatePath(QStringLiteral("frm_bim_takmili.rpt")));
    QVERIFY(!runs.first().preview);  // the window sets nothing but the file and the run
    // The window stays open and keeps its texts.
    QVERIFY(w->isVisible());
    QCOMPARE(w->Textbox1->text(), QStringLiteral("بيمه دانا"));
    QCOMPARE(w->Text4->text(), QStringLiteral("500000"));
}

void BimTakmiliTest::printReadsTheAmountAndSessionsAsTheBoxes_data()
{
    using text_arrival::Way;
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<double>("meant");
    QTest::addColumn<QString>("sessions");
    QTest::addColumn<double>("sessionsMeant");
    // Each row gives the way text arrives, the amount text and its value, then the sessions text
    // and its value.
    QTest::newRow("typed, grouped by commas") << int(Way::Typed) << "1,260,000" << 1260000.0 << "10" << 10.0;
    QTest::newRow("pasted, grouped by commas") << int(Way::CtrlV) << "1,260,000" << 1260000.0 << "10" << 10.0;
    QTest::newRow("typed, Persian digits and the rial") << int(Way::Typed) << "۱,۲۶۰,۰۰۰ ريال" << 1260000.0
                                                        << "۶ جلسه" << 6.0;
    QTest::newRow("pasted, Persian separator, marks around")
        << int(Way::CtrlV) << "\u200F۱٬۲۶۰٬۰۰۰\u200E" << 1260000.0 << "\u200F۱۲" << 12.0;
    // A rial word glued to the digits still reads as 1260000.
    QTest::newRow("typed, the rial glued") << int(Way::Typed) << "1,260,000ریال" << 1260000.0 << "10" << 10.0;
}

// An amount typed that reads as no amount ("۱۲۶ هزار", "۱۵۰ ت") is never printed as another
// amount: the print names the box and writes nothing.
void BimTakmiliTest::amountThatIsNoNumberIsNamed_data()
{
    QTest::addColumn<QString>("amount");
    QTest::newRow("thousands") << "۱۲۶ هزار";
    QTest::newRow("tomans, short") << "۱۵۰ ت";
    // Blanks between digit groups are not read as one number.
    QTest::newRow("groups parted by blanks") << "1 260 000";
}

void BimTakmiliTest::amountThatIsNoNumberIsNamed()
{
    QFETCH(QString, amount);
    TestDatabase db;
    clinic::Connection c;
    Clinic k(c);
    auto* w = openCertificate();
    lookUpBooklet(w, QStringLiteral("B-100"));
    pickVisit(w, 2);
    w->Text4->clear();
    text_arrival::arrive(w->Text4, text_arrival::Way::Typed, amount);
    // Cleared after the typing, so only the print's own message is counted.
    Messages::reset();
    w->Command1->setFocus(Qt::TabFocusReason);
    // Space on the focused button clicks it through the key path a user takes.
    QTest::keyClick(w->Command1, Qt::Key_Space);
    QCOMPARE(Messages::shown(), QStringList{QStringLiteral("مبلغ دريافتي بدرستي وارد نشده است")});
    // Neither a row nor a report run is made.
    QCOMPARE(workRows(), 0);
    QCOMPARE(ReportControl::runs().size(), 0);
}

// The amount in words and the sessions are the numbers the boxes hold, however their text came:
// "1,260,000" is one million two hundred sixty thousand rials, the text printed as it stands.
void BimTakmiliTest::printReadsTheAmountAndSessionsAsTheBoxes()
{
    QFETCH(int, way);
    QFETCH(QString, amount);
    QFETCH(double, meant);
    QFETCH(QString, sessions);
    QFETCH(double, sessionsMeant);
    TestDatabase db;
    clinic::Connection c;
    Clinic k(c);
    auto* w = openCertificate();
    lookUpBooklet(w, QStringLiteral("B-100"));
    pickVisit(w, 2);
    // The amount box and the sessions box get their texts the same way.
    for (auto [box, text] : {std::pair{w->Text4, amount}, std::pair{w->Text3, sessions}}) {
        box->clear();
        text_arrival::arrive(box, text_arrival::Way(way), text);
    }
    w->Command1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->Command1, Qt::Key_Space);
    QCOMPARE(workRows(), 1);
    // mab keeps the box's text as it stands, while mab_horoof and jalase use the numbers read from
    // it.
    QCOMPARE(stored(QStringLiteral("mab")), w->Text4->text());
    QCOMPARE(stored(QStringLiteral("mab_horoof")), AmountInWords(meant) + QStringLiteral("  ريال"));
    QCOMPARE(scalar(QStringLiteral("SELECT jalase FROM rep_takmili")).toDouble(), sessionsMeant);
    // For 1260000 the words are also checked as a literal, not only against AmountInWords itself.
    if (meant == 1260000.0)
        QCOMPARE(stored(QStringLiteral("mab_horoof")),
                 QStringLiteral(" يك ميليون و دويست و شصت هزار  ريال"));
}

void BimTakmiliTest::twoPrintsLeaveOneRowAndTheWindowWorks()
{
    TestDatabase db;
    clinic::Connection c;
    Clinic k(c);
    auto* w = openCertificate();
    typeText(w->Textbox1, QStringLiteral("بيمه دانا"));
    lookUpBooklet(w, QStringLiteral("B-100"));
    pickVisit(w, 2);
    w->Command1->click();
    QCOMPARE(workRows(), 1);
    // After a print the lookups, picks and prints go on working.
    lookUpFile(w, QStringLiteral("102"));
    QCOMPARE(w->Text9->text(), QStringLiteral("مريم  کريمي"));
    pickVisit(w, 1);
    QCOMPARE(w->khdmt->text(), QString::number(k.m1));
    w->Command1->click();
    // The second print replaces the first row instead of adding one.
    QCOMPARE(workRows(), 1);
    QCOMPARE(stored(QStringLiteral("namfam")), QStringLiteral("مريم  کريمي"));
    QCOMPARE(stored(QStringLiteral("jens")), kMrs);
    QCOMPARE(stored(QStringLiteral("bim_name")), QStringLiteral("بيمه دانا"));
    const auto runs = ReportControl::runs();
    QCOMPARE(runs.size(), 2);
    QVERIFY(runs.at(1).ok);
    // The second run's text holds Maryam's name and none of Ali's family name.
    QVERIFY(runs.at(1).text.contains(QStringLiteral("مريم")));
    QVERIFY(!runs.at(1).text.contains(QStringLiteral("رضايي")));
    QVERIFY(Messages::shown().isEmpty());
}

void BimTakmiliTest::printBeforeAnyChoice()
{
    TestDatabase db;
    auto* w = openCertificate();
    typeText(w->Textbox1, QStringLiteral("بيمه ما"));
    // With nothing looked up the print still stores one row: empty fields, jalase 0, and the words
    // for 0.
    w->Command1->click();
    QCOMPARE(workRows(), 1);
    QCOMPARE(stored(QStringLiteral("bim_name")), QStringLiteral("بيمه ما"));
    for (const char* field : {"namfam", "dalil", "az", "ta", "ozv", "abzar", "mab", "jens"})
        QCOMPARE(stored(QLatin1String(field)), QString());
    QCOMPARE(scalar(QStringLiteral("SELECT jalase FROM rep_takmili")).toDouble(), 0.0);
    QCOMPARE(stored(QStringLiteral("mab_horoof")), AmountInWords(0) + QStringLiteral("  ريال"));
    QCOMPARE(ReportControl::runs().size(), 1);
}

void BimTakmiliTest::refusedStorePrintsNothing_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("emptying refused") << QStringLiteral("BEFORE DELETE");
    QTest::newRow("adding refused") << QStringLiteral("BEFORE INSERT");
}

void BimTakmiliTest::refusedStorePrintsNothing()
{
    QFETCH(QString, trigger);
    TestDatabase db;
    clinic::Connection c;
    Clinic k(c);
    auto* w = openCertificate();
    lookUpBooklet(w, QStringLiteral("B-100"));
    pickVisit(w, 1);
    w->Command1->click();
    QCOMPARE(ReportControl::runs().size(), 1);
    // The SQLite trigger makes each DELETE or each INSERT on rep_takmili fail, according to the
    // data row.
    c.exec(QStringLiteral("CREATE TRIGGER refuse %1 ON rep_takmili BEGIN SELECT RAISE(ABORT, 'refused'); END")
               .arg(trigger));
    pickVisit(w, 2);
    w->Command1->click();
    QCOMPARE(Messages::shown().size(), 1);
    // The one message begins with the handler's name, Command1_Click.
    QVERIFY(Messages::shown().first().startsWith(QStringLiteral("Command1_Click")));
    // The first certificate stays as it was and is not printed again.
    QCOMPARE(ReportControl::runs().size(), 1);
    // In both cases the row of the first print, with p1's diagnosis, remains.
    QCOMPARE(workRows(), 1);
    QCOMPARE(stored(QStringLiteral("dalil")), QStringLiteral("کمردرد"));
    // The window is still usable.
    c.exec(QStringLiteral("DROP TRIGGER refuse"));
    // With the trigger gone, the same window prints p2 without a new pick.
    w->Command1->click();
    QCOMPARE(ReportControl::runs().size(), 2);
    QCOMPARE(stored(QStringLiteral("dalil")), QStringLiteral("گردن درد"));
}

void BimTakmiliTest::missingTemplateIsReported()
{
    TestDatabase db;
    QTemporaryDir empty;
    // An empty folder has no report template.
    platform::setProgramFolder(empty.path());
    auto* w = openCertificate();
    w->Command1->click();
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY(Messages::shown().first().contains(QStringLiteral("frm_bim_takmili.rpt")));
    QVERIFY(w->isVisible());
    // The row is still written although nothing is printed.
    QCOMPARE(workRows(), 1);
}

// The printed certificate: honorific and name, diagnosis, regions, services one per line and
// the amount in digits and words. CLINIC_KEEP_PDF=folder keeps the PDF to look at.
void BimTakmiliTest::certificatePage()
{
    TestDatabase db;
    clinic::Connection c;
    Clinic k(c);
    // PDFs of this test go to the temporary folder m_pdf.
    ReportControl::setTestPdfFolder(m_pdf.path());
    auto* w = openCertificate();
    lookUpFile(w, QStringLiteral("102"));
    pickVisit(w, 1);
    // A second service for m1, added after the first pick; picking again shows it, so services are
    // read at each pick.
    c.exec(QStringLiteral("INSERT INTO list_of_khadamat (khautocode, kh_int_code, k_of_this) VALUES (?, '901', 1)"),
           {k.m1});
    pickVisit(w, 1);
    registry_test::retype(w->Text4, QStringLiteral("1250000"));
    typeText(w->Textbox1, QStringLiteral("بيمه تکميلي دانا"));
    w->Command1->click();
    const auto runs = ReportControl::runs();
    QCOMPARE(runs.size(), 1);
    const ReportControl::Run& run = runs.first();
    QVERIFY2(run.ok, qPrintable(run.error));
    for (const QString& text :
         {QStringLiteral("سرکار خانم مريم کريمي"), QStringLiteral("آرتروز زانو"), QStringLiteral("زانو"),
          QStringLiteral("ورزش درماني"), QStringLiteral("کيسه گرم"), QStringLiteral("1250000"),
          AmountInWords(1250000), QStringLiteral("بيمه تکميلي دانا"), QStringLiteral("03/04/01"),
          QStringLiteral("03/04/09")})
        QVERIFY2(run.text.contains(text), qPrintable(text + QStringLiteral(" in ") + run.text));
    // Services one per line.
    QVERIFY(run.html.contains(QStringLiteral("ورزش درماني<br/>کيسه گرم")));
    QCOMPARE(run.pageSize, QPageSize::A5);
    QFile pdf(run.pdf);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // A single /MediaBox means a single page.
    QCOMPARE(bytes.count("/MediaBox"), 1);  // one A5 page
    // The page box width in points begins with 420.
    QVERIFY(bytes.contains("/MediaBox [0 0 420."));
    if (const QString keep = qEnvironmentVariable("CLINIC_KEEP_PDF"); !keep.isEmpty()) {
        // The old file is removed first, since QFile::copy does not overwrite an existing file.
        QFile::remove(QDir(keep).filePath(QStringLiteral("certificate.pdf")));
        QVERIFY(QFile::copy(run.pdf, QDir(keep).filePath(QStringLiteral("certificate.pdf"))));
    }
}

// CLINIC_GRAB_DIR keeps a picture of the window with a certificate proposed.
void BimTakmiliTest::windowPicture()
{
    TestDatabase db;
    clinic::Connection c;
    Clinic k(c);
    platform::applyPersianLook(*qApp);
    auto* w = openCertificate();
    lookUpBooklet(w, QStringLiteral("B-100"));
    pickVisit(w, 2);
    typeText(w->Textbox1, QStringLiteral("بيمه دانا"));
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->layoutDirection(), Qt::RightToLeft);
    const QPixmap shot = w->grab();
    QVERIFY(!shot.isNull());
    // Pictures are saved only when the variable is set; the picker and the search window are
    // opened only in that case.
    if (const QString dir = qEnvironmentVariable("CLINIC_GRAB_DIR"); !dir.isEmpty()) {
        QVERIFY(shot.save(QDir(dir).filePath(QStringLiteral("bim_takmili.png"))));
        w->Command3->click();
        auto* picker = Forms::get<moraje4rep>();
        QVERIFY(QTest::qWaitForWindowExposed(picker));
        QVERIFY(picker->grab().save(QDir(dir).filePath(QStringLiteral("moraje4rep.png"))));
        w->Command2->click();
        auto* search = Forms::get<srchfnsik4rep>();
        QVERIFY(QTest::qWaitForWindowExposed(search));
        // One letter in the search box so its list shows some patients.
        typeText(search->Textbox1, QStringLiteral("ر"));
        QVERIFY(search->grab().save(QDir(dir).filePath(QStringLiteral("srchfnsik4rep.png"))));
    }
}

void BimTakmiliTest::closingTheCertificateClosesItsDialogs()
{
    TestDatabase db;
    auto* w = openCertificate();
    // Command2 opens srchfnsik4rep and Command3 opens moraje4rep, both without a patient.
    w->Command2->click();
    w->Command3->click();
    QVERIFY(Forms::isLoaded<srchfnsik4rep>());
    QVERIFY(Forms::isLoaded<moraje4rep>());
    // Unloading the certificate also unloads both dialogs once deferred deletions run.
    Forms::unload<bim_takmili>();
    Forms::destroyPending();
    QVERIFY(!Forms::isLoaded<srchfnsik4rep>());
    QVERIFY(!Forms::isLoaded<moraje4rep>());
    // The next opening loads afresh.
    QCOMPARE(Forms::show<bim_takmili>()->Text9->text(), QString());
}

// QTEST_MAIN makes the application object and runs each private slot as a test, with init and
// cleanup around each.
QTEST_MAIN(BimTakmiliTest)
#include "test_bim_takmili.moc"
