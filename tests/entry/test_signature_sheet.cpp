// The signature sheet: the row of rep_emza taken from the prescription window's controls,
// the template the paper size chooses, and the print from the window (Command10).

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

#include "entry/signature_sheet.h"
#include "entry_helpers.h"
#include "platform/flexgrid.h"
#include "platform/look.h"
#include "platform/maskedbox.h"
#include "platform/report_control.h"
#include "platform/xpcombo.h"
#include "test_database.h"

using namespace entry_test;
using platform::Messages;
using platform::ReportControl;

namespace {

// The region caption that regionsText writes as empty parentheses. Only this exact text counts;
// see the "other dashes kept" row.
const QString kUnused = QStringLiteral("------------");
// The message print is expected to show when the grid's first date is blank.
const QString kNoDate = QStringLiteral("هنوز هيچ تاريخي در ليست ثبت نشده است.");

// Builds n dates in year 03 at 28 days a month. For example, i = 1 gives "03/01/01", i = 28 gives
// "03/01/28" and i = 29 gives "03/02/01". Up to 28 dates, the list's last entry is distinct and
// easy to find in a row.
QStringList dates(int n)
{
    QStringList d;
    for (int i = 1; i <= n; ++i)
        d << QStringLiteral("03/%1/%2").arg((i - 1) / 28 + 1, 2, 10, QLatin1Char('0'))
                 .arg((i - 1) % 28 + 1, 2, 10, QLatin1Char('0'));
    return d;
}

// A full Source for the row tests. The booklet number has blanks around it to show trimming, the
// visit date still holds mask underscores, two of the four regions are used and there are seven
// visit dates.
signature_sheet::Source source()
{
    signature_sheet::Source s;
    s.clinicName = QStringLiteral("کلينيک نمونه");
    s.bookletNumber = QStringLiteral("  12345  ");
    s.familyName = QStringLiteral("رضايي");
    s.firstName = QStringLiteral("علي");
    s.address = QStringLiteral("تهران، خيابان آزادي");
    s.mobile = QStringLiteral("09121234567");
    s.landline = QStringLiteral("02166554433");
    s.physicianFamily = QStringLiteral("کريمي");
    s.physicianFirst = QStringLiteral("مهدي");
    s.visitDate = QStringLiteral("03/07/__");
    s.diagnosis = QStringLiteral("درد کمر");
    s.regionCount = QStringLiteral("2");
    s.regionLabels = {QStringLiteral("کمر"), QStringLiteral("زانو"), kUnused, kUnused};
    s.serviceSummary = QStringLiteral("  ,  TENS");
    s.visitDates = dates(7);
    return s;
}

// rep_emza's rows, each as its values in field order.
QList<QVariantList> sheetRows()
{
    clinic::Connection c;
    auto q = c.exec(QStringLiteral("SELECT * FROM rep_emza"));
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList r;
        // Values are taken by position. field() maps names through fields(), which only works
        // while the table's columns follow that order; tableOfAnotherLayoutIsReplaced checks this.
        for (int i = 0; i < q.record().count(); ++i)
            r << q.value(i);
        rows << r;
    }
    return rows;
}

// Returns "<no field>" for a name fields() lacks. A misspelt name then fails the comparison
// instead of matching an empty cell.
QString field(const QVariantList& row, const QString& name)
{
    const auto f = signature_sheet::fields();
    for (int i = 0; i < f.size(); ++i)
        if (f.at(i).name == name)
            return row.value(i).toString();
    return QStringLiteral("<no field>");
}

