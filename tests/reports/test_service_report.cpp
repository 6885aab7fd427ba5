// The service-information builder without widgets: the work table, the question, the
// filters and their flags, each prescription's row, the amounts of both runs, the services
// summary, the removal of rows of K 100 or more, and a run that fails half-way.

#include <QtTest>

#include "common/database.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "report_fixture.h"
#include "reports/service_report.h"
#include "test_database.h"

using namespace service_report;
using platform::Messages;

namespace {

// The insurer name used as the picked insurer in most tests; it is the name the builder writes in
// bkind for insurer code 105, as noReportsEveryInsurer shows.
const QString kMedical = QStringLiteral("خدمات درماني");

// Asks for the whole of 03/03 with all three filters unticked and holding their "all" texts, so
// only the dates select rows.
Request period(const QString& first = QStringLiteral("03/03/01"), const QString& last = QStringLiteral("03/03/31"))
{
    Request r;
    r.first = first;
    r.last = last;
    r.insurer = {false, QString::fromUtf8(kAllInsurers)};
    r.fund = {false, QString::fromUtf8(kAllFunds)};
    r.booklet = {false, QString::fromUtf8(kAllBooklets)};
    return r;
}

// Ticks only the filters that are given a non-empty text; an empty argument leaves that filter
// unticked, as period() set it.
Request picked(const QString& insurer, const QString& fund = {}, const QString& booklet = {})
{
    Request r = period();
    if (!insurer.isEmpty())
        r.insurer = {true, insurer};
    if (!fund.isEmpty())
        r.fund = {true, fund};
    if (!booklet.isEmpty())
        r.booklet = {true, booklet};
    return r;
}

// Column values of rep_mahane, in row order.
QStringList column(clinic::Connection& c, const QString& field)
{
    // Rows come in rowid order, which is the order the builder wrote them. A NULL becomes
    // "<null>", so an expected list can tell a NULL apart from an empty string.
    QStringList out;
    auto q = c.exec(QStringLiteral("SELECT %1 FROM rep_mahane ORDER BY rowid").arg(field));
    while (q.next())
        out << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
    return out;
}

QVariant cell(clinic::Connection& c, const QString& field)
{
    // Only the first row is read, and the raw QVariant is returned so callers can test isNull().
    return c.scalar(QStringLiteral("SELECT %1 FROM rep_mahane ORDER BY rowid LIMIT 1").arg(field));
}

// A patient with a distinct booklet number, so rows can be told apart.
qint64 person(clinic::Connection& c, const QVariant& insurer, const QVariant& box, const QVariant& booklet,
              const QString& number)
{
    rfix::Patient p;
    p.insurer = insurer;
    p.box = box;
    p.booklet = booklet;
    // The booklet number lands in bmcode, so the tests use it as the label of each row.
    p.bimcode = number;
    return rfix::patient(c, p);
}

void rates(clinic::Connection& c, int code, const QVariant& privateRate, const QVariant& governmentRate,
           const QVariant& percent, const QVariant& rial)
{
    // Sets the private and government tariffs and the insurer's share (as a percent or in rials)
    // for one insurer code in bime.
    c.exec(QStringLiteral("UPDATE bime SET mab_khosoosi = ?, mab_dolati = ?, bim_sahm = ?, bim_sahm_rial = ? "
                          "WHERE bim_code = ?"),
           {privateRate, governmentRate, percent, rial, code});
}

}  // namespace

class TestServiceReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::setTestMode(true); }
    // Clears the shown messages and the queued answers before each test, so shown() holds only
    // this test's messages.
    void init() { Messages::reset(); }

    void tableLayout();
    void refusedDropStillEmptiesTheTable();
    void yesLeavesTheTableAsItWas();
    void noReportsEveryInsurer();
    void insurerFundAndSpecialBooklets();
    void insurerTextNamingNothingUnticks();
    void iranianFundUnticksAndListsEveryFund();
    void untickedFlagIgnoresItsBox();
    void typedFundAndBookletFilterAsPicked_data();
    void typedFundAndBookletFilterAsPicked();
    void otherBookletKindInIncomeRun();
    void filterTextsAreBound();
    void rowOfOnePrescription();
    void periodEndsAndOrder();
    void governmentPrice_data();
    void governmentPrice();
    void privateLessShare();
    void emptyOperandsGiveEmptyAmounts();
    void incomeAmounts();
    void incomeEmptyOperand_data();
    void incomeEmptyOperand();
    void servicesSummary();
    void servicesSummaryEmptiedByAnEmptyTitle();
    void servicesSummaryCutAt99();
    void missingPhysicianAndDiagnosis();
    void councilNumberComparedAsNumber();
    void patientWithoutInsurer();
    void largeKRemoved();
    void colleagueOnlyInIncomeRun();
    void failedWriteLeavesTheTableEmpty_data();
    void failedWriteLeavesTheTableEmpty();
};

