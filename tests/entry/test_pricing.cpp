// Pricing of a prescription without widgets: a whole run over the boxes' texts, the
// insurer's share of a typed government price, and the rates read from a bime row.

#include <QtTest>

#include "common/database.h"
#include "common/text_services.h"
#include "entry/pricing.h"
#include "test_database.h"

using pricing::InsurerRates;
using pricing::PriceBoxes;

namespace {

// Rates written as "Pk Pd takhfif percent rials"; "-" stands for an empty (Null) field and
// the whole text "none" for an insurer title that no row has.
std::optional<InsurerRates> rates(const QString& text)
{
    if (text == QLatin1String("none"))
        return std::nullopt;
    const QStringList f = text.split(QLatin1Char(' '));
    Q_ASSERT(f.size() == 5);
    auto at = [&](int i) -> std::optional<double> {
        if (f[i] == QLatin1String("-"))
            return std::nullopt;
        return f[i].toDouble();
    };
    InsurerRates r;
    r.privateRate = at(0);
    r.governmentRate = at(1);
    r.copayPerK = at(2);
    r.sharePercent = at(3);
    r.shareRials = at(4);
    return r;
}

// The five written boxes as "Text28|Text21|Text22|Text33|Text31".
QString written(const PriceBoxes& b)
{
    return QStringList{b.privatePrice, b.governmentPrice, b.insurerShare, b.perVisit, b.difference}
        .join(QLatin1Char('|'));
}

}  // namespace

class TestPricing : public QObject {
    Q_OBJECT
private slots:
    void run_data();
    void run();
    void typedGovernmentPrice_data();
    void typedGovernmentPrice();
    void differenceOfAmounts();
    void wholePart_data();
    void wholePart();
    void ratesFromRow();
};

