// The claim work tables and the merge of like service rows.

#include <QtTest>

#include "common/database.h"
#include "export/claim_work_tables.h"
#include "test_database.h"

using namespace claims;

// Registering WorkRow as a metatype lets QList<WorkRow> be a QTest column type in merge_data.
Q_DECLARE_METATYPE(claims::WorkRow)

namespace {

// A dsktt row as the run writes it: service, region, sessions, regions, clinic code, performer
// and the three shares.
WorkRow row(const QVariant& code, const QString& region, const QString& full, const QString& bim = QStringLiteral("0"),
            const QString& sick = QStringLiteral("0"), const QString& sessions = QStringLiteral("10"))
{
    // Every helper row has regions "2", clinic code "1234" and performer "1", and sessions
    // defaults to "10". The merge tests show regions only as the count that merge_dsktt writes.
    return {code, region, sessions, QStringLiteral("2"), QStringLiteral("1234"), QStringLiteral("1"), full, bim, sick};
}

// Each row is printed as code/region n<regions> full bim sick, and the rows are joined by "; ". A
// whole merge result then compares as one string, and a failure shows every line. A null code
// prints as null, so it is not mistaken for empty text.
QString describe(const QList<WorkRow>& lines)
{
    QStringList out;
    for (const WorkRow& l : lines)
        out << QStringLiteral("%1/%2 n%3 %4 %5 %6")
                   .arg(l.int_code.isNull() ? QStringLiteral("null") : l.int_code.toString(), l.ozvcode.toString(),
                        l.nahie.toString(), l.full_p.toString(), l.bim_p.toString(), l.sick_p.toString());
    return out.join(QStringLiteral("; "));
}

}  // namespace

class TestClaimWorkTables : public QObject {
    Q_OBJECT
private slots:
    void merge_data();
    void merge();
    void mergeCarriesTheFirstRowsFields();
    void twelveRowsStayWhole();
    void regionOrderIsTextOrder();
    void makeOnNewDatabase();
    void makeEmptiesTheTables();
    void storeAndReadBack();
    void failedStoreKeepsTheOldRows();
};

// Expected results use describe's form. With AnyRegion, rows with equal code text form one group
// whatever their region; with SameRegion the region text must also match. A group's regions value
// becomes its row count, and its three shares are summed.
void TestClaimWorkTables::merge_data()
{
    QTest::addColumn<QList<WorkRow>>("rows");
    QTest::addColumn<bool>("sameRegion");
    QTest::addColumn<QString>("lines");

    QTest::newRow("no rows") << QList<WorkRow>{} << false << QString();
    // Even a lone row is rewritten: its regions value 2 becomes the count 1.
    QTest::newRow("one row") << QList<WorkRow>{row("901", "2", "500", "350", "150")} << false
                             << QStringLiteral("901/2 n1 500 350 150");
    const QList<WorkRow> threeRegions{row("903", "2", "100", "70", "30"), row("903", "10", "200", "140", "60"),
                                      row("903", "9", "300", "210", "90")};
    // Regions 2, 10 and 9 merge into one line: 100+200+300 = 600, 70+140+210 = 420, 30+60+90 =
    // 180. The region shown is 10 because "10" sorts first as text.
    QTest::newRow("same service, three regions, any region")
        << threeRegions << false << QStringLiteral("903/10 n3 600 420 180");
    // With SameRegion each row stays a line of its own, and the lines are ordered by region text:
    // 10, then 2, then 9.
    QTest::newRow("same service, three regions, same region")
        << threeRegions << true << QStringLiteral("903/10 n1 200 140 60; 903/2 n1 100 70 30; 903/9 n1 300 210 90");
    QTest::newRow("twice in one region, same region")
        << QList<WorkRow>{row("905", "4", "10"), row("905", "4", "20")} << true << QStringLiteral("905/4 n2 30 0 0");
    // 12345.5 + 100.5 = 12446 exactly, so the sum prints without a point.
    QTest::newRow("12345.5 + 100.5") << QList<WorkRow>{row("901", "1", "12345.5"), row("901", "1", "100.5")} << false
                                     << QStringLiteral("901/1 n2 12446 0 0");
    QTest::newRow("10 + 2.25") << QList<WorkRow>{row("901", "1", "10"), row("901", "1", "2.25")} << false
                               << QStringLiteral("901/1 n2 12.25 0 0");
    // Codes sort as text, so "1001" precedes "999". The two 999 rows merge: 1 + 4 = 5, with count
    // 2.
    QTest::newRow("1001 before 999")
        << QList<WorkRow>{row("999", "1", "1"), row("1001", "1", "2"), row("999", "1", "4")} << false
        << QStringLiteral("1001/1 n1 2 0 0; 999/1 n2 5 0 0");
    // Rows with a null code never merge, not even with each other. They keep their input order and
    // come before the 901 line.
    QTest::newRow("null code is a line of its own")
        << QList<WorkRow>{row(QVariant(), "1", "1"), row(QVariant(), "1", "2"), row("901", "1", "4")} << false
        << QStringLiteral("null/1 n1 1 0 0; null/1 n1 2 0 0; 901/1 n1 4 0 0");
    // Code comparison is case-sensitive, so "90A" and "90a" stay separate.
    QTest::newRow("codes compared exactly")
        << QList<WorkRow>{row("90A", "1", "1"), row("90a", "1", "2")} << false
        << QStringLiteral("90A/1 n1 1 0 0; 90a/1 n1 2 0 0");
    // The text ".5" parses as a number: .5 + .5 = 1.
    QTest::newRow("shares with a fraction") << QList<WorkRow>{row("910", "3", ".5"), row("910", "3", ".5")} << false
                                            << QStringLiteral("910/3 n2 1 0 0");
}