void TestServiceReport::tableLayout()
{
    TestDatabase db;
    clinic::Connection c;
    // The column order is checked as well as the names: 27 columns, in exactly this order.
    CreateServiceReportTable(c);
    const QStringList names = clinic::columnNames(c, QStringLiteral("rep_mahane"));
    QCOMPARE(names, (QStringList{"bmcode", "etebar", "sfam", "sname", "bkind", "bbox", "bnote", "ssex", "cnezam",
                                 "dfam", "dname", "dtakhs", "visit", "npage", "tashkhis", "kh_start", "kh_end",
                                 "jalasat", "k", "pr_kh", "pr_dl", "pr_fr", "pr_bm", "pr_mbt", "ted_nahi", "khadam",
                                 "hamkar"}));
}

void TestServiceReport::refusedDropStillEmptiesTheTable()
{
    TestDatabase db;
    clinic::Connection c;
    CreateServiceReportTable(c);
    c.exec(QStringLiteral("INSERT INTO rep_mahane (bmcode) VALUES ('old'), ('older')"));
    // A statement still reading the table keeps it from being dropped; the builder must still
    // leave it with no rows.
    QSqlQuery reading(c.db());
    QVERIFY(reading.exec(QStringLiteral("SELECT * FROM rep_mahane")));
    QVERIFY(reading.next());
    CreateServiceReportTable(c);
    // The read is finished before counting, so the count sees the table as the builder left it.
    reading.finish();
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM rep_mahane")).toInt(), 0);
}

void TestServiceReport::yesLeavesTheTableAsItWas()
{
    TestDatabase db;
    clinic::Connection c;
    rfix::priced(c, rfix::patient(c, 105, 1, 1), 700, 1000);
    CreateServiceReportTable(c);
    c.exec(QStringLiteral("INSERT INTO rep_mahane (bmcode) VALUES ('earlier')"));
    // Yes answers the all-insurers question and stops the run. The earlier row remains, so the
    // builder asks before it touches the table.
    Messages::queue(Messages::Yes);
    const Outcome out = run(c, Switches::serviceInformation(), period());
    QVERIFY(out.stopped);
    QCOMPARE(Messages::shown(), QStringList{QString::fromUtf8(kAllInsurersQuestion)});
    QCOMPARE(column(c, QStringLiteral("bmcode")), QStringList{"earlier"});
}

void TestServiceReport::noReportsEveryInsurer()
{
    TestDatabase db;
    clinic::Connection c;
    for (int code : {100, 103, 104, 105})
        rfix::priced(c, person(c, code, 1, 1, QStringLiteral("B%1").arg(code)), 700, 1000);
    // No lets the run go on over every insurer: four patients with insurer codes 100, 103, 104 and
    // 105 give four rows, each with its insurer's name.
    Messages::queue(Messages::No);
    const Outcome out = run(c, Switches::serviceInformation(), period());
    QVERIFY(!out.stopped);
    QCOMPARE(out.rows, 4);
    QCOMPARE(column(c, QStringLiteral("bkind")),
             (QStringList{"آزاد", "تامين اجتماعي", "نيروهاي مسلح", "خدمات درماني"}));
    // The income run asks nothing.
    Messages::reset();
    // No answer is queued here, so any question from the income run would show up in shown().
    QCOMPARE(run(c, Switches::incomeStatistics(), period()).rows, 4);
    QCOMPARE(Messages::shown(), QStringList());
}

void TestServiceReport::insurerFundAndSpecialBooklets()
{
    TestDatabase db;
    clinic::Connection c;
    // Six patients, all priced the same. Only insurer 105 with fund 1 and booklet kind 2 or 9 is
    // kept. Kind 1, an empty kind, fund 2 and insurer 103 are left out.
    rfix::priced(c, person(c, 105, 1, 1, QStringLiteral("ordinary")), 1, 1);
    rfix::priced(c, person(c, 105, 1, 2, QStringLiteral("thalassemia")), 1, 1);
    rfix::priced(c, person(c, 105, 1, 9, QStringLiteral("other")), 1, 1);
    rfix::priced(c, person(c, 105, 1, QVariant(), QStringLiteral("no kind")), 1, 1);
    rfix::priced(c, person(c, 105, 2, 2, QStringLiteral("fund 2")), 1, 1);
    rfix::priced(c, person(c, 103, 1, 2, QStringLiteral("tamin")), 1, 1);
    const Outcome out = run(c, Switches::serviceInformation(),
                            picked(kMedical, QStringLiteral("کارمندي"), QStringLiteral("خاص")));
    QVERIFY(out.insurerTicked && out.fundTicked && out.bookletTicked);
    QCOMPARE(column(c, QStringLiteral("bmcode")), (QStringList{"thalassemia", "other"}));
    // bnote carries the text for the booklet kind: kind 2 and kind 9 give different texts.
    QCOMPARE(column(c, QStringLiteral("bnote")), (QStringList{"خاص تالاسمي", "ساير"}));
}

