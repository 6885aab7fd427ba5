// The monthly statement rules without widgets: the work table, the word families, the
// compute of each insurer's statement and the row a print writes.

#include <QtTest>

#include "common/database.h"
#include "platform/testmode.h"
#include "report_fixture.h"
#include "reports/statement.h"
#include "test_database.h"

using namespace statement;

namespace {

const QString kMedical = QStringLiteral("خدمات درماني");
const QString kTamin = QStringLiteral("تامين اجتماعي");
const QString kMosalah = QStringLiteral("نيروهاي مسلح");

// Builds the Input every compute test passes: a statement kind and box text, the period 03/03/01
// to 03/03/31 unless a test gives other ends, and a fixed month word and year "03" that the stored
// row's mah and sal columns are checked against.
Input period(Kind kind, const QString& insurer, const QString& first = QStringLiteral("03/03/01"),
             const QString& last = QStringLiteral("03/03/31"))
{
    Input in;
    in.kind = kind;
    in.insurerText = insurer;
    in.first = first;
    in.last = last;
    in.month = QStringLiteral("خرداد");
    in.year = QStringLiteral("03");
    return in;
}

// Counts the rows of the work table, so a test can check that a compute or print leaves exactly
// one row, or none after a refusal.
int rows(clinic::Connection& c) { return c.scalar(QStringLiteral("SELECT count(*) FROM rep_s_hesab")).toInt(); }

}  // namespace

// Each test that touches the database opens its own TestDatabase before its Connection, so the
// connection is destroyed first and no rows carry over between tests.
class TestStatement : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any test slot.
    void initTestCase() { platform::setTestMode(true); }

    void tableIsCreatedWhenMissing();
    void tableIsEmptiedWhenPresent();
    void refusedDropStillEmptiesTheTable();
    void fieldsHoldEightByteAmounts();

    void fundWords_data();
    void fundWords();
    void taminWords_data();
    void taminWords();
    void mosalahWords_data();
    void mosalahWords();

    void progress_data();
    void progress();
    void boxNumbers_data();
    void boxNumbers();

    void medicalServicesGroupsByFund();
    void medicalServicesCountsOnlyItsInsurer();
    void boxTextComparesAsATitle_data();
    void boxTextComparesAsATitle();
    void insurerNameIsTrimmedBeforeComparing();
    void bothPeriodEndsCount();
    void missingPatientCountsNowhere();
    void emptyPriceAddsNothing();
    void largeSumsStayWhole();
    void reversedPeriodAndMissingProfile();
    void nothingFoundLeavesTheTableEmpty();
    void twoComputesLeaveOneRow();
    void clinicCodeOfTheStatementsInsurer();

    void socialSecurityBookletKinds();
    void armedForcesBookletKinds();
    void otherInsurersPatientsNeverCount_data();
    void otherInsurersPatientsNeverCount();

    void printWritesTheBoxesAndKeepsComputedShare();
    void negativeCount_data();
    void negativeCount();
    void failedPrintWriteKeepsTheOldRow_data();
    void failedPrintWriteKeepsTheOldRow();
};

void TestStatement::tableIsCreatedWhenMissing()
{
    TestDatabase db;
    clinic::Connection c;
    // A fresh database has no work table, so this shows CreateStatementTable creates it rather
    // than only emptying it.
    QVERIFY(!clinic::tableExists(c, QStringLiteral("rep_s_hesab")));
    CreateStatementTable(c);
    // 18 columns, the same count as the field list pinned in fieldsHoldEightByteAmounts.
    QCOMPARE(clinic::columnNames(c, QStringLiteral("rep_s_hesab")).size(), 18);
    QCOMPARE(rows(c), 0);
}