void TestClaimWorkTables::merge()
{
    QFETCH(QList<WorkRow>, rows);
    QFETCH(bool, sameRegion);
    QFETCH(QString, lines);
    QCOMPARE(describe(merge_dsktt(rows, sameRegion ? MergeChoice::SameRegion : MergeChoice::AnyRegion)), lines);
}

void TestClaimWorkTables::mergeCarriesTheFirstRowsFields()
{
    // The group's first row in service order (region "10" before "2") gives the carried fields.
    const QList<WorkRow> lines = merge_dsktt(
        {row("903", "2", "1", "0", "0", QStringLiteral("8")), row("903", "10", "1", "0", "0", QStringLiteral("6"))},
        MergeChoice::AnyRegion);
    QCOMPARE(lines.size(), 1);
    // Region 10 and sessions 6 come from the "10" row, which sorts first, not from the first input
    // row with sessions 8.
    QCOMPARE(lines[0].ozvcode.toString(), QStringLiteral("10"));
    QCOMPARE(lines[0].tedad_fizio.toString(), QStringLiteral("6"));
    QCOMPARE(lines[0].fizio_nezam.toString(), QStringLiteral("1234"));
    QCOMPARE(lines[0].anjam_code.toString(), QStringLiteral("1"));
}

void TestClaimWorkTables::twelveRowsStayWhole()
{
    // More rows and longer sums than the table's sizes suggest: nothing is cut or dropped.
    QList<WorkRow> rows;
    for (int i = 0; i < 12; ++i)
        rows << row("901", "1", QStringLiteral("9999999999"), QStringLiteral("1000000"), QStringLiteral(".25"));
    const QList<WorkRow> lines = merge_dsktt(rows, MergeChoice::SameRegion);
    // The sums are 12 × 9999999999 = 119999999988, 12 × 1000000 = 12000000 and 12 × .25 = 3. The
    // full share has 12 digits and the count 12 has two characters, more than the VARCHAR(10) and
    // VARCHAR(1) declared in makeOnNewDatabase.
    QCOMPARE(describe(lines), QStringLiteral("901/1 n12 119999999988 12000000 3"));

    TestDatabase db;
    clinic::Connection c;
    // make_dsktt creates both dsktt and dsktt2, as makeOnNewDatabase checks.
    make_dsktt(c);
    storeWorkRows(c, QStringLiteral("dsktt2"), lines);
    const QList<WorkRow> back = readWorkRows(c, QStringLiteral("dsktt2"));
    // SQLite does not enforce VARCHAR lengths, so the long values read back whole.
    QCOMPARE(back.size(), 1);
    QCOMPARE(back[0].nahie.toString(), QStringLiteral("12"));
    QCOMPARE(back[0].full_p.toString(), QStringLiteral("119999999988"));
}

void TestClaimWorkTables::regionOrderIsTextOrder()
{
    // inRegionOrder sorts by region text, so "1" < "10" < "2". Rows with an equal region keep
    // their input order, so 901 stays before 903.
    const QList<WorkRow> ordered =
        inRegionOrder({row("901", "2", "1"), row("902", "10", "1"), row("903", "2", "1"), row("904", "1", "1")});
    QStringList codes;
    for (const WorkRow& r : ordered)
        codes << r.int_code.toString();
    QCOMPARE(codes, (QStringList{"904", "902", "901", "903"}));
}