void TestServiceReport::insurerTextNamingNothingUnticks()
{
    TestDatabase db;
    clinic::Connection c;
    // Patient a has insurer 105 and fund 1. Patient b has insurer 103 and fund 2.
    rfix::priced(c, person(c, 105, 1, 1, QStringLiteral("a")), 1, 1);
    rfix::priced(c, person(c, 103, 2, 1, QStringLiteral("b")), 1, 1);
    // The insurer is found trimmed, without regard to the yeh and kaf forms.
    Outcome out = run(c, Switches::serviceInformation(), picked(QStringLiteral(" خدمات درمانی ")));
    QVERIFY(out.insurerTicked);
    QCOMPARE(column(c, QStringLiteral("bmcode")), QStringList{"a"});
    // An insurer name that matches no insurer unticks the insurer flag. The fund filter still
    // applies on its own, so fund 1 keeps only a.
    out = run(c, Switches::serviceInformation(), picked(QStringLiteral("بيمه ناشناس"), QStringLiteral("کارمندي")));
    QVERIFY(!out.insurerTicked);
    QVERIFY(out.fundTicked);
    QCOMPARE(column(c, QStringLiteral("bmcode")), QStringList{"a"});
}

void TestServiceReport::iranianFundUnticksAndListsEveryFund()
{
    TestDatabase db;
    clinic::Connection c;
    // Seven patients, one for each fund code from 1 to 7.
    for (int fund = 1; fund <= 7; ++fund)
        rfix::priced(c, person(c, 105, fund, 1, QStringLiteral("f%1").arg(fund)), 1, 1);
    const Outcome out = run(c, Switches::serviceInformation(), picked(kMedical, QStringLiteral("ايرانيان")));
    // This fund name unticks the fund flag, so every fund is listed, each under its own name in
    // bbox, in the order the patients were added.
    QVERIFY(!out.fundTicked);
    QCOMPARE(column(c, QStringLiteral("bbox")),
             (QStringList{"کارمندي", "خويش فرما", "ساير اقشار", "روستايي", "بيماران خاص", "بستري شهري", "نامشخص"}));
}

void TestServiceReport::untickedFlagIgnoresItsBox()
{
    TestDatabase db;
    clinic::Connection c;
    rfix::priced(c, person(c, 105, 1, 1, QStringLiteral("a")), 1, 1);
    rfix::priced(c, person(c, 105, 1, 3, QStringLiteral("b")), 1, 1);
    Request r = picked(kMedical);
    // The booklet text names kind 1, but the flag is false. Both kind 1 and kind 3 come, and the
    // outcome reports the flag unticked.
    r.booklet = {false, QStringLiteral("عادي")};
    const Outcome out = run(c, Switches::serviceInformation(), r);
    QVERIFY(!out.bookletTicked);
    QCOMPARE(out.rows, 2);
}

// A fund or booklet kind typed as a Persian keyboard writes it (the Persian yeh and kaf, a
// half-space where the list has a blank, a blank or mark at an end) filters as the item picked
// from the list: its flag stays ticked and only its patients are listed.
void TestServiceReport::typedFundAndBookletFilterAsPicked_data()
{
    QTest::addColumn<QString>("fund");
    QTest::addColumn<QString>("booklet");
    QTest::addColumn<QStringList>("listed");
    // Each row label names the patient's fund and booklet kind, as set up in the test below: "f2
    // k1" is fund 2, kind 1.
    QTest::newRow("fund, half-space") << QStringLiteral("خویش‌فرما") << QString() << QStringList{"f2 k1", "f2 k2"};
    QTest::newRow("fund, Persian yeh") << QStringLiteral("روستایی") << QString() << QStringList{"f4 k1"};
    QTest::newRow("fund, Persian yeh, blank after") << QStringLiteral("کارمندی ") << QString() << QStringList{"f1 k1"};
    QTest::newRow("booklet, Persian yeh") << QString() << QStringLiteral("عادی") << QStringList{"f1 k1", "f2 k1", "f4 k1"};
    QTest::newRow("booklet, Persian yeh, mark")
        << QString() << QStringLiteral("خاص تالاسمی\u200F") << QStringList{"f2 k2"};
    QTest::newRow("both") << QStringLiteral("خويش‌فرما") << QStringLiteral("عادی") << QStringList{"f2 k1"};
}

void TestServiceReport::typedFundAndBookletFilterAsPicked()
{
    QFETCH(QString, fund);
    QFETCH(QString, booklet);
    QFETCH(QStringList, listed);
    TestDatabase db;
    clinic::Connection c;
    rfix::priced(c, person(c, 105, 1, 1, QStringLiteral("f1 k1")), 1, 1);
    rfix::priced(c, person(c, 105, 2, 1, QStringLiteral("f2 k1")), 1, 1);
    rfix::priced(c, person(c, 105, 2, 2, QStringLiteral("f2 k2")), 1, 1);
    rfix::priced(c, person(c, 105, 4, 1, QStringLiteral("f4 k1")), 1, 1);
    const Outcome out = run(c, Switches::serviceInformation(), picked(kMedical, fund, booklet));
    // A flag is ticked exactly when a text was typed for it, so typed variants are never treated
    // as unknown words.
    QCOMPARE(out.fundTicked, !fund.isEmpty());
    QCOMPARE(out.bookletTicked, !booklet.isEmpty());
    QCOMPARE(column(c, QStringLiteral("bmcode")), listed);
}

