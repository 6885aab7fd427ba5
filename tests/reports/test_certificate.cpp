// The certificate's rules without widgets: honorific, name, regions, services, the amount,
// the row of rep_takmili and its store; and the table as the file ships it.

#include <QtTest>

#include "common/database.h"
#include "common/schema.h"
#include "common/text_services.h"
#include "reports/certificate.h"
#include "test_database.h"

namespace {

// The honorific strings that certificate::honorific is expected to return, each ending in a space
// so the patient's name can follow it directly.
const QString kMrs = QStringLiteral("سرکار خانم ");
const QString kMr = QStringLiteral("جناب آقاي ");

// Reads every row of rep_takmili in insertion order (by rowid), taking the columns in the order of
// certificate::fieldNames, so index i here matches index i of certificate::row. It opens its own
// Connection, so the caller must already have its TestDatabase in place.
QList<QVariantList> storedRows()
{
    clinic::Connection c;
    auto q = c.exec(QStringLiteral("SELECT ") + certificate::fieldNames().join(QStringLiteral(", "))
                         + QStringLiteral(" FROM rep_takmili ORDER BY rowid"));
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < certificate::fieldNames().size(); ++i)
            r << q.value(i);
        rows << r;
    }
    return rows;
}

// A fully filled set of boxes in which only the patient name varies, so the store tests can tell
// the first, second and third rows apart. The services use bare line feeds, as typed, so storing
// them shows the conversion to CR LF.
certificate::Boxes boxes(const QString& name)
{
    certificate::Boxes b;
    b.insurerTitle = QStringLiteral("بيمه دانا");
    b.patientName = name;
    b.diagnosis = QStringLiteral("کمردرد");
    b.sessions = 10;
    b.from = QStringLiteral("03/07/01");
    b.to = QStringLiteral("03/07/20");
    b.regions = QStringLiteral("گردن و بازو");
    b.services = QStringLiteral("کيسه گرم\nاولتراسوند\n");
    b.amount = QStringLiteral("480");
    b.amountNumber = 480;
    b.honorific = kMr;
    return b;
}

}  // namespace

class CertificateTest : public QObject {
    Q_OBJECT
private slots:
    void honorific_data();
    void honorific();
    void patientName_data();
    void patientName();
    void regions_data();
    void regions();
    void servicesOnePerLine();
    void storedLinesEndInCrLf_data();
    void storedLinesEndInCrLf();
    void amount_data();
    void amount();
    void amountInWords_data();
    void amountInWords();
    void rowFromTheBoxes();
    void emptyBoxesGiveARowOfEmptyTexts();

    void tableShipsWithTheFile();
    void storeKeepsOnlyTheLastRow();
    void failedStepLeavesTheTableAsItWas_data();
    void failedStepLeavesTheTableAsItWas();
};

// Only a sex of 0, whether a number or the text "0", gives the woman's form; null, 1 and any other
// value all give the man's form.
void CertificateTest::honorific_data()
{
    QTest::addColumn<QVariant>("sex");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0 is a woman") << QVariant(0) << kMrs;
    QTest::newRow("1 is a man") << QVariant(1) << kMr;
    QTest::newRow("missing reads as a man") << QVariant() << kMr;
    QTest::newRow("any other value reads as a man") << QVariant(7) << kMr;
    QTest::newRow("0 held as text") << QVariant(QStringLiteral("0")) << kMrs;
}

void CertificateTest::honorific()
{
    QFETCH(QVariant, sex);
    QFETCH(QString, expected);
    QCOMPARE(certificate::honorific(sex), expected);
}

void CertificateTest::patientName_data()
{
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<QVariant>("family");
    QTest::addColumn<QString>("expected");
    // The two parts are joined by exactly two spaces and are not trimmed, so a missing part leaves
    // the spaces at one end. In "blanks as stored", " علي " plus two spaces plus "رضايي " puts
    // three spaces between the words.
    QTest::newRow("both") << QVariant(QStringLiteral("علي")) << QVariant(QStringLiteral("رضايي"))
                          << QStringLiteral("علي  رضايي");
    QTest::newRow("no first name") << QVariant() << QVariant(QStringLiteral("رضايي")) << QStringLiteral("  رضايي");
    QTest::newRow("no surname") << QVariant(QStringLiteral("علي")) << QVariant() << QStringLiteral("علي  ");
    QTest::newRow("blanks as stored") << QVariant(QStringLiteral(" علي ")) << QVariant(QStringLiteral("رضايي "))
                                      << QStringLiteral(" علي   رضايي ");
}

void CertificateTest::patientName()
{
    QFETCH(QVariant, name);
    QFETCH(QVariant, family);
    QFETCH(QString, expected);
    QCOMPARE(certificate::patientName(name, family), expected);
}