void TestStatement::tableIsEmptiedWhenPresent()
{
    TestDatabase db;
    clinic::Connection c;
    CreateStatementTable(c);
    c.exec(QStringLiteral("INSERT INTO rep_s_hesab (ted_noskhe) VALUES (1), (2)"));
    // A second CreateStatementTable on a table holding two rows must leave it empty, not fail
    // because it already exists.
    CreateStatementTable(c);
    QCOMPARE(rows(c), 0);
    c.exec(QStringLiteral("INSERT INTO rep_s_hesab (ted_noskhe) VALUES (1)"));
    // emptyStatementTable empties the table just as a second CreateStatementTable does.
    emptyStatementTable(c);
    QCOMPARE(rows(c), 0);
}

void TestStatement::refusedDropStillEmptiesTheTable()
{
    TestDatabase db;
    clinic::Connection c;
    CreateStatementTable(c);
    c.exec(QStringLiteral("INSERT INTO rep_s_hesab (ted_noskhe) VALUES (1), (2), (3)"));
    // A statement still reading the table makes the engine refuse to drop it.
    QSqlQuery reading(c.db());
    QVERIFY(reading.exec(QStringLiteral("SELECT * FROM rep_s_hesab")));
    QVERIFY(reading.next());
    // The drop is refused while the reader is open, and CreateStatementTable is called before the
    // reader finishes, so the zero count below shows it empties the table when it cannot drop it.
    QVERIFY(!clinic::dropTable(c, QStringLiteral("rep_s_hesab")));
    CreateStatementTable(c);
    reading.finish();
    QCOMPARE(rows(c), 0);
}

void TestStatement::fieldsHoldEightByteAmounts()
{
    QStringList names;
    for (const clinic::FieldDef& f : fields()) {
        names << f.name;
        // Every amount column (a name ending in _mab, or mab_jam) must be a Double, so large rial
        // sums keep every digit; largeSumsStayWhole checks this with an amount of 50000001.
        if (f.name.endsWith(QLatin1String("_mab")) || f.name == QLatin1String("mab_jam"))
            QCOMPARE(f.type, clinic::FieldDef::Double);
    }
    // Pins both the names and their order; any column added, renamed or moved fails here.
    QCOMPARE(names, (QStringList{"ted_noskhe", "ted_fehrest", "mab_jam", "mah", "sal", "hesab_no", "kd_ted",
                                 "kh_mab", "kf_ted", "kf_mab", "sa_ted", "sa_mab", "r_ted", "r_mab", "fizio_name",
                                 "kd_mab", "fizio_code", "bim_code"}));
}

void TestStatement::fundWords_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("word");
    QTest::newRow("1") << "1" << "کارمندي";
    QTest::newRow("5") << "5" << "بيماران خاص";
    QTest::newRow("7") << "7" << "ايرانيان";
    // Codes outside the table map to an empty word, and " 1" does too, so codes are not trimmed
    // before lookup.
    QTest::newRow("8") << "8" << "";
    QTest::newRow("leading blank") << " 1" << "";
    QTest::newRow("empty") << "" << "";
}

void TestStatement::fundWords()
{
    QFETCH(QString, code);
    QFETCH(QString, word);
    QCOMPARE(fund_n2s(code), word);
    // The reverse lookup is checked only for known words; an empty word has no single code to
    // return.
    if (!word.isEmpty())
        QCOMPARE(fund_s2n(word), code);
}

void TestStatement::taminWords_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("word");
    QTest::newRow("1") << "1" << "عادي";
    QTest::newRow("2") << "2" << "خاص";
    // Every code other than "1", including an empty one, maps to the second word, so there is no
    // round trip per row; the two reverse checks are the same on every row, and the second word
    // comes back as "8".
    QTest::newRow("9") << "9" << "خاص";
    QTest::newRow("empty") << "" << "خاص";
}

void TestStatement::taminWords()
{
    QFETCH(QString, code);
    QFETCH(QString, word);
    QCOMPARE(tamin_n2s(code), word);
    QCOMPARE(tamin_s2n(QStringLiteral("عادي")), QStringLiteral("1"));
    QCOMPARE(tamin_s2n(QStringLiteral("خاص")), QStringLiteral("8"));
}