// The prescription window with a patient, physician, regions and visit dates typed in, as
// they stand before any save.
inp_khedmat* windowWithSheet(int visits)
{
    // Text7's surrounding blanks should vanish in bimcode. The empty Text39 landline should leave
    // a trailing blank in bim_addtelmob. Dates go in column 1 from row 1 on.
    auto* w = platform::Forms::get<inp_khedmat>();
    w->Text7->setText(QStringLiteral(" 777 "));
    w->Text2->setText(QStringLiteral("احمدي"));
    w->Text3->setText(QStringLiteral("مريم"));
    w->Text37->setText(QStringLiteral("کرج"));
    w->Text38->setText(QStringLiteral("0912"));
    w->Text39->setText(QString());
    w->Text10->setText(QStringLiteral("نوري"));
    w->Text11->setText(QStringLiteral("سارا"));
    w->XPCombo6->setText(QStringLiteral("آرتروز"));
    const QStringList d = dates(visits);
    for (int i = 0; i < d.size(); ++i)
        w->MSHFlexGrid1->setTextMatrix(i + 1, 1, d.at(i));
    return w;
}

}  // namespace

// Two groups of tests. The first calls the signature_sheet functions directly; the second drives
// the prescription window's Command10. init clears shown messages and recorded report runs, so
// each test sees only its own.
class SignatureSheetTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Rules without the window.
    void fieldsInOrder();
    void regions_data();
    void regions();
    void visitDates_data();
    void visitDates();
    void onlyTheBookletNumberIsTrimmed();
    void paperSize_data();
    void paperSize();
    void firstDate_data();
    void firstDate();
    void twoSheetsLeaveTheSecondRow();
    void tableOfAnotherLayoutIsReplaced();
    void noDateTouchesNothing();
    void tableThatCannotBeRebuiltStopsThePrint();

    // From the window.
    void printFromTheWindow_data();
    void printFromTheWindow();
    void unsavedPrescriptionPrintsAsItStands();
    void browsedPrescriptionCarriesItsServices();
    void clinicNameFromTheMainWindow();
    void missingTemplateKeepsTheWindow();
    void sheetOnAnA5Page();

private:
    // Folder for the PDF written in sheetOnAnA5Page. It lives for the whole test run.
    QTemporaryDir m_pdf;
};

void SignatureSheetTest::initTestCase()
{
    // The report templates are looked up under the program folder's reports directory;
    // printFromTheWindow checks that path.
    platform::setProgramFolder(QStringLiteral(CLINIC_SOURCE_DIR "/resources"));
}

void SignatureSheetTest::init()
{
    Messages::reset();
    ReportControl::clearRuns();
}

void SignatureSheetTest::cleanup()
{
    unloadWindow();
    ReportControl::setTestPdfFolder(QString());
    // Restored here because missingTemplateKeepsTheWindow points the program folder at an empty
    // directory.
    platform::setProgramFolder(QStringLiteral(CLINIC_SOURCE_DIR "/resources"));
}

// row() fills its values in this order. Index 8 is ted_ozvname, 9 is khadamat and 10..29 are
// dt1..dt20, which the other tests index into directly.
void SignatureSheetTest::fieldsInOrder()
{
    const auto f = signature_sheet::fields();
    QCOMPARE(f.size(), 30);
    QStringList names;
    QList<int> sizes;
    for (const auto& d : f) {
        QCOMPARE(d.type, clinic::FieldDef::Text);
        names << d.name;
        sizes << d.size;
    }
    QCOMPARE(names.mid(0, 10), (QStringList{"ostan", "co_name", "bimcode", "namfam", "bim_addtelmob",
                                            "pezeshk", "vizdate", "tashkhis", "ted_ozvname", "khadamat"}));
    QCOMPARE(sizes.mid(0, 10), (QList<int>{20, 35, 15, 41, 117, 36, 10, 50, 50, 255}));
    for (int i = 1; i <= 20; ++i) {
        QCOMPARE(names.at(9 + i), QStringLiteral("dt%1").arg(i));
        QCOMPARE(sizes.at(9 + i), 10);
    }
}