void TestServiceReport::otherBookletKindInIncomeRun()
{
    TestDatabase db;
    clinic::Connection c;
    // Nine patients, one for each booklet kind from 1 to 9, all with insurer 105 and fund 1.
    for (int kind = 1; kind <= 9; ++kind)
        rfix::priced(c, person(c, 105, 1, kind, QStringLiteral("k%1").arg(kind)), 1, 1);
    // The income run uses the nine-word booklet list. Its last word selects kind 9 alone, and
    // bnote shows that word.
    const Outcome out = run(c, Switches::incomeStatistics(), picked({}, {}, QStringLiteral("ساير")));
    QVERIFY(out.bookletTicked);
    QCOMPARE(column(c, QStringLiteral("bmcode")), QStringList{"k9"});
    QCOMPARE(column(c, QStringLiteral("bnote")), QStringList{"ساير"});
    // "خاص" is no word of the income run's list: the flag is unticked, every kind comes.
    const Outcome special = run(c, Switches::incomeStatistics(), picked({}, {}, QStringLiteral("خاص")));
    QVERIFY(!special.bookletTicked);
    QCOMPARE(special.rows, 9);
    // The last entries tell the two lists apart: the nine-word list ends with the "other" word,
    // and the other list ends with the "special" word.
    QCOMPARE(bookletList(Switches::Booklets::NineWords).last(), QStringLiteral("ساير"));
    QCOMPARE(bookletList(Switches::Booklets::SpecialIsNotOrdinary).last(), QStringLiteral("خاص"));
}

void TestServiceReport::filterTextsAreBound()
{
    TestDatabase db;
    clinic::Connection c;
    // The insurer name contains apostrophes. It is still matched exactly, so the filter text
    // reaches the query as a value and not as SQL text.
    c.exec(QStringLiteral("UPDATE bime SET bim_name = ? WHERE bim_code = 100"), {QStringLiteral("O'Neil's")});
    rfix::priced(c, person(c, 100, 1, 1, QStringLiteral("quoted")), 1, 1);
    rfix::priced(c, person(c, 105, 1, 1, QStringLiteral("other")), 1, 1);
    const Outcome out = run(c, Switches::serviceInformation(), picked(QStringLiteral("O'Neil's")));
    QVERIFY(out.insurerTicked);
    QCOMPARE(column(c, QStringLiteral("bmcode")), QStringList{"quoted"});
    // A period text with a quote selects nothing and breaks nothing.
    Request r = period(QStringLiteral("03/03/31' OR '1'='1"), QStringLiteral("03/03/31"));
    r.insurer = {false, kMedical};
    QCOMPARE(run(c, Switches::serviceInformation(), r).rows, 0);
}

void TestServiceReport::rowOfOnePrescription()
{
    TestDatabase db;
    clinic::Connection c;
    // Physician with council number 12345 and specialty code 2.
    rfix::physician(c, QStringLiteral("12345"), 2);
    rfix::Patient p;
    p.name = QStringLiteral("مريم");
    p.family = QStringLiteral("کاظمي");
    p.insurer = 105;
    p.box = 5;
    p.booklet = 3;
    p.sex = 0;
    p.bimcode = QStringLiteral("N-55");
    p.validity = QStringLiteral("14041229");
    rfix::Prescription x;
    x.patient = rfix::patient(c, p);
    x.visit = QStringLiteral("03/02/28");
    x.first = QStringLiteral("03/03/02");
    x.last = QStringLiteral("03/03/20");
    x.page = 7;
    x.diagnosis = 5;
    x.full = 1800000;
    x.bim = 700000;
    x.sick = 300000;
    x.sessions = 10;
    x.regions = 2;
    x.k1 = 3;
    x.k2 = 2;
    x.k3 = 2.5;
    x.k4 = 40;
    // The worked row: k is k1 + k2 + k3 = 3 + 2 + 2.5 = 7.5, and k4 (40) takes no part. Sessions
    // 10 go to jalasat and regions 2 to ted_nahi. The full price, patient share and insurer amount
    // go to pr_kh, pr_fr and pr_bm.
    const qint64 key = rfix::prescription(c, x);
    rfix::service(c, key, 1, QStringLiteral("901"), 1);
    run(c, Switches::serviceInformation(), picked(kMedical));
    // pr_dl and pr_mbt are left out here; the price tests check them.
    const QStringList fields{"bmcode", "etebar", "sfam", "sname", "bkind", "bbox", "bnote", "ssex", "cnezam", "dfam",
                             "dname", "dtakhs", "visit", "npage", "tashkhis", "kh_start", "kh_end", "jalasat", "k",
                             "pr_kh", "pr_fr", "pr_bm", "ted_nahi", "khadam", "hamkar"};
    QStringList values;
    for (const QString& f : fields)
        values << column(c, f).value(0);
    // A patient whose sex value is 0 is written as female. The summary holds the name of service
    // 901 after the separator. The service run always leaves hamkar empty.
    QCOMPARE(values, (QStringList{"N-55", "14041229", "کاظمي", "مريم", "خدمات درماني", "بيماران خاص",
                                  "بيمارستانهاي واگذار شده", "زن", "12345", "رضايي", "حميد", "طب فيزيکي و توانبخشي",
                                  "03/02/28", "7", "آرتروز زانو", "03/03/02", "03/03/20", "10", "7.5", "1800000",
                                  "300000", "700000", "2", " و Hot Pack", "<null>"}));
}