void TestStatement::mosalahWords_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("word");
    QTest::newRow("1") << "1" << "عادي";
    QTest::newRow("8") << "8" << "وظيفه";
    // "7" has no word, and the reverse of an empty word is an empty code; that is why the check
    // below expects an empty code on the "7" row.
    QTest::newRow("7") << "7" << "";
    QTest::newRow("empty") << "" << "";
}

void TestStatement::mosalahWords()
{
    QFETCH(QString, code);
    QFETCH(QString, word);
    QCOMPARE(mosalah_n2s(code), word);
    QCOMPARE(mosalah_s2n(word), code == QLatin1String("7") ? QString() : code);
}

void TestStatement::progress_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("next");
    // The step is 100 / n, rounded half to even and added to shown: with 200 rows 0.5 rounds to 0,
    // so the bar never moves.
    QTest::newRow("200 rows stay at 0") << 0 << 200 << 0;
    QTest::newRow("half to even") << 0 << 40 << 2;    // 2.5 -> 2
    // 100 / 4 = 25, so 25 becomes 50.
    QTest::newRow("quarter") << 25 << 4 << 50;
    // 100 + 25 = 125 is capped at 100.
    QTest::newRow("past 100") << 100 << 4 << 100;
    QTest::newRow("one row") << 0 << 1 << 100;
}

void TestStatement::progress()
{
    QFETCH(int, shown);
    QFETCH(int, n);
    QFETCH(int, next);
    QCOMPARE(advanceProgress(shown, n), next);
}

void TestStatement::boxNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "120000" << true << 120000.0;
    // Blanks around the number are dropped, and a sign and one decimal point are accepted.
    QTest::newRow("blanks") << " 12 " << true << 12.0;
    QTest::newRow("negative") << "-3" << true << -3.0;
    QTest::newRow("fraction") << "2.5" << true << 2.5;
    // Persian digits read as their ASCII values: the test expects 120.
    QTest::newRow("persian digits") << "۱۲۰" << true << 120.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("word") << "abc" << false << 0.0;
    QTest::newRow("trailing letters") << "12a" << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    // Commas are accepted only as thousands separators; "12,5" below is refused because its comma
    // does not group three digits.
    QTest::newRow("grouped by commas") << "42,020,001" << true << 42020001.0;
    QTest::newRow("grouped by the persian separator") << "۴۲٬۰۲۰٬۰۰۱" << true << 42020001.0;
    // A trailing currency word is accepted, but the words in the "thousand tomans" row make the
    // box unreadable instead of being scaled.
    QTest::newRow("the rial after it") << "42,020,001 ريال" << true << 42020001.0;
    QTest::newRow("a comma that groups nothing") << "12,5" << false << 0.0;
    QTest::newRow("thousand tomans") << "۱۵۰ هزار تومان" << false << 0.0;
}

void TestStatement::boxNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const auto n = boxNumber(text);
    // An unreadable box gives no value at all rather than 0, so a caller can tell "0" from bad
    // text.
    QCOMPARE(n.has_value(), ok);
    if (ok)
        QCOMPARE(*n, value);
}