// The count is written as typed, followed by four bracketed labels, and an unused label gives
// "()". For example, "2" with {R1, R2, unused, unused} gives "2(R1)(R2)()()".
void SignatureSheetTest::regions_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two of four") << "2" << QStringList{"R1", "R2", kUnused, kUnused} << "2(R1)(R2)()()";
    QTest::newRow("none") << "0" << QStringList{kUnused, kUnused, kUnused, kUnused} << "0()()()()";
    QTest::newRow("all four") << "4" << QStringList{"a", "b", "c", "d"} << "4(a)(b)(c)(d)";
    // Only the exact mark counts as unused; other captions are written as they are.
    QTest::newRow("other dashes kept") << "1" << QStringList{"-----", kUnused + " ", "", kUnused}
                                       << "1(-----)(------------ )()()";
    QTest::newRow("count as typed") << " 2 " << QStringList{"R1", kUnused, "R3", kUnused} << " 2 (R1)()(R3)()";
}

void SignatureSheetTest::regions()
{
    QFETCH(QString, count);
    QFETCH(QStringList, labels);
    QFETCH(QString, expected);
    QCOMPARE(signature_sheet::regionsText(count, labels), expected);
    signature_sheet::Source s = source();
    s.regionCount = count;
    s.regionLabels = labels;
    // Index 8 of the row is ted_ozvname, so row() has to agree with regionsText.
    QCOMPARE(signature_sheet::row(s).at(8).toString(), expected);
}

// Missing dates are filled differently in the two halves. dt1..dt10 get an empty text and
// dt11..dt20 a single blank. With 7 dates that is 7 dates, then 3 empties, then 10 blanks.
void SignatureSheetTest::visitDates_data()
{
    QTest::addColumn<QStringList>("grid");
    QTest::addColumn<QStringList>("expected");  // dt1 .. dt20
    const QString b = QStringLiteral(" ");
    {
        QStringList e = dates(7);
        e << "" << "" << "";
        for (int i = 11; i <= 20; ++i)
            e << b;
        QTest::newRow("7 dates") << dates(7) << e;
    }
    {
        QStringList e = dates(12);
        for (int i = 13; i <= 20; ++i)
            e << b;
        QTest::newRow("12 dates") << dates(12) << e;
    }
    QTest::newRow("20 dates") << dates(20) << dates(20);
    // Twenty-five registered: the sheet has room for the first twenty.
    QTest::newRow("25 dates") << dates(25) << dates(20);
    {
        // Cells hold what the grid holds; blanks in the first ten stay, in the second ten
        // a blank-only cell becomes the single blank.
        QStringList grid = dates(20);
        // Index 4 is dt5, in the first ten, so its two blanks are kept as they are.
        grid[4] = QStringLiteral("  ");
        // Indexes 13 and 14 are dt14 and dt15. Blank-only or empty, both become the single blank.
        grid[13] = QStringLiteral("   ");
        grid[14] = QString();
        // Not blank-only, so the leading blank is kept.
        grid[15] = QStringLiteral(" 03/09/01");
        QStringList e = grid;
        e[13] = b;
        e[14] = b;
        QTest::newRow("blanks inside") << grid << e;
    }
}

void SignatureSheetTest::visitDates()
{
    QFETCH(QStringList, grid);
    QFETCH(QStringList, expected);
    signature_sheet::Source s = source();
    s.visitDates = grid;
    const QVariantList row = signature_sheet::row(s);
    // All 30 fields even when the grid holds fewer or more than twenty dates.
    QCOMPARE(row.size(), 30);
    QStringList got;
    for (int i = 10; i < 30; ++i)
        got << row.at(i).toString();
    QCOMPARE(got, expected);
}