// Each row: the insurer's rates, the region count, session count and K boxes as typed, what
// the written boxes held before ("Text28|Text21|Text22|Text33|Text31") and after the run.
void TestPricing::run_data()
{
    QTest::addColumn<QString>("insurer");
    QTest::addColumn<QString>("regions");
    QTest::addColumn<QString>("sessions");
    QTest::addColumn<QString>("k");  // "K1,K2,K3,K4" as the boxes hold them
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    const QString old = QStringLiteral("old28|old21|old22|old33|old31");

    // Prices with two regions: 200 x 3 + 200 x 1.5 and 120 x 3 + 120 x 1.5; 70 % of 540 is
    // 378; the co-pay is 30 % of 120 = 36 per K, times all K totals.
    QTest::newRow("two regions, percent share")
        << "200 120 0 70 0" << "2" << "1" << "3,1.5,," << old << "900|540|378|162|522";
    QTest::newRow("takhfif is the co-pay whatever the shares")
        << "200 120 50 70 0" << "2" << "1" << "3,1.5,0,0" << old << "900|540|378|225|522";
    QTest::newRow("co-pay 30 % of 800 is 240 per K")
        << "800 800 0 70 0" << "1" << "1" << "1,,," << old << "800|800|560|240|240";
    QTest::newRow("co-pay 800 less a rial share of 600 is 200 per K")
        << "800 800 0 0 600" << "1" << "1" << "1,,," << old << "800|800|600|200|200";
    QTest::newRow("70 % of 1235 is 864, the half cut off")
        << "1235 1235 0 70 0" << "1" << "1" << "1,,," << old << "1235|1235|864|370.5|371";
    // r = 20 per K over K 2 + 1.5 + 1 and 10 sessions.
    QTest::newRow("rial share over three regions")
        << "100 100 0 0 20" << "3" << "10" << "2,1.5,1," << old << "4500|4500|900|360|3600";
    QTest::newRow("four regions count K4")
        << "10 10 0 0 1" << "4" << "1" << "1,2,3,4" << old << "100|100|10|90|90";
    QTest::newRow("one region prices K1 only, the franchise sums all four")
        << "10 10 0 0 1" << "1" << "1" << "1,2,3,4" << old << "10|10|1|90|9";

    // Region counts that price as one region.
    for (const char* n : {"", "0", "-1", "  ", "abc"})
        QTest::newRow(qPrintable(QStringLiteral("region count '%1' is one").arg(QLatin1String(n))))
            << "10 10 0 0 1" << n << "1" << "1,2,3,4" << old << "10|10|1|90|9";
    // Region counts with no price: the prices and the rial share keep their text, the
    // franchise and the difference (from the old texts) are still worked out.
    QTest::newRow("five regions keep the prices")
        << "10 10 0 0 1" << "5" << "1" << "1,2,3,4" << "70|60|50|40|30" << "70|60|50|90|20";
    QTest::newRow("2.5 regions keep the prices")
        << "10 10 0 0 1" << "2.5" << "1" << "1,2,3,4" << "70|60|50|40|30" << "70|60|50|90|20";

    // Session counts.
    QTest::newRow("empty session count is one")
        << "10 8 0 50 0" << "1" << "" << "3,,," << old << "30|24|12|12|18";
    QTest::newRow("session count 0 is one")
        << "10 8 0 50 0" << "1" << "0" << "3,,," << old << "30|24|12|12|18";
    QTest::newRow("session count -1 gives negative prices")
        << "10 8 0 50 0" << "1" << "-1" << "3,,," << old << "-30|-24|-12|12|-18";
    QTest::newRow("session count 2.5")
        << "10 8 0 50 0" << "1" << "2.5" << "3,,," << old << "75|60|30|12|45";
    QTest::newRow("Persian digits are digits")
        << "10 8 0 50 0" << QString::fromUtf8("۱") << QString::fromUtf8("۲") << QString::fromUtf8("۳,,,")
        << old << "60|48|24|12|36";

    // K totals are not rounded.
    QTest::newRow("fractional K totals")
        << "100 100 0 0 10" << "2" << "1" << "102.25,0.125,," << old << "10237.5|10237.5|1023.75|9213.75|9213.75";

    // No insurer row for the title: nothing is written.
    QTest::newRow("unknown insurer leaves every box")
        << "none" << "2" << "1" << "3,1.5,," << old << old;
    // Empty rates count 0 for the prices; an empty share field ends the run before the
    // franchise.
    QTest::newRow("empty tariffs price at 0")
        << "- - 5 - -" << "1" << "1" << "3,,," << old << "0|0|old22|15|0";
    QTest::newRow("empty takhfif ends the run after the prices")
        << "10 8 - 50 0" << "1" << "1" << "3,,," << old << "30|24|12|old33|old31";
    QTest::newRow("empty government tariff with takhfif 0 ends after the prices")
        << "10 - 0 50 0" << "1" << "1" << "3,,," << old << "30|0|0|old33|old31";
    QTest::newRow("empty rial share keeps the share and ends the run")
        << "10 8 0 0 -" << "1" << "1" << "3,,," << old << "30|24|old22|old33|old31";

    // The share follows every run that writes the price, also when its text is the same:
    // another insurer with the same tariff and another share.
    QTest::newRow("same price text, new share")
        << "10 8 0 50 0" << "1" << "1" << "3,,," << "30|24|19.2|1|1" << "30|24|12|12|18";
    // 3000 x 33.3 % is 999: the binary product falls a hair below it.
    QTest::newRow("percent share cut on the decimal value")
        << "3000 3000 0 33.3 0" << "1" << "1" << "1,,," << old << "3000|3000|999|2001|2001";
}

void TestPricing::run()
{
    QFETCH(QString, insurer);
    QFETCH(QString, regions);
    QFETCH(QString, sessions);
    QFETCH(QString, k);
    QFETCH(QString, before);
    QFETCH(QString, after);

    PriceBoxes b;
    b.input.regions = regions;
    b.input.sessions = sessions;
    const QStringList ks = k.split(QLatin1Char(','));
    for (int i = 0; i < 4; ++i)
        b.input.kTotals[i] = ks.value(i);
    const QStringList old = before.split(QLatin1Char('|'));
    b.privatePrice = old[0];
    b.governmentPrice = old[1];
    b.insurerShare = old[2];
    b.perVisit = old[3];
    b.difference = old[4];

    const pricing::RunResult r = pricing::run(b, rates(insurer));
    QCOMPARE(written(b), after);
    QCOMPARE(r.priced, insurer != QLatin1String("none"));
}