void TestStatement::medicalServicesGroupsByFund()
{
    TestDatabase db;
    clinic::Connection c;
    rfix::profile(c);
    // Funds 1 and 5 share the first row, 2 and 7 the second; 6 is in no row and not in the total.
    const int funds[] = {1, 5, 2, 7, 3, 4, 6};
    // Prices double from 100 (100, 200, 400 ... 6400), so each expected sum names exactly which
    // prescriptions went into it: kd 100+200, kf 400+800, sa 1600, r 3200, and the total 6300
    // leaves out fund 6's 6400.
    int price = 100;
    for (int fund : funds) {
        // Only the first price argument feeds these sums; the second one, price * 10, appears in
        // none of them.
        rfix::priced(c, rfix::patient(c, 105, fund, 1), price, price * 10);
        price *= 2;
    }
    const Result r = compute(c, period(Kind::MedicalServices, kMedical));
    QCOMPARE(r.outcome, Outcome::Computed);
    const Figures& f = r.row.figures;
    QCOMPARE(f.kd_ted, 2);
    QCOMPARE(f.kd_mab, 100.0 + 200);
    QCOMPARE(f.kf_ted, 2);
    QCOMPARE(f.kf_mab, 400.0 + 800);
    QCOMPARE(f.sa_ted, 1);
    QCOMPARE(f.sa_mab, 1600.0);
    QCOMPARE(f.r_ted, 1);
    QCOMPARE(f.r_mab, 3200.0);
    QCOMPARE(f.ted_noskhe, 6);
    QCOMPARE(f.mab_jam, 6300.0);
    // The row as stored.
    auto q = c.exec(QStringLiteral("SELECT ted_noskhe, mab_jam, kd_ted, kd_mab, kh_mab, sa_ted, r_ted, mah, sal, "
                                        "fizio_name, bim_code FROM rep_s_hesab"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 6);
    QCOMPARE(q.value(1).toDouble(), 6300.0);
    QCOMPARE(q.value(2).toInt(), 2);
    QCOMPARE(q.value(3).toDouble(), 300.0);
    QVERIFY(q.value(4).isNull());   // written by the print only
    QCOMPARE(q.value(5).toInt(), 1);
    QCOMPARE(q.value(6).toInt(), 1);
    QCOMPARE(q.value(7).toString(), QStringLiteral("خرداد"));
    QCOMPARE(q.value(8).toString(), QStringLiteral("03"));
    QCOMPARE(q.value(9).toString(), QStringLiteral("کلينيک فيزيوتراپي سينا"));
    // After a medical-services compute bim_code is still empty; the social-security print in
    // printWritesTheBoxesAndKeepsComputedShare does write it.
    QVERIFY(q.value(10).isNull());
    QVERIFY(!q.next());
}

void TestStatement::medicalServicesCountsOnlyItsInsurer()
{
    TestDatabase db;
    clinic::Connection c;
    rfix::profile(c);
    // The prescriptions of 103 and 100 cost far more than 700, so counting either one would show
    // in the total.
    rfix::priced(c, rfix::patient(c, 105, 1, 1), 700, 1000);
    rfix::priced(c, rfix::patient(c, 103, 1, 1), 5000, 9000);
    rfix::priced(c, rfix::patient(c, 100, 1, 1), 6000, 9000);
    const Result r = compute(c, period(Kind::MedicalServices, kMedical));
    QCOMPARE(r.row.figures.ted_noskhe, 1);
    QCOMPARE(r.row.figures.mab_jam, 700.0);
}

void TestStatement::boxTextComparesAsATitle_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("counted");
    QTest::newRow("a trailing blank") << kMedical + QLatin1Char(' ') << 1;
    QTest::newRow("a mark after it") << kMedical + QChar(0x200F) << 1;
    QTest::newRow("the Persian yeh") << QStringLiteral("خدمات درمانی") << 1;
    // A box naming another insurer still gives Computed and stores one row, with a zero count and
    // a zero total.
    QTest::newRow("another insurer") << kTamin << 0;
}

// The box's text is compared with the insurer's name by their title keys, as the claim run
// finds the insurer: a blank or a mark around it, or the other yeh, is the same insurer.
void TestStatement::boxTextComparesAsATitle()
{
    QFETCH(QString, box);
    QFETCH(int, counted);
    TestDatabase db;
    clinic::Connection c;
    rfix::profile(c);
    rfix::priced(c, rfix::patient(c, 105, 1, 1), 700, 1000);
    const Result r = compute(c, period(Kind::MedicalServices, box));
    QCOMPARE(r.outcome, Outcome::Computed);
    QCOMPARE(r.row.figures.ted_noskhe, counted);
    QCOMPARE(r.row.figures.mab_jam, 700.0 * counted);
    QCOMPARE(rows(c), 1);
}