void SignatureSheetTest::onlyTheBookletNumberIsTrimmed()
{
    signature_sheet::Source s = source();
    s.familyName = QStringLiteral(" رضايي ");
    s.address = QString();
    s.landline = QString();
    s.diagnosis = QString();
    s.serviceSummary = QString();
    const QVariantList r = signature_sheet::row(s);
    // ostan is expected even though the address is empty.
    QCOMPARE(r.at(0).toString(), QStringLiteral("تهران"));
    QCOMPARE(r.at(1).toString(), QStringLiteral("کلينيک نمونه"));
    QCOMPARE(r.at(2).toString(), QStringLiteral("12345"));
    // The family name keeps its own blanks and is joined to the first name with one blank.
    QCOMPARE(r.at(3).toString(), QStringLiteral(" رضايي  علي"));
    // Address, mobile, landline with their two blanks, empty parts included.
    QCOMPARE(r.at(4).toString(), QStringLiteral(" 09121234567 "));
    QCOMPARE(r.at(5).toString(), QStringLiteral("کريمي مهدي"));
    QCOMPARE(r.at(6).toString(), QStringLiteral("03/07/__"));
    QCOMPARE(r.at(7).toString(), QString());
    QCOMPARE(r.at(9).toString(), QString());
}

// Only the exact text "A5" picks the A5 template. Lower case, a trailing blank, an empty text or
// any other size all fall to A4.
void SignatureSheetTest::paperSize_data()
{
    QTest::addColumn<QString>("ppr");
    QTest::addColumn<QString>("name");
    QTest::newRow("A5") << "A5" << "rep_emzaa5.rpt";
    QTest::newRow("A4") << "A4" << "rep_emzaa4.rpt";
    QTest::newRow("a5") << "a5" << "rep_emzaa4.rpt";
    QTest::newRow("empty") << "" << "rep_emzaa4.rpt";
    QTest::newRow("A5 with a blank") << "A5 " << "rep_emzaa4.rpt";
    QTest::newRow("other") << "Letter" << "rep_emzaa4.rpt";
}

void SignatureSheetTest::paperSize()
{
    QFETCH(QString, ppr);
    QFETCH(QString, name);
    QCOMPARE(signature_sheet::templateName(ppr), name);
}

// Only the first cell counts. A blank-only first cell is no date, even when row 2 holds one.
void SignatureSheetTest::firstDate_data()
{
    QTest::addColumn<QStringList>("grid");
    QTest::addColumn<bool>("has");
    QTest::newRow("none") << QStringList{} << false;
    QTest::newRow("empty cell") << QStringList{""} << false;
    QTest::newRow("blanks") << QStringList{"   "} << false;
    QTest::newRow("only row 2") << QStringList{"", "03/01/01"} << false;
    QTest::newRow("a date") << QStringList{"03/01/01"} << true;
}

void SignatureSheetTest::firstDate()
{
    QFETCH(QStringList, grid);
    QFETCH(bool, has);
    signature_sheet::Source s = source();
    s.visitDates = grid;
    QCOMPARE(signature_sheet::hasFirstDate(s), has);
}

// a5 and a4 are the two report controls, and the paper size picks which one runs. Each print
// rebuilds rep_emza, so after two prints one row is left and it holds the second sheet. It has 12
// dates, so dt13 is the single blank.
void SignatureSheetTest::twoSheetsLeaveTheSecondRow()
{
    TestDatabase db;
    ReportControl a5, a4;
    signature_sheet::Source first = source();
    QVERIFY(signature_sheet::print(first, QStringLiteral("A5"), a5, a4));
    signature_sheet::Source second = source();
    second.familyName = QStringLiteral("دوم");
    second.visitDates = dates(12);
    QVERIFY(signature_sheet::print(second, QStringLiteral("A4"), a5, a4));
    const auto rows = sheetRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(field(rows.first(), "namfam"), QStringLiteral("دوم علي"));
    QCOMPARE(field(rows.first(), "dt12"), dates(12).last());
    QCOMPARE(field(rows.first(), "dt13"), QStringLiteral(" "));
    QCOMPARE(ReportControl::runs().size(), 2);
    QVERIFY(ReportControl::runs().at(1).text.contains(QStringLiteral("دوم علي")));
    QVERIFY(!ReportControl::runs().at(1).text.contains(QStringLiteral("رضايي")));
}