// The change of the government price (also typed by the user) works out only the share,
// from the counts of the last run.
void TestPricing::typedGovernmentPrice_data()
{
    QTest::addColumn<QString>("insurer");
    QTest::addColumn<QString>("lastRun");  // "regions sessions K1,K2,K3,K4", or "" for no run yet
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("share");    // "keep" when the box keeps its text

    QTest::newRow("percent of the typed price") << "0 0 0 70 0" << "" << "1235" << "864";
    QTest::newRow("percent of a negative price rounds down") << "0 0 0 70 0" << "" << "-5" << "-4";
    QTest::newRow("percent of letters is 0") << "0 0 0 70 0" << "" << "abc" << "0";
    QTest::newRow("rials by the last run") << "0 0 0 0 20" << "3 10 2,1.5,1," << "1" << "900";
    QTest::newRow("rials with one region") << "0 0 0 0 20" << "1 2 2,5,5,5" << "1" << "80";
    QTest::newRow("rials with two regions") << "0 0 0 0 20" << "2 2 2,5,5,5" << "1" << "280";
    QTest::newRow("rials with four regions") << "0 0 0 0 20" << "4 1 1,1,1,1" << "1" << "80";
    QTest::newRow("rials before any run keep the box") << "0 0 0 0 20" << "" << "1" << "keep";
    QTest::newRow("rials with five regions keep the box") << "0 0 0 0 20" << "5 1 1,1,1,1" << "1" << "keep";
    QTest::newRow("unknown insurer gives 0") << "none" << "2 1 1,1,," << "1235" << "0";
    QTest::newRow("empty percent counts as 0: the rials decide") << "0 0 0 - 20" << "1 1 1,,," << "1235" << "20";
    // The price is an amount: read as its money box reads it, the rial after it and nothing else.
    QTest::newRow("the rial after the price") << "0 0 0 70 0" << "" << "1235 ريال" << "864";
    QTest::newRow("the rial glued, Persian yeh") << "0 0 0 70 0" << "" << "۱٬۲۳۵ریال" << "864";
    QTest::newRow("tomans are no amount") << "0 0 0 70 0" << "" << "۱۵۰ ت" << "0";
    QTest::newRow("a count word is no amount") << "0 0 0 70 0" << "" << "۶ جلسه" << "0";
}

void TestPricing::typedGovernmentPrice()
{
    QFETCH(QString, insurer);
    QFETCH(QString, lastRun);
    QFETCH(QString, typed);
    QFETCH(QString, share);

    pricing::PricingCounts counts;
    if (!lastRun.isEmpty()) {
        const QStringList p = lastRun.split(QLatin1Char(' '));
        pricing::PricingInput in;
        in.regions = p[0];
        in.sessions = p[1];
        const QStringList ks = p[2].split(QLatin1Char(','));
        for (int i = 0; i < 4; ++i)
            in.kTotals[i] = ks.value(i);
        counts = pricing::readCounts(in);
    }
    const std::optional<double> got = pricing::insurerShare(typed, rates(insurer), counts);
    QCOMPARE(got ? NumberText(*got) : QStringLiteral("keep"), share);
}

// The difference reads both boxes as amounts: a word other than the rial makes no amount (0).
void TestPricing::differenceOfAmounts()
{
    QCOMPARE(pricing::difference(QStringLiteral("1,000 ريال"), QStringLiteral("300")), 700.0);
    QCOMPARE(pricing::difference(QStringLiteral("۱۵۰ ت"), QStringLiteral("100")), -100.0);
    QCOMPARE(pricing::difference(QStringLiteral("1000"), QStringLiteral("۲ ملیون")), 1000.0);
}

void TestPricing::wholePart_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("whole");
    QTest::newRow("half") << 864.5 << 864.0;
    QTest::newRow("just below a whole rial") << 3000 * 33.3 / 100 << 999.0;
    QTest::newRow("negative rounds down") << -0.5 << -1.0;
    QTest::newRow("whole") << 12.0 << 12.0;
    QTest::newRow("a real fraction stays cut") << 998.99 << 998.0;
}

void TestPricing::wholePart()
{
    QFETCH(double, amount);
    QFETCH(double, whole);
    QCOMPARE(pricing::wholePart(amount), whole);
}

// The rates come from the insurer's row; an empty field stays empty.
void TestPricing::ratesFromRow()
{
    TestDatabase db;
    clinic::Connection c(db.file());
    c.exec(QStringLiteral("INSERT INTO bime (bim_code, bim_name, mab_khosoosi, mab_dolati, takhfif, "
                          "bim_sahm, bim_sahm_rial) VALUES (200, 'test', 900, 420.5, NULL, 0, 35)"));
    clinic::Recordset bime(c, QStringLiteral("bime"));
    QVERIFY(bime.findFirst(clinic::Criteria::text(QStringLiteral("bim_name"), QStringLiteral("test"))));
    const InsurerRates r = InsurerRates::fromRecordset(bime);
    QCOMPARE(r.privateRate, std::optional<double>(900));
    QCOMPARE(r.governmentRate, std::optional<double>(420.5));
    QVERIFY(!r.copayPerK);
    QCOMPARE(r.sharePercent, std::optional<double>(0));
    QCOMPARE(r.shareRials, std::optional<double>(35));
}

QTEST_GUILESS_MAIN(TestPricing)
#include "test_pricing.moc"