void TestStatement::insurerNameIsTrimmedBeforeComparing()
{
    TestDatabase db;
    clinic::Connection c;
    rfix::profile(c);
    // The stored insurer name carries trailing blanks; it still matches kTamin, and its phis_code
    // becomes the row's fizio_code.
    c.exec(QStringLiteral("UPDATE bime SET bim_name = ?, phis_code = '5566' WHERE bim_code = 103"),
           {kTamin + QStringLiteral("   ")});
    rfix::priced(c, rfix::patient(c, 103, 1, 1), 700, 1000);
    const Result r = compute(c, period(Kind::SocialSecurity, kTamin));
    QCOMPARE(r.row.figures.ted_noskhe, 1);
    QCOMPARE(r.row.fizio_code, QStringLiteral("5566"));
}

void TestStatement::bothPeriodEndsCount()
{
    TestDatabase db;
    clinic::Connection c;
    rfix::profile(c);
    const qint64 p = rfix::patient(c, 105, 1, 1);
    // Both ends of the period are inclusive: 1 + 10 = 11 over 2 prescriptions, while the day
    // before (100) and the day after (1000) are left out.
    rfix::priced(c, p, 1, 0, QStringLiteral("03/03/01"));
    rfix::priced(c, p, 10, 0, QStringLiteral("03/03/31"));
    rfix::priced(c, p, 100, 0, QStringLiteral("03/02/31"));
    rfix::priced(c, p, 1000, 0, QStringLiteral("03/04/01"));
    const Result r = compute(c, period(Kind::MedicalServices, kMedical));
    QCOMPARE(r.row.figures.ted_noskhe, 2);
    QCOMPARE(r.row.figures.mab_jam, 11.0);
}

void TestStatement::missingPatientCountsNowhere()
{
    TestDatabase db;
    clinic::Connection c;
    rfix::profile(c);
    rfix::priced(c, rfix::patient(c, 105, 1, 1), 700, 1000);
    rfix::Prescription orphan;
    // One prescription names a patient id that has no patient row; the one below has no patient at
    // all.
    orphan.patient = 99999;
    orphan.bim = 5000;
    rfix::prescription(c, orphan);
    orphan.patient = QVariant();
    rfix::prescription(c, orphan);
    // The same data serves both kinds: the medical-services figures stay at the one real patient's
    // 700, and social security counts nothing.
    for (Kind kind : {Kind::MedicalServices, Kind::SocialSecurity}) {
        const Result r = compute(c, period(kind, kind == Kind::MedicalServices ? kMedical : kTamin));
        QCOMPARE(r.row.figures.ted_noskhe, kind == Kind::MedicalServices ? 1 : 0);
        QCOMPARE(r.row.figures.mab_jam, kind == Kind::MedicalServices ? 700.0 : 0.0);
    }
}

void TestStatement::emptyPriceAddsNothing()
{
    TestDatabase db;
    clinic::Connection c;
    rfix::profile(c);
    const qint64 p = rfix::patient(c, 103, 1, 1);
    // A prescription with no prices still counts (kd_ted is 2) but adds nothing to either sum,
    // which keep only 700 and 1000.
    rfix::priced(c, p, QVariant(), QVariant());
    rfix::priced(c, p, 700, 1000);
    const Result r = compute(c, period(Kind::SocialSecurity, kTamin));
    QCOMPARE(r.row.figures.kd_ted, 2);
    QCOMPARE(r.row.figures.kd_mab, 700.0);
    // For social security, sa_mab sums the second price argument of the kd prescriptions.
    QCOMPARE(r.row.figures.sa_mab, 1000.0);
}

void TestStatement::largeSumsStayWhole()
{
    TestDatabase db;
    clinic::Connection c;
    rfix::profile(c);
    const qint64 p = rfix::patient(c, 105, 1, 1);
    // 50000001 is past 2^24, so a single-precision field would lose the final 1; the stored row
    // and the print must both keep it.
    rfix::priced(c, p, 50000000, 0);
    rfix::priced(c, p, 1, 0);
    const Result r = compute(c, period(Kind::MedicalServices, kMedical));
    QCOMPARE(r.row.figures.mab_jam, 50000001.0);
    QCOMPARE(c.scalar(QStringLiteral("SELECT mab_jam FROM rep_s_hesab")).toLongLong(), 50000001LL);
    writePrintRow(c, Kind::MedicalServices, r.row, r.row.figures, 50000001, true);
    QCOMPARE(c.scalar(QStringLiteral("SELECT kh_mab FROM rep_s_hesab")).toLongLong(), 50000001LL);
}