// An existing rep_emza with other columns and a row is dropped. create_rep_emza leaves the
// fields() layout with no rows.
void SignatureSheetTest::tableOfAnotherLayoutIsReplaced()
{
    TestDatabase db;
    {
        clinic::Connection c;
        c.exec(QStringLiteral("CREATE TABLE rep_emza (old TEXT)"));
        c.exec(QStringLiteral("INSERT INTO rep_emza VALUES ('x')"));
    }
    signature_sheet::create_rep_emza();
    clinic::Connection c;
    QStringList names;
    for (const auto& f : signature_sheet::fields())
        names << f.name;
    QCOMPARE(clinic::columnNames(c, QStringLiteral("rep_emza")), names);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM rep_emza")).toInt(), 0);
}

// The first print leaves a row. The second has a blank first cell, so print returns false, shows
// the no-date message once and runs no report. The earlier row is left as it was.
void SignatureSheetTest::noDateTouchesNothing()
{
    TestDatabase db;
    ReportControl a5, a4;
    QVERIFY(signature_sheet::print(source(), QStringLiteral("A5"), a5, a4));
    ReportControl::clearRuns();
    signature_sheet::Source s = source();
    s.familyName = QStringLiteral("بي تاريخ");
    s.visitDates = {QStringLiteral("  "), QStringLiteral("03/01/01")};
    QVERIFY(!signature_sheet::print(s, QStringLiteral("A5"), a5, a4));
    QCOMPARE(Messages::shown(), QStringList{kNoDate});
    QCOMPARE(ReportControl::runs().size(), 0);
    const auto rows = sheetRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(field(rows.first(), "namfam"), QStringLiteral("رضايي علي"));
}

// print returns false with a single message that starts with the handler name, and no report runs.
void SignatureSheetTest::tableThatCannotBeRebuiltStopsThePrint()
{
    TestDatabase db;
    {
        // A view of that name: the table drop fails and so does the create.
        clinic::Connection c;
        c.exec(QStringLiteral("CREATE VIEW rep_emza AS SELECT 'stale' AS namfam"));
    }
    ReportControl a5, a4;
    QVERIFY(!signature_sheet::print(source(), QStringLiteral("A5"), a5, a4));
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY(Messages::shown().first().startsWith(QStringLiteral("Command10_Clickخطا در ")));
    QCOMPARE(ReportControl::runs().size(), 0);
}

// page is the page size the run uses. It is A5 only for the exact "A5".
void SignatureSheetTest::printFromTheWindow_data()
{
    QTest::addColumn<QString>("ppr");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPageSize::PageSizeId>("page");
    QTest::newRow("A5") << "A5" << "rep_emzaa5.rpt" << QPageSize::A5;
    QTest::newRow("A4") << "A4" << "rep_emzaa4.rpt" << QPageSize::A4;
    QTest::newRow("a5") << "a5" << "rep_emzaa4.rpt" << QPageSize::A4;
    QTest::newRow("nothing") << "" << "rep_emzaa4.rpt" << QPageSize::A4;
}