void TestServiceReport::periodEndsAndOrder()
{
    TestDatabase db;
    clinic::Connection c;
    const qint64 p = rfix::patient(c, 105, 1, 1);
    auto add = [&](const char* visit, const char* first, const char* last, const char* page) {
        rfix::Prescription x;
        x.patient = p;
        x.visit = QString::fromLatin1(visit);
        x.first = QString::fromLatin1(first);
        x.last = QString::fromLatin1(last);
        x.page = QString::fromLatin1(page);
        rfix::prescription(c, x);
    };
    // Rows are chosen by their end date. Page 2 starts in the month before but ends on 03/03/01,
    // so it is kept. Page 5 starts on 03/03/20 but ends on 03/04/01, so it is dropped. Page 4 ends
    // on 03/02/31 and is dropped.
    add("03/02/20", "03/03/05", "03/03/31", "1");
    add("03/02/10", "03/02/25", "03/03/01", "2");
    add("03/02/20", "03/03/01", "03/03/10", "3");
    add("03/02/01", "03/02/05", "03/02/31", "4");
    add("03/03/10", "03/03/20", "03/04/01", "5");
    run(c, Switches::serviceInformation(), picked(kMedical));
    // The service run writes the kept rows as 2, 3, 1, not in the order they were stored.
    QCOMPARE(column(c, QStringLiteral("npage")), (QStringList{"2", "3", "1"}));
    // The income run takes them as stored.
    run(c, Switches::incomeStatistics(), picked(kMedical));
    QCOMPARE(column(c, QStringLiteral("npage")), (QStringList{"1", "2", "3"}));
}

void TestServiceReport::governmentPrice_data()
{
    QTest::addColumn<QVariant>("percent");
    QTest::addColumn<QVariant>("rial");
    QTest::addColumn<QVariant>("government");
    QTest::addColumn<QVariant>("share");
    QTest::addColumn<QString>("expected");
    // pr_dl is the insurer's share scaled up to the full price. With 70 %, 70000 / 0.70 = 100000.
    // With a rial share, 50000 × 2000 / 1000 = 100000.
    QTest::newRow("70 %") << QVariant(70) << QVariant(0) << QVariant(100000) << QVariant(70000) << "100000";
    QTest::newRow("1,000 of 2,000 rials") << QVariant(0) << QVariant(1000) << QVariant(2000) << QVariant(50000)
                                          << "100000";
    // With a percent share the government tariff is not used: 1000 / 0.30 = 3333.33333333333.
    QTest::newRow("a third") << QVariant(30) << QVariant(0) << QVariant(1) << QVariant(1000) << "3333.33333333333";
    // A share of zero in both percent and rials, a zero government tariff, or an empty insurer
    // amount all leave pr_dl NULL rather than dividing by zero.
    QTest::newRow("zero share") << QVariant(0) << QVariant(0) << QVariant(2000) << QVariant(50000) << "<null>";
    QTest::newRow("zero government tariff") << QVariant(0) << QVariant(1000) << QVariant(0) << QVariant(50000)
                                            << "<null>";
    QTest::newRow("empty share") << QVariant(70) << QVariant(0) << QVariant(1) << QVariant() << "<null>";
}

void TestServiceReport::governmentPrice()
{
    QFETCH(QVariant, percent);
    QFETCH(QVariant, rial);
    QFETCH(QVariant, government);
    QFETCH(QVariant, share);
    QFETCH(QString, expected);
    TestDatabase db;
    clinic::Connection c;
    rates(c, 105, 3000, government, percent, rial);
    // The third argument of priced() lands in pr_bm (incomeEmptyOperand expects 700 there), so
    // share is the insurer's amount for the prescription.
    rfix::priced(c, rfix::patient(c, 105, 1, 1), share, 1);
    run(c, Switches::serviceInformation(), picked(kMedical));
    QCOMPARE(column(c, QStringLiteral("pr_dl")), QStringList{expected});
}

void TestServiceReport::privateLessShare()
{
    TestDatabase db;
    clinic::Connection c;
    rates(c, 105, 3000, 2000, 70, 0);
    rfix::Prescription x;
    x.patient = rfix::patient(c, 105, 1, 1);
    x.k1 = 4;
    x.k2 = 3;
    x.k3 = 3;
    x.sessions = 5;
    x.regions = 2;   // the live run does not multiply by the regions
    x.bim = 100000;
    rfix::prescription(c, x);
    // k is 4 + 3 + 3 = 10. pr_mbt is the private tariff × k × sessions − insurer amount: 3000 × 10
    // × 5 − 100000 = 50000. The 2 regions are not multiplied in.
    run(c, Switches::serviceInformation(), picked(kMedical));
    QCOMPARE(cell(c, QStringLiteral("k")).toString(), QStringLiteral("10"));
    QCOMPARE(cell(c, QStringLiteral("pr_mbt")).toString(), QStringLiteral("50000"));
}