void TestStatement::reversedPeriodAndMissingProfile()
{
    TestDatabase db;
    clinic::Connection c;
    rfix::priced(c, rfix::patient(c, 105, 1, 1), 700, 1000);
    CreateStatementTable(c);
    // A stale row is placed before each refused compute, so a zero count shows the refusal emptied
    // the table instead of leaving it as it was.
    c.exec(QStringLiteral("INSERT INTO rep_s_hesab (ted_noskhe) VALUES (5)"));
    // There is no profile yet, so the compute stops with NoProfile.
    QCOMPARE(compute(c, period(Kind::MedicalServices, kMedical)).outcome, Outcome::NoProfile);
    QCOMPARE(rows(c), 0);
    rfix::profile(c);
    c.exec(QStringLiteral("INSERT INTO rep_s_hesab (ted_noskhe) VALUES (5)"));
    // The first day is after the last, so the compute stops with Reversed.
    QCOMPARE(compute(c, period(Kind::SocialSecurity, kTamin, QStringLiteral("03/03/31"), QStringLiteral("03/03/01")))
                 .outcome,
             Outcome::Reversed);
    QCOMPARE(rows(c), 0);
}

void TestStatement::nothingFoundLeavesTheTableEmpty()
{
    TestDatabase db;
    clinic::Connection c;
    rfix::profile(c);
    rfix::priced(c, rfix::patient(c, 105, 1, 1), 700, 1000);
    // A month box that names no month gives the period 03/00/01 .. 03/00/31.
    const Result r = compute(c, period(Kind::MedicalServices, kMedical, QStringLiteral("03/00/01"),
                                       QStringLiteral("03/00/31")));
    QCOMPARE(r.outcome, Outcome::NothingFound);
    QCOMPARE(rows(c), 0);
}

void TestStatement::twoComputesLeaveOneRow()
{
    TestDatabase db;
    clinic::Connection c;
    rfix::profile(c);
    const qint64 p = rfix::patient(c, 104, 1, 1);
    rfix::priced(c, p, 700, 1000);
    // The second compute must replace the first one's row: one row, holding kd_mab 700 + 300 =
    // 1000.
    compute(c, period(Kind::ArmedForces, kMosalah));
    rfix::priced(c, p, 300, 500);
    const Result r = compute(c, period(Kind::ArmedForces, kMosalah));
    QCOMPARE(rows(c), 1);
    QCOMPARE(r.row.figures.kd_mab, 1000.0);
    QCOMPARE(c.scalar(QStringLiteral("SELECT kd_mab FROM rep_s_hesab")).toDouble(), 1000.0);
}

void TestStatement::clinicCodeOfTheStatementsInsurer()
{
    TestDatabase db;
    clinic::Connection c;
    rfix::profile(c);
    c.exec(QStringLiteral("UPDATE bime SET phis_code = '1050' WHERE bim_code = 105"));
    c.exec(QStringLiteral("UPDATE bime SET phis_code = '1030' WHERE bim_code = 103"));
    rfix::priced(c, rfix::patient(c, 105, 1, 1), 700, 1000);
    rfix::priced(c, rfix::patient(c, 103, 1, 1), 700, 1000);   // read last, another insurer
    // The clinic code comes from the statement's own insurer, whichever prescription is read last.
    QCOMPARE(compute(c, period(Kind::MedicalServices, kMedical)).row.fizio_code, QStringLiteral("1050"));
    QCOMPARE(compute(c, period(Kind::SocialSecurity, kTamin)).row.fizio_code, QStringLiteral("1030"));
}