void SignatureSheetTest::printFromTheWindow()
{
    QFETCH(QString, ppr);
    QFETCH(QString, name);
    QFETCH(QPageSize::PageSizeId, page);
    TestDatabase db;
    auto* w = windowWithSheet(7);
    // ppr is changed only after this check, so the window's own start value is checked first.
    QCOMPARE(w->ppr->currentText(), QStringLiteral("A5"));   // as the window opens
    w->ppr->setCurrentText(ppr);
    // Shown first so the later isVisible check proves that the print hides the window.
    w->show();
    // click() goes through the button's signal; other tests call Command10_Click directly.
    w->Command10->click();

    QCOMPARE(Messages::shown(), QStringList());
    QCOMPARE(ReportControl::runs().size(), 1);
    const ReportControl::Run run = ReportControl::runs().first();
    QVERIFY(run.ok);
    QCOMPARE(run.templateFile, QDir(platform::programFolder()).filePath(QStringLiteral("reports/") + name));
    QCOMPARE(run.pageSize, page);
    QVERIFY(!run.preview);   // the sheet goes straight to the printer
    // Both controls have their file; the other one did not run.
    QVERIFY(w->crx1->reportFileName().endsWith(QStringLiteral("/reports/rep_emzaa5.rpt")));
    QVERIFY(w->crx2->reportFileName().endsWith(QStringLiteral("/reports/rep_emzaa4.rpt")));

    // The window hides and keeps everything.
    QVERIFY(!w->isVisible());
    QVERIFY(platform::Forms::isLoaded<inp_khedmat>());
    QCOMPARE(w->Text2->text(), QStringLiteral("احمدي"));
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(7, 1), dates(7).last());
    QCOMPARE(w->ppr->currentText(), ppr);

    const auto rows = sheetRows();
    QCOMPARE(rows.size(), 1);
    const QVariantList& r = rows.first();
    QCOMPARE(field(r, "bimcode"), QStringLiteral("777"));
    QCOMPARE(field(r, "namfam"), QStringLiteral("احمدي مريم"));
    // Address, a blank, mobile, a blank and the empty landline.
    QCOMPARE(field(r, "bim_addtelmob"), QStringLiteral("کرج 0912 "));
    QCOMPARE(field(r, "pezeshk"), QStringLiteral("نوري سارا"));
    QCOMPARE(field(r, "vizdate"), w->Text17->Text());
    QCOMPARE(field(r, "tashkhis"), QStringLiteral("آرتروز"));
    QCOMPARE(field(r, "dt7"), dates(7).last());
    // dt8 to dt10 are empty and dt11 on are the single blank, as in visitDates_data.
    QCOMPARE(field(r, "dt8"), QString());
    QCOMPARE(field(r, "dt11"), QStringLiteral(" "));
    QVERIFY(run.text.contains(QStringLiteral("احمدي مريم")));
    QVERIFY(run.text.contains(QStringLiteral("نوري سارا")));
}

// The row is built from the window's controls without saving. Neither khadamat nor pardakhtiha
// gains rows.
void SignatureSheetTest::unsavedPrescriptionPrintsAsItStands()
{
    TestDatabase db;
    auto* w = windowWithSheet(3);
    const int stored = scalar(QStringLiteral("SELECT count(*) FROM khadamat")).toInt();
    w->Command10_Click();
    QCOMPARE(Messages::shown(), QStringList());
    const auto rows = sheetRows();
    QCOMPARE(rows.size(), 1);
    // After New the regions are unused and the service summary is empty.
    QCOMPARE(field(rows.first(), "ted_ozvname"), w->Text25->text() + QStringLiteral("()()()()"));
    QCOMPARE(field(rows.first(), "khadamat"), QString());
    // No main window label is present here, so co_name takes the fallback name;
    // clinicNameFromTheMainWindow supplies the label.
    QCOMPARE(field(rows.first(), "co_name"), QStringLiteral("بدون نام"));
    // Nothing of the sheet is stored with the prescription.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM khadamat")).toInt(), stored);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM pardakhtiha")).toInt(), 0);
}