void TestServiceReport::emptyOperandsGiveEmptyAmounts()
{
    TestDatabase db;
    clinic::Connection c;
    rates(c, 105, 3000, 2000, 70, 0);
    rfix::Prescription x;
    x.patient = rfix::patient(c, 105, 1, 1);
    // One empty K total makes k empty, and with it the derived pr_mbt. pr_kh is copied from the
    // prescription, so it is still filled.
    x.k2 = QVariant();   // an empty K total of list 2
    rfix::prescription(c, x);
    run(c, Switches::serviceInformation(), picked(kMedical));
    QVERIFY(cell(c, QStringLiteral("k")).isNull());
    QVERIFY(cell(c, QStringLiteral("pr_mbt")).isNull());
    QCOMPARE(cell(c, QStringLiteral("pr_kh")).toString(), QStringLiteral("1000"));
}

void TestServiceReport::incomeAmounts()
{
    TestDatabase db;
    clinic::Connection c;
    rates(c, 105, 10000, 6000, 70, 0);
    rates(c, 103, 20000, 5000, 70, 0);
    rfix::Prescription x;
    x.patient = rfix::patient(c, 105, 1, 1);
    x.k1 = 4;
    x.k2 = 6;    // list 2 does not count in the income run
    x.sessions = 10;
    x.regions = 2;
    x.bim = 300000;
    rfix::prescription(c, x);
    x.patient = rfix::patient(c, 103, 1, 1);
    x.k1 = 1;
    x.sessions = 1;
    x.regions = 1;
    x.bim = 0;
    rfix::prescription(c, x);
    // Patient 1: the private tariff × k1 × sessions × regions is 10000 × 4 × 10 × 2 = 800000, and
    // 6000 × 4 × 10 × 2 = 480000 for pr_dl. pr_mbt is 800000 − 300000 = 500000. Patient 2: 20000
    // and 5000; with no insurer amount, pr_mbt equals pr_kh.
    run(c, Switches::incomeStatistics(), period());
    QCOMPARE(column(c, QStringLiteral("k")), (QStringList{"4", "1"}));
    QCOMPARE(column(c, QStringLiteral("pr_kh")), (QStringList{"800000", "20000"}));
    QCOMPARE(column(c, QStringLiteral("pr_dl")), (QStringList{"480000", "5000"}));
    QCOMPARE(column(c, QStringLiteral("pr_mbt")), (QStringList{"500000", "20000"}));
}

void TestServiceReport::incomeEmptyOperand_data()
{
    QTest::addColumn<QString>("field");
    // Each row empties one operand of the income product: the K count, the sessions or the
    // regions.
    QTest::newRow("K") << "num_of_K";
    QTest::newRow("sessions") << "kh_tedad_fizio";
    QTest::newRow("regions") << "kh_nahie";
}

void TestServiceReport::incomeEmptyOperand()
{
    QFETCH(QString, field);
    TestDatabase db;
    clinic::Connection c;
    rfix::priced(c, rfix::patient(c, 105, 1, 1), 700, 1000);
    // The named column is set to NULL in every khadamat row.
    c.exec(QStringLiteral("UPDATE khadamat SET %1 = NULL").arg(field));
    run(c, Switches::incomeStatistics(), period());
    for (const char* amount : {"pr_kh", "pr_dl", "pr_mbt"})
        QVERIFY2(cell(c, QString::fromLatin1(amount)).isNull(), amount);
    QCOMPARE(cell(c, QStringLiteral("pr_bm")).toString(), QStringLiteral("700"));
}

void TestServiceReport::servicesSummary()
{
    TestDatabase db;
    clinic::Connection c;
    // The catalogue codes carry blanks. The services' codes are matched after trimming, so " 7002"
    // finds 7002 and "7001" finds " 7001 ".
    c.exec(QStringLiteral("INSERT INTO khedmat (kh_code, kh_name, en_name, tedad_k) VALUES "
                          "(' 7001 ', 'الف', 'A', 1), ('7002', 'ب', 'B', 1)"));
    const qint64 key = rfix::priced(c, rfix::patient(c, 105, 1, 1), 1, 1);
    rfix::service(c, key, 1, QStringLiteral("7001"), 1);
    rfix::service(c, key, 1, QStringLiteral("9999"), 1);   // not in the catalogue: adds nothing
    rfix::service(c, key, 1, QStringLiteral(" 7002"), 1);
    rfix::service(c, key, 2, QStringLiteral("901"), 1);    // list 2 takes no part
    rfix::priced(c, rfix::patient(c, 105, 1, 1), 1, 1);     // no services: empty
    run(c, Switches::serviceInformation(), picked(kMedical));
    // Each found service adds the separator and its English name, giving " و A و B". A
    // prescription with no services gets an empty string, not NULL.
    QCOMPARE(column(c, QStringLiteral("khadam")), (QStringList{" و A و B", ""}));
}