void TestStatement::socialSecurityBookletKinds()
{
    TestDatabase db;
    clinic::Connection c;
    rfix::profile(c);
    rfix::priced(c, rfix::patient(c, 103, 1, 1), 1, 10);
    // Booklet kinds 2 to 9 are 8 patients, and with the null kind below that makes kf_ted 9; kind
    // 1 alone goes to kd, giving 10 prescriptions and a total of 100*9 + 1 = 901.
    for (int kind = 2; kind <= 9; ++kind)
        rfix::priced(c, rfix::patient(c, 103, 1, kind), 100, 1000);
    rfix::priced(c, rfix::patient(c, 103, 1, QVariant()), 100, 1000);
    const Figures f = compute(c, period(Kind::SocialSecurity, kTamin)).row.figures;
    QCOMPARE(f.kd_ted, 1);
    QCOMPARE(f.kd_mab, 1.0);
    // For social security, sa_mab and r_mab carry the second price of the kd and kf groups: 10 and
    // 9 × 1000.
    QCOMPARE(f.sa_mab, 10.0);
    QCOMPARE(f.kf_ted, 9);
    QCOMPARE(f.kf_mab, 900.0);
    QCOMPARE(f.r_mab, 9000.0);
    QCOMPARE(f.ted_noskhe, 10);
    QCOMPARE(f.mab_jam, 901.0);
}

void TestStatement::armedForcesBookletKinds()
{
    TestDatabase db;
    clinic::Connection c;
    rfix::profile(c);
    // Armed forces counts only booklet kinds 1 (kd) and 8 (kf): kinds 2–7, 9 and a null kind add
    // nothing, so the total is 1 + 20 = 21 over 2 prescriptions.
    rfix::priced(c, rfix::patient(c, 104, 1, 1), 1, 10);
    rfix::priced(c, rfix::patient(c, 104, 1, 8), 20, 200);
    for (int kind : {2, 3, 4, 5, 6, 7, 9})
        rfix::priced(c, rfix::patient(c, 104, 1, kind), 1000, 1000);
    rfix::priced(c, rfix::patient(c, 104, 1, QVariant()), 1000, 1000);
    const Figures f = compute(c, period(Kind::ArmedForces, kMosalah)).row.figures;
    QCOMPARE(f.kd_ted, 1);
    QCOMPARE(f.kf_ted, 1);
    QCOMPARE(f.kf_mab, 20.0);
    QCOMPARE(f.r_mab, 200.0);
    QCOMPARE(f.ted_noskhe, 2);
    QCOMPARE(f.mab_jam, 21.0);
}

void TestStatement::otherInsurersPatientsNeverCount_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("insurer");
    QTest::newRow("social security") << int(Kind::SocialSecurity) << kTamin;
    QTest::newRow("armed forces") << int(Kind::ArmedForces) << kMosalah;
}

void TestStatement::otherInsurersPatientsNeverCount()
{
    QFETCH(int, kind);
    QFETCH(QString, insurer);
    TestDatabase db;
    clinic::Connection c;
    rfix::profile(c);
    // Another insurer named as the statement's own still does not count.
    c.exec(QStringLiteral("UPDATE bime SET bim_name = ? WHERE bim_code = 100"), {insurer});
    // Neither the renamed insurer 100 nor insurer 105 counts, so no prescription is found and the
    // outcome is NothingFound rather than a zero row.
    rfix::priced(c, rfix::patient(c, 100, 1, 1), 5000, 5000);
    rfix::priced(c, rfix::patient(c, 105, 1, 1), 5000, 5000);
    const Result r = compute(c, period(Kind(kind), insurer));
    QCOMPARE(r.outcome, Outcome::NothingFound);
}