// T2 is added before T1, and Label44 lists the en_name titles in that order. The sheet's khadamat
// field carries that same summary. A date is typed into the first grid cell so that print has a
// first date.
void SignatureSheetTest::browsedPrescriptionCarriesItsServices()
{
    TestDatabase db;
    {
        clinic::Connection c;
        c.exec(QStringLiteral("INSERT INTO khedmat (kh_code, kh_name, en_name, tedad_k) VALUES "
                              "('T1', 'a', 'Alpha', 1), ('T2', 'b', 'Beta', 2)"));
        const qint64 key = entry_test::addPrescription(
            c, {{QStringLiteral("bimar_code"), 0}, {QStringLiteral("pezeshk_code"), 0},
                {QStringLiteral("kh_date"), QStringLiteral("02/01/01")},
                {QStringLiteral("kh_end_date"), QStringLiteral("02/05/05")}});
        addService(c, 1, key, QStringLiteral("T2"), 2);
        addService(c, 1, key, QStringLiteral("T1"), 1);
    }
    auto* w = platform::Forms::get<inp_khedmat>();
    w->Command5_Click();
    QCOMPARE(w->Label44->text(), QStringLiteral("  ,  Beta  ,  Alpha"));
    w->MSHFlexGrid1->setTextMatrix(1, 1, QStringLiteral("02/05/01"));
    w->Command10_Click();
    QCOMPARE(Messages::shown(), QStringList());
    QCOMPARE(field(sheetRows().first(), "khadamat"), QStringLiteral("  ,  Beta  ,  Alpha"));
}

// The clinic name is expected from a label whose object name is Label17, placed in a widget whose
// object name is mainS.
void SignatureSheetTest::clinicNameFromTheMainWindow()
{
    TestDatabase db;
    QWidget mainWindow;
    mainWindow.setObjectName(QStringLiteral("mainS"));
    auto* label = new QLabel(QStringLiteral("فيزيوتراپي سلامت"), &mainWindow);
    label->setObjectName(QStringLiteral("Label17"));
    auto* w = windowWithSheet(1);
    w->Command10_Click();
    QCOMPARE(field(sheetRows().first(), "co_name"), QStringLiteral("فيزيوتراپي سلامت"));
}

// The program folder is empty, so the default A5 template cannot be found. One message names the
// file and the window stays visible.
void SignatureSheetTest::missingTemplateKeepsTheWindow()
{
    TestDatabase db;
    QTemporaryDir empty;
    platform::setProgramFolder(empty.path());
    auto* w = windowWithSheet(2);
    w->show();
    w->Command10_Click();
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY(Messages::shown().first().contains(QStringLiteral("rep_emzaa5.rpt")));
    QVERIFY(w->isVisible());
    // The row is written all the same: the next sheet rebuilds it.
    QCOMPARE(sheetRows().size(), 1);
}

// CLINIC_KEEP_PDF=folder keeps the page to look at.
void SignatureSheetTest::sheetOnAnA5Page()
{
    // With a PDF folder set, the run writes its page to a file there.
    TestDatabase db;
    ReportControl::setTestPdfFolder(m_pdf.path());
    ReportControl a5, a4;
    signature_sheet::Source s = source();
    s.visitDates = dates(12);
    QVERIFY(signature_sheet::print(s, QStringLiteral("A5"), a5, a4));
    const ReportControl::Run run = ReportControl::runs().first();
    QFile pdf(run.pdf);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // Exactly one MediaBox means one page. A width starting at 420 points matches QPageSize's A5
    // width.
    QCOMPARE(bytes.count("/MediaBox"), 1);
    QVERIFY(bytes.contains("/MediaBox [0 0 420."));
    for (const QString& text : {QStringLiteral("کلينيک نمونه"), QStringLiteral("رضايي علي"),
                                QStringLiteral("کريمي مهدي"), QStringLiteral("2(کمر)(زانو)()()"),
                                dates(12).first(), dates(12).last()})
        QVERIFY2(run.text.contains(text), qPrintable(text));
    const QString keep = qEnvironmentVariable("CLINIC_KEEP_PDF");
    if (!keep.isEmpty()) {
        // QFile::copy does not overwrite an existing file, so an old copy is removed first.
        QFile::remove(QDir(keep).filePath(QStringLiteral("signature-sheet-a5.pdf")));
        QFile::copy(run.pdf, QDir(keep).filePath(QStringLiteral("signature-sheet-a5.pdf")));
    }
}

QTEST_MAIN(SignatureSheetTest)
#include "test_signature_sheet.moc"