void TestServiceReport::servicesSummaryEmptiedByAnEmptyTitle()
{
    TestDatabase db;
    clinic::Connection c;
    // An entry whose English name is NULL empties the whole summary to NULL, even though services
    // 901 and 902 have names.
    c.exec(QStringLiteral("INSERT INTO khedmat (kh_code, kh_name, en_name, tedad_k) VALUES ('7003', 'ج', NULL, 1)"));
    const qint64 key = rfix::priced(c, rfix::patient(c, 105, 1, 1), 1, 1);
    rfix::service(c, key, 1, QStringLiteral("901"), 1);
    rfix::service(c, key, 1, QStringLiteral("7003"), 1);
    rfix::service(c, key, 1, QStringLiteral("902"), 1);
    run(c, Switches::serviceInformation(), picked(kMedical));
    QCOMPARE(column(c, QStringLiteral("khadam")), QStringList{"<null>"});
}

void TestServiceReport::servicesSummaryCutAt99()
{
    TestDatabase db;
    clinic::Connection c;
    c.exec(QStringLiteral("INSERT INTO khedmat (kh_code, kh_name, en_name, tedad_k) VALUES ('7004', 'د', ?, 1)"),
           {QString(30, QLatin1Char('x'))});
    const qint64 key = rfix::priced(c, rfix::patient(c, 105, 1, 1), 1, 1);
    // Four services with 30-character names: each piece is the 3-character separator plus 30, so 4
    // × 33 = 132 characters, which are cut to 99.
    for (int i = 0; i < 4; ++i)
        rfix::service(c, key, 1, QStringLiteral("7004"), 1);
    run(c, Switches::serviceInformation(), picked(kMedical));
    const QString khadam = cell(c, QStringLiteral("khadam")).toString();
    QCOMPARE(khadam.size(), 99);
    QVERIFY(khadam.startsWith(QStringLiteral(" و xxx")));
}

void TestServiceReport::missingPhysicianAndDiagnosis()
{
    TestDatabase db;
    clinic::Connection c;
    // Specialty code 999 names no specialty.
    rfix::physician(c, QStringLiteral("555"), 999);   // a specialty that does not exist
    rfix::Prescription x;
    x.patient = rfix::patient(c, 105, 1, 1);
    x.physician = 4444;
    x.diagnosis = 77;
    // Physician 4444 does not exist and diagnosis 77 names no diagnosis. The second prescription
    // has a known physician and diagnosis 7, which is known.
    rfix::prescription(c, x);
    x.physician = 555;
    x.diagnosis = 7;
    rfix::prescription(c, x);
    run(c, Switches::serviceInformation(), picked(kMedical));
    QCOMPARE(column(c, QStringLiteral("cnezam")), (QStringList{"<null>", "555"}));
    QCOMPARE(column(c, QStringLiteral("dfam")), (QStringList{"<null>", "رضايي"}));
    // An unknown specialty and an unknown diagnosis both get the fallback text, while a missing
    // physician leaves cnezam and dfam NULL.
    QCOMPARE(column(c, QStringLiteral("dtakhs")), (QStringList{"نامشخص", "نامشخص"}));
    QCOMPARE(column(c, QStringLiteral("tashkhis")), (QStringList{"نامشخص", "سندرم تونل کارپال"}));
}

void TestServiceReport::councilNumberComparedAsNumber()
{
    TestDatabase db;
    clinic::Connection c;
    // The council number is stored as text with a leading zero.
    rfix::physician(c, QStringLiteral("010001"), 1);
    rfix::Prescription x;
    x.patient = rfix::patient(c, 105, 1, 1);
    x.physician = 10001;
    rfix::prescription(c, x);
    run(c, Switches::serviceInformation(), picked(kMedical));
    // The prescription's number 10001 matches "010001" when both are compared as numbers, and
    // cnezam shows the stored text unchanged.
    QCOMPARE(column(c, QStringLiteral("cnezam")), QStringList{"010001"});
    QCOMPARE(column(c, QStringLiteral("dtakhs")), QStringList{"ارتوپدي"});
}

void TestServiceReport::patientWithoutInsurer()
{
    TestDatabase db;
    clinic::Connection c;
    // Insurer code 999 is not in bime. Each such row shows the insurer problem once, so two rows
    // give two messages.
    rfix::priced(c, person(c, 999, 1, 1, QStringLiteral("lost")), 700, 1000);
    rfix::priced(c, person(c, 999, 1, 1, QStringLiteral("lost too")), 700, 1000);
    rfix::priced(c, person(c, 105, 1, 1, QStringLiteral("found")), 700, 1000);
    // Answers the all-insurers question, since no insurer filter is ticked.
    Messages::queue(Messages::No);
    run(c, Switches::serviceInformation(), period());
    QCOMPARE(Messages::shown().count(QString::fromUtf8(kInsurerProblem)), 2);
    QCOMPARE(column(c, QStringLiteral("bmcode")), (QStringList{"lost", "lost too", "found"}));
    // The unknown insurer's row is still written, with no insurer name and no derived amounts.
    // pr_kh is copied from the prescription, so it stays 1000.
    QCOMPARE(column(c, QStringLiteral("bkind")).value(0), QStringLiteral("<null>"));
    QCOMPARE(column(c, QStringLiteral("pr_dl")).value(0), QStringLiteral("<null>"));
    QCOMPARE(column(c, QStringLiteral("pr_mbt")).value(0), QStringLiteral("<null>"));
    QCOMPARE(column(c, QStringLiteral("pr_kh")).value(0), QStringLiteral("1000"));
    Messages::reset();
    run(c, Switches::incomeStatistics(), period());
    QCOMPARE(Messages::shown().count(QString::fromUtf8(kInsurerProblem)), 2);
    // The income run derives pr_kh from the insurer's tariff, so it is NULL here as well.
    QCOMPARE(column(c, QStringLiteral("pr_kh")).value(0), QStringLiteral("<null>"));
}