void CertificateTest::regions_data()
{
    QTest::addColumn<QVariantList>("codes");
    QTest::addColumn<QString>("names");
    QTest::addColumn<int>("count");
    // A null QVariant marks an empty region slot; the five entries stand for five slots.
    const QVariant none;
    QTest::newRow("regions 1 and 3, 2 empty") << QVariantList{1, none, 3, none, none}
                                              << QStringLiteral("گردن و بازو") << 2;
    QTest::newRow("one region") << QVariantList{9, none, none, none, none} << QStringLiteral("کمر") << 1;
    QTest::newRow("five regions") << QVariantList{1, 3, 9, 12, 14}
                                  << QStringLiteral("گردن و بازو و کمر و زانو و مچ پا") << 5;
    QTest::newRow("none") << QVariantList{none, none, none, none, none} << QString() << 0;
    // Code 99 has no entry in the lookup, so it adds an empty name after " و ", giving "گردن و ",
    // but it still counts: count follows non-null codes, not found names.
    QTest::newRow("a region the table lacks still counts") << QVariantList{1, 99, none, none, none}
                                                            << QStringLiteral("گردن و ") << 2;
    // 0 is not null, so it counts as a region even though the lookup finds no name for it.
    QTest::newRow("0 is a value") << QVariantList{0, none, none, none, none} << QString() << 1;
}

void CertificateTest::regions()
{
    QFETCH(QVariantList, codes);
    QFETCH(QString, names);
    QFETCH(int, count);
    const QHash<qint64, QString> aza{{1, QStringLiteral("گردن")}, {3, QStringLiteral("بازو")},
                                     {9, QStringLiteral("کمر")},  {12, QStringLiteral("زانو")},
                                     {14, QStringLiteral("مچ پا")}};
    // QHash::value returns an empty QString for a missing key, which is what the rows for code 99
    // and code 0 rely on.
    const certificate::Regions r =
        certificate::regions(codes, [&](const QVariant& c) { return aza.value(c.toLongLong()); });
    QCOMPARE(r.names, names);
    QCOMPARE(r.count, count);
}

void CertificateTest::servicesOnePerLine()
{
    // Each service is followed by a line feed, the last one included; an empty list gives an empty
    // string.
    QCOMPARE(certificate::servicesText({QStringLiteral("کيسه گرم"), QStringLiteral("اولتراسوند")}),
             QStringLiteral("کيسه گرم\nاولتراسوند\n"));
    QCOMPARE(certificate::servicesText({}), QString());
    // A service the catalogue lacks keeps its line, empty.
    QCOMPARE(certificate::servicesText({QString(), QStringLiteral("ليزر")}), QStringLiteral("\nليزر\n"));
}

void CertificateTest::storedLinesEndInCrLf_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("stored");
    // Lone line feeds become CR LF, existing CR LF pairs are not doubled, and no line end is added
    // after a last line that lacks one.
    QTest::newRow("line feeds") << QStringLiteral("a\nb\n") << QStringLiteral("a\r\nb\r\n");
    QTest::newRow("already CR LF") << QStringLiteral("a\r\nb\r\n") << QStringLiteral("a\r\nb\r\n");
    QTest::newRow("last line typed without an end") << QStringLiteral("a\nb") << QStringLiteral("a\r\nb");
    QTest::newRow("empty") << QString() << QString();
}

void CertificateTest::storedLinesEndInCrLf()
{
    QFETCH(QString, box);
    QFETCH(QString, stored);
    QCOMPARE(certificate::storedLines(box), stored);
}