void TestStatement::printWritesTheBoxesAndKeepsComputedShare()
{
    TestDatabase db;
    clinic::Connection c;
    rfix::profile(c);
    rfix::priced(c, rfix::patient(c, 103, 1, 1), 700, 1000);
    const Result r = compute(c, period(Kind::SocialSecurity, kTamin));
    Figures boxes = r.row.figures;
    // The typed boxes replace the computed kd_ted and sa_mab; kd_mab is left as computed, so 700
    // is expected back.
    boxes.kd_ted = 2;
    boxes.sa_mab = 1500;
    // The share argument, 650, becomes kh_mab, the column the compute leaves empty.
    writePrintRow(c, Kind::SocialSecurity, r.row, boxes, 650, false);
    auto q = c.exec(QStringLiteral("SELECT kd_ted, kh_mab, kd_mab, sa_mab, bim_code, mah, fizio_name, sa_ted "
                                        "FROM rep_s_hesab"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 2);
    QCOMPARE(q.value(1).toDouble(), 650.0);
    QCOMPARE(q.value(2).toDouble(), 700.0);
    QCOMPARE(q.value(3).toDouble(), 1500.0);
    QCOMPARE(q.value(4).toInt(), 103);
    QCOMPARE(q.value(5).toString(), QStringLiteral("خرداد"));
    QCOMPARE(q.value(6).toString(), QStringLiteral("کلينيک فيزيوتراپي سينا"));
    // The social-security print leaves sa_ted empty, whatever the figures hold.
    QVERIFY(q.value(7).isNull());
    QVERIFY(!q.next());
}

void TestStatement::negativeCount_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<int>("left");
    QTest::newRow("medical services drops") << int(Kind::MedicalServices) << true << 0;
    QTest::newRow("armed forces drops") << int(Kind::ArmedForces) << true << 0;
    QTest::newRow("social security prints as typed") << int(Kind::SocialSecurity) << false << 1;
}

void TestStatement::negativeCount()
{
    QFETCH(int, kind);
    QFETCH(bool, drop);
    QFETCH(int, left);
    TestDatabase db;
    clinic::Connection c;
    CreateStatementTable(c);
    Row kept;
    Figures boxes;
    boxes.ted_noskhe = -1;
    // With the last argument true, a negative count writes no row for medical services and armed
    // forces; social security stores the -1 as typed.
    writePrintRow(c, Kind(kind), kept, boxes, 0, drop);
    QCOMPARE(rows(c), left);
    if (left)
        QCOMPARE(c.scalar(QStringLiteral("SELECT ted_noskhe FROM rep_s_hesab")).toInt(), -1);
    // A count of zero stays.
    boxes.ted_noskhe = 0;
    writePrintRow(c, Kind(kind), kept, boxes, 0, drop);
    // A zero count is stored in every case, and the table still has one row, so a print replaces
    // the previous row rather than adding to it.
    QCOMPARE(rows(c), 1);
}

void TestStatement::failedPrintWriteKeepsTheOldRow_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("delete fails") << "CREATE TRIGGER t BEFORE DELETE ON rep_s_hesab BEGIN SELECT RAISE(ABORT, 'no'); END";
    QTest::newRow("insert fails") << "CREATE TRIGGER t BEFORE INSERT ON rep_s_hesab BEGIN SELECT RAISE(ABORT, 'no'); END";
}

void TestStatement::failedPrintWriteKeepsTheOldRow()
{
    QFETCH(QString, trigger);
    TestDatabase db;
    clinic::Connection c;
    rfix::profile(c);
    rfix::priced(c, rfix::patient(c, 105, 1, 1), 700, 1000);
    const Result r = compute(c, period(Kind::MedicalServices, kMedical));
    // The trigger aborts either the delete or the insert of the print's rewrite.
    c.exec(trigger);
    Figures boxes = r.row.figures;
    boxes.kd_ted = 9;
    QVERIFY_THROWS_EXCEPTION(clinic::DbError, writePrintRow(c, Kind::MedicalServices, r.row, boxes, 1, true));
    // Whichever step fails, the computed row survives unchanged (kd_ted 1, not the typed 9, and
    // kh_mab still empty), so the print's delete and insert stand or fall together.
    QCOMPARE(rows(c), 1);
    QCOMPARE(c.scalar(QStringLiteral("SELECT kd_ted FROM rep_s_hesab")).toInt(), 1);
    QVERIFY(c.scalar(QStringLiteral("SELECT kh_mab FROM rep_s_hesab")).isNull());
}

QTEST_MAIN(TestStatement)
#include "test_statement.moc"