void TestServiceReport::largeKRemoved()
{
    TestDatabase db;
    clinic::Connection c;
    const qint64 p = rfix::patient(c, 105, 1, 1);
    // K values are 99, 100, 7.5 and 250, with the other lists at 0.
    for (const QVariant& k : {QVariant(99), QVariant(100), QVariant(7.5), QVariant(250)}) {
        rfix::Prescription x;
        x.patient = p;
        x.k1 = k;
        x.k2 = 0;
        x.k3 = 0;
        rfix::prescription(c, x);
    }
    const Outcome out = run(c, Switches::serviceInformation(), picked(kMedical));
    QCOMPARE(out.rows, 2);
    // K of 100 or more is removed after the rows are written, and out.rows counts only the rows
    // left. The bound is inclusive, so 100 goes.
    QCOMPARE(column(c, QStringLiteral("k")), (QStringList{"99", "7.5"}));
}

void TestServiceReport::colleagueOnlyInIncomeRun()
{
    TestDatabase db;
    clinic::Connection c;
    const qint64 p = rfix::patient(c, 105, 1, 1);
    rfix::Prescription x;
    x.patient = p;
    x.hamkar = 4;
    rfix::prescription(c, x);
    x.hamkar = 7;
    rfix::prescription(c, x);
    x.hamkar = QVariant();
    rfix::prescription(c, x);
    run(c, Switches::serviceInformation(), picked(kMedical));
    // The service run leaves hamkar NULL even where the prescription has a colleague; only the
    // income run copies it.
    QCOMPARE(column(c, QStringLiteral("hamkar")), (QStringList{"<null>", "<null>", "<null>"}));
    run(c, Switches::incomeStatistics(), picked(kMedical));
    QCOMPARE(column(c, QStringLiteral("hamkar")), (QStringList{"4", "7", "<null>"}));
}

void TestServiceReport::failedWriteLeavesTheTableEmpty_data()
{
    QTest::addColumn<QString>("trigger");
    // Refuses any insert once the table holds a row. The builder empties the table first, so the
    // first row is written and the second row fails.
    QTest::newRow("second row refused")
        << "CREATE TRIGGER t BEFORE INSERT ON rep_mahane WHEN (SELECT count(*) FROM rep_mahane) >= 1 "
           "BEGIN SELECT RAISE(ABORT, 'no'); END";
    // Refuses deleting a row whose K is 100 or more, so the step that removes K 120 fails after
    // every row has been written.
    QTest::newRow("clean-up refused")
        << "CREATE TRIGGER t BEFORE DELETE ON rep_mahane WHEN CAST(trim(OLD.k) AS REAL) >= 100 "
           "BEGIN SELECT RAISE(ABORT, 'no'); END";
}

void TestServiceReport::failedWriteLeavesTheTableEmpty()
{
    QFETCH(QString, trigger);
    TestDatabase db;
    clinic::Connection c;
    const qint64 p = rfix::patient(c, 105, 1, 1);
    // K values of 3, 4 and 120 give the builder three rows to write and one to remove afterwards.
    for (const QVariant& k : {QVariant(3), QVariant(4), QVariant(120)}) {
        rfix::Prescription x;
        x.patient = p;
        x.k1 = k;
        x.k2 = 0;
        x.k3 = 0;
        rfix::prescription(c, x);
    }
    CreateServiceReportTable(c);
    c.exec(trigger);
    c.exec(QStringLiteral("INSERT INTO rep_mahane (bmcode) VALUES ('earlier')"));
    // A statement still reading the table keeps it (and its trigger) from being dropped.
    QSqlQuery reading(c.db());
    QVERIFY(reading.exec(QStringLiteral("SELECT * FROM rep_mahane")));
    QVERIFY(reading.next());
    // The write failure must reach the caller as clinic::DbError.
    QVERIFY_THROWS_EXCEPTION(clinic::DbError, run(c, Switches::serviceInformation(), picked(kMedical)));
    reading.finish();
    // After the failure the table is empty: the rows written before it are gone, and the 'earlier'
    // row is not back.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM rep_mahane")).toInt(), 0);
}

QTEST_MAIN(TestServiceReport)
#include "test_service_report.moc"