void CertificateTest::amount_data()
{
    QTest::addColumn<QVariant>("received");
    QTest::addColumn<QVariant>("privateRate");
    QTest::addColumn<QVariant>("governmentRate");
    QTest::addColumn<QVariant>("k");
    QTest::addColumn<int>("regions");
    QTest::addColumn<double>("sessions");
    QTest::addColumn<QString>("text");
    const QVariant none;
    // The amount is (private − government) × K × regions × sessions when nothing was received:
    // (100 − 60) × 2 × 2 × 3 = 480.
    QTest::newRow("K 2, 3 sessions, 2 regions, 100 / 60") << QVariant(0) << QVariant(100) << QVariant(60)
                                                          << QVariant(2) << 2 << 3.0 << QStringLiteral("480");
    // A positive received amount replaces the computed one outright.
    QTest::newRow("received amount wins") << QVariant(350) << QVariant(100) << QVariant(60) << QVariant(2) << 2
                                          << 3.0 << QStringLiteral("350");
    QTest::newRow("received missing reads as 0") << none << QVariant(100) << QVariant(60) << QVariant(2) << 2
                                                 << 3.0 << QStringLiteral("480");
    // With both rates missing, each reads as 0, so the difference and the amount are 0.
    QTest::newRow("no insurer") << QVariant(0) << none << none << QVariant(2) << 2 << 3.0 << QStringLiteral("0");
    // A missing private rate reads as 0: (0 − 60) × 2 × 2 × 3 = −720. The sign is kept, not
    // clamped.
    QTest::newRow("private rate missing") << QVariant(0) << none << QVariant(60) << QVariant(2) << 2 << 3.0
                                          << QStringLiteral("-720");
    QTest::newRow("government higher gives a negative amount")
        << QVariant(0) << QVariant(60) << QVariant(100) << QVariant(2) << 2 << 3.0 << QStringLiteral("-480");
    // A fractional K: 40 × 2.5 × 1 × 1 = 100, written without a decimal part because the result is
    // whole.
    QTest::newRow("fractional K") << QVariant(0) << QVariant(100) << QVariant(60) << QVariant(2.5) << 1 << 1.0
                                  << QStringLiteral("100");
    // 101 × 0.25 = 25.25; a fractional result is written with its decimals.
    QTest::newRow("fraction kept") << QVariant(0) << QVariant(101) << QVariant(0) << QVariant(0.25) << 1 << 1.0
                                   << QStringLiteral("25.25");
    // A missing K, or no regions in the next row, makes a factor 0, so the amount is 0.
    QTest::newRow("K missing") << QVariant(0) << QVariant(100) << QVariant(60) << none << 2 << 3.0
                               << QStringLiteral("0");
    QTest::newRow("no regions") << QVariant(0) << QVariant(100) << QVariant(60) << QVariant(2) << 0 << 3.0
                                << QStringLiteral("0");
    // Only a received value above 0 counts as received; −5 falls back to the computed 480.
    QTest::newRow("negative received is not received") << QVariant(-5) << QVariant(100) << QVariant(60)
                                                       << QVariant(2) << 2 << 3.0 << QStringLiteral("480");
    // (1250000 − 850000) × 7.5 × 4 × 10 = 120000000, expected as plain digits with no separators
    // or exponent.
    QTest::newRow("large tariffs") << QVariant(0) << QVariant(1250000) << QVariant(850000) << QVariant(7.5) << 4
                                   << 10.0 << QStringLiteral("120000000");
}

void CertificateTest::amount()
{
    QFETCH(QVariant, received);
    QFETCH(QVariant, privateRate);
    QFETCH(QVariant, governmentRate);
    QFETCH(QVariant, k);
    QFETCH(int, regions);
    QFETCH(double, sessions);
    QFETCH(QString, text);
    certificate::AmountInput in;
    in.received = received;
    in.privateRate = privateRate;
    in.governmentRate = governmentRate;
    in.k = k;
    in.regions = regions;
    in.sessions = sessions;
    QCOMPARE(certificate::amountText(in), text);
}

// The words of the number the amount box holds (the window reads it, tests/reports/test_bim_takmili).
void CertificateTest::amountInWords_data()
{
    QTest::addColumn<double>("number");
    QTest::newRow("whole") << 480.0;
    QTest::newRow("0") << 0.0;
    QTest::newRow("millions") << 1260000.0;
    QTest::newRow("negative") << -720.0;
}

void CertificateTest::amountInWords()
{
    QFETCH(double, number);
    const QString words = certificate::amountInWords(number);
    // The words are AmountInWords of the number followed by two spaces and the currency word. The
    // endsWith check holds that suffix even if AmountInWords itself changes.
    QCOMPARE(words, AmountInWords(number) + QStringLiteral("  ريال"));
    QVERIFY(words.endsWith(QStringLiteral("  ريال")));
}

void CertificateTest::rowFromTheBoxes()
{
    const QVariantList r = certificate::row(boxes(QStringLiteral("علي  رضايي")));
    // fieldNames fixes the order of the row's entries and must also equal the table's columns, as
    // tableShipsWithTheFile checks.
    QCOMPARE(certificate::fieldNames(),
             (QStringList{"bim_name", "namfam", "dalil", "jalase", "az", "ta", "ozv", "abzar", "mab", "jens",
                          "mab_horoof"}));
    QCOMPARE(r.size(), 11);
    QCOMPARE(r.at(0).toString(), QStringLiteral("بيمه دانا"));
    QCOMPARE(r.at(1).toString(), QStringLiteral("علي  رضايي"));
    QCOMPARE(r.at(2).toString(), QStringLiteral("کمردرد"));
    // jalase holds the session count as a number, not as text.
    QCOMPARE(r.at(3).toDouble(), 10.0);
    QCOMPARE(r.at(4).toString(), QStringLiteral("03/07/01"));
    QCOMPARE(r.at(5).toString(), QStringLiteral("03/07/20"));
    QCOMPARE(r.at(6).toString(), QStringLiteral("گردن و بازو"));
    // abzar holds the services with CR LF line ends, as storedLines produces them.
    QCOMPARE(r.at(7).toString(), QStringLiteral("کيسه گرم\r\nاولتراسوند\r\n"));
    QCOMPARE(r.at(8).toString(), QStringLiteral("480"));
    QCOMPARE(r.at(9).toString(), kMr);
    // mab_horoof is the words of amountNumber, not of the amount text in mab.
    QCOMPARE(r.at(10).toString(), AmountInWords(480) + QStringLiteral("  ريال"));
}