void TestClaimWorkTables::makeOnNewDatabase()
{
    TestDatabase db;
    clinic::Connection c;
    QVERIFY(!clinic::tableExists(c, QStringLiteral("dsktt")));
    make_dsktt(c);
    const QStringList fields{"int_code", "ozvcode", "tedad_fizio", "nahie", "fizio_nezam",
                             "anjam_code", "full_p", "bim_p", "sick_p"};
    QCOMPARE(clinic::columnNames(c, QStringLiteral("dsktt")), fields);
    QCOMPARE(clinic::columnNames(c, QStringLiteral("dsktt2")), fields);
    // Only dsktt's declared types are checked. section keeps the first word of each type, dropping
    // any text after it.
    auto q = c.exec(QStringLiteral("SELECT type FROM pragma_table_info('dsktt') ORDER BY cid"));
    QStringList types;
    while (q.next())
        types << q.value(0).toString().section(QLatin1Char(' '), 0, 0);
    QCOMPARE(types, (QStringList{"VARCHAR(8)", "VARCHAR(6)", "VARCHAR(2)", "VARCHAR(1)", "VARCHAR(8)", "VARCHAR(2)",
                                 "VARCHAR(10)", "VARCHAR(10)", "VARCHAR(10)"}));
}

// Calling make_dsktt again on tables that already hold rows must leave both tables present and
// empty.
void TestClaimWorkTables::makeEmptiesTheTables()
{
    TestDatabase db;
    clinic::Connection c;
    make_dsktt(c);
    storeWorkRows(c, QStringLiteral("dsktt"), {row("901", "1", "1")});
    storeWorkRows(c, QStringLiteral("dsktt2"), {row("901", "1", "1")});
    make_dsktt(c);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM dsktt")).toInt(), 0);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM dsktt2")).toInt(), 0);
}

void TestClaimWorkTables::storeAndReadBack()
{
    TestDatabase db;
    clinic::Connection c;
    make_dsktt(c);
    const QList<WorkRow> rows{row("901", "1", "12.5"), row(QVariant(), "10", ".5")};
    storeWorkRows(c, QStringLiteral("dsktt"), rows);
    // A second store over the same table must replace the rows, so the count stays 2.
    storeWorkRows(c, QStringLiteral("dsktt"), rows);  // replaces, does not add
    const QList<WorkRow> back = readWorkRows(c, QStringLiteral("dsktt"));
    QCOMPARE(back.size(), 2);
    QCOMPARE(describe(back), describe(rows));
    // A null code survives the round trip as NULL, not as empty text.
    QVERIFY(back[1].int_code.isNull());
}

void TestClaimWorkTables::failedStoreKeepsTheOldRows()
{
    // Each statement of a store fails in turn inside the transaction: the old rows stay.
    for (int failAt = 0; failAt < 3; ++failAt) {
        TestDatabase db;
        clinic::Connection c;
        make_dsktt(c);
        storeWorkRows(c, QStringLiteral("dsktt"), {row("old", "1", "1")});
        // failAt 0 makes the delete of the old rows abort. For the insert trigger, failAt 1 gives
        // the limit 0, so the first insert into the emptied table fails; failAt 2 gives the limit
        // 1, so the first insert passes and the second fails.
        if (failAt == 0)
            c.exec(QStringLiteral("CREATE TRIGGER no_delete BEFORE DELETE ON dsktt BEGIN SELECT RAISE(ABORT, 'x'); END"));
        else
            c.exec(QStringLiteral("CREATE TRIGGER no_insert BEFORE INSERT ON dsktt WHEN "
                                  "(SELECT count(*) FROM dsktt) >= %1 BEGIN SELECT RAISE(ABORT, 'x'); END")
                       .arg(failAt - 1));
        bool failed = false;
        try {
            // The test requires that leaving this scope through the exception, without commit,
            // rolls back even the delete that already ran.
            clinic::Transaction t(c);
            storeWorkRows(c, QStringLiteral("dsktt"), {row("new1", "1", "1"), row("new2", "1", "1")});
            t.commit();
        } catch (const clinic::DbError&) {
            failed = true;
        }
        QVERIFY2(failed, qPrintable(QString::number(failAt)));
        QCOMPARE(describe(readWorkRows(c, QStringLiteral("dsktt"))), describe({row("old", "1", "1")}));
    }
}

QTEST_MAIN(TestClaimWorkTables)
#include "test_claim_work_tables.moc"