void CertificateTest::emptyBoxesGiveARowOfEmptyTexts()
{
    // Apart from the insurer title, a default Boxes is left empty, with zero sessions and a zero
    // amount number.
    certificate::Boxes b;
    b.insurerTitle = QStringLiteral("بيمه ما");
    const QVariantList r = certificate::row(b);
    QCOMPARE(r.at(0).toString(), QStringLiteral("بيمه ما"));
    for (int i : {1, 2, 4, 5, 6, 7, 8, 9})
        QCOMPARE(r.at(i).toString(), QString());
    QCOMPARE(r.at(3).toDouble(), 0.0);
    // Even with nothing entered, the amount in words is the words of 0 followed by the currency
    // word.
    QCOMPARE(r.at(10).toString(), AmountInWords(0) + QStringLiteral("  ريال"));
}

void CertificateTest::tableShipsWithTheFile()
{
    TestDatabase db;
    clinic::Connection c;
    QVERIFY(clinic::tableExists(c, QStringLiteral("rep_takmili")));
    QCOMPARE(clinic::columnNames(c, QStringLiteral("rep_takmili")), certificate::fieldNames());
    // The table is present with the expected columns and starts out empty.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM rep_takmili")).toInt(), 0);
    // Long texts are kept whole.
    certificate::Boxes b = boxes(QString(300, QChar(0x0628)));
    QStringList many;
    for (int i = 0; i < 40; ++i)
        many << QStringLiteral("خدمت شماره %1 با عنوان طولاني براي آزمون").arg(i);
    // Forty long services joined by line feeds with no end after the last, so the stored text is
    // the same join with CR LF and no trailing line end.
    b.services = many.join(QLatin1Char('\n'));
    certificate::store(c, b);
    const QVariantList r = storedRows().value(0);
    QCOMPARE(r.at(1).toString().size(), 300);
    QCOMPARE(r.at(7).toString(), many.join(QStringLiteral("\r\n")));
}

void CertificateTest::storeKeepsOnlyTheLastRow()
{
    TestDatabase db;
    clinic::Connection c;
    // A leftover row inserted directly; storing must remove it along with the earlier stored row.
    c.exec(QStringLiteral("INSERT INTO rep_takmili (namfam) VALUES ('left from before')"));
    certificate::store(c, boxes(QStringLiteral("first")));
    certificate::store(c, boxes(QStringLiteral("second")));
    const auto rows = storedRows();
    // Storing empties the table and then adds one row, so after two stores only the second
    // remains.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().at(1).toString(), QStringLiteral("second"));
}

void CertificateTest::failedStepLeavesTheTableAsItWas_data()
{
    QTest::addColumn<QString>("trigger");
    // The trigger makes the emptying step fail, before anything is removed.
    QTest::newRow("emptying fails") << QStringLiteral("BEFORE DELETE");
    // Here the emptying succeeds but the insert fails, so the test expects store to undo the
    // delete and leave "first" in place.
    QTest::newRow("adding fails") << QStringLiteral("BEFORE INSERT");
}

void CertificateTest::failedStepLeavesTheTableAsItWas()
{
    QFETCH(QString, trigger);
    TestDatabase db;
    clinic::Connection c;
    certificate::store(c, boxes(QStringLiteral("first")));
    // In SQLite, RAISE(ABORT) inside the trigger makes the statement fail, which store is expected
    // to report as clinic::DbError.
    c.exec(QStringLiteral("CREATE TRIGGER refuse %1 ON rep_takmili BEGIN SELECT RAISE(ABORT, 'refused'); END")
               .arg(trigger));
    QVERIFY_THROWS_EXCEPTION(clinic::DbError, certificate::store(c, boxes(QStringLiteral("second"))));
    const auto rows = storedRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().at(1).toString(), QStringLiteral("first"));
    // The connection is usable afterwards: nothing is left open.
    c.exec(QStringLiteral("DROP TRIGGER refuse"));
    certificate::store(c, boxes(QStringLiteral("third")));
    QCOMPARE(storedRows().first().at(1).toString(), QStringLiteral("third"));
}

QTEST_MAIN(CertificateTest)
#include "test_certificate.moc"
