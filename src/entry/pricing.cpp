/*
 * Turns an insurer's bime row and the texts of the count boxes into prices. ratesOf reads the five
 * rate fields from any of the three row kinds, readCounts turns the region, session and K boxes
 * into counts, price applies each per-K rate to those counts and derives the co-pay, and run
 * writes the results into PriceBoxes as text. The counts a run returns are what insurerShare reads
 * later, when only the government price changes, so a share in rials follows the last run's
 * counts. Count boxes are read by boxNumber and price boxes by the money reader.
 */
#include "pricing.h"

#include "common/database.h"
#include "common/text_services.h"

#include <QSqlRecord>

#include <cmath>

namespace pricing {

namespace {

// A Null field gives nullopt. A value that converts to a number is taken as it is. Anything else
// goes through the count reader, which gives 0 when the text holds no number, so only Null yields
// nullopt.
std::optional<double> fieldValue(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : boxNumber(v.toString());
}

std::optional<double> field(const clinic::Recordset& rs, const QString& name) { return fieldValue(rs.value(name)); }
std::optional<double> field(const QSqlRecord& r, const QString& name) { return fieldValue(r.value(name)); }
std::optional<double> field(const std::function<QVariant(const QString&)>& f, const QString& name)
{
    return fieldValue(f(name));
}

// One template serves all three row kinds, since each overload of field reads its row by name.
template <class Row> InsurerRates ratesOf(const Row& row)
{
    InsurerRates r;
    r.privateRate = field(row, QStringLiteral("mab_khosoosi"));
    r.governmentRate = field(row, QStringLiteral("mab_dolati"));
    r.copayPerK = field(row, QStringLiteral("takhfif"));
    r.sharePercent = field(row, QStringLiteral("bim_sahm"));
    r.shareRials = field(row, QStringLiteral("bim_sahm_rial"));
    return r;
}

}  // namespace

InsurerRates InsurerRates::fromRecordset(const clinic::Recordset& bime) { return ratesOf(bime); }

InsurerRates InsurerRates::fromRecord(const QSqlRecord& bime) { return ratesOf(bime); }

InsurerRates InsurerRates::fromValues(const std::function<QVariant(const QString&)>& field) { return ratesOf(field); }

bool PricingCounts::regionsPriced() const
{
    // The comparison is exact, so 2.5 regions is not priced. Before the first run (read false)
    // nothing is priced from the counts.
    return read && (regions == 1 || regions == 2 || regions == 3 || regions == 4);
}

double boxNumber(const QString& text) { return clinic::typedNumber(text); }

namespace {

// A price box's text read as its money box reads it: a count's reading would take "۱۵۰ ت"
// (tomans) as 150 rials.
double amountOf(const QString& text) { return clinic::typedNumber(text, platform::ValueKind::Money); }

}  // namespace

PricingCounts readCounts(const PricingInput& input, const RunOptions& options)
{
    PricingCounts c;
    for (int i = 0; i < 4; ++i)
        c.k[i] = boxNumber(input.kTotals[i]);
    const double n = boxNumber(input.regions);
    // An empty, zero or negative region count prices as one region: "" and "-2" both give 1.
    c.regions = n > 0 ? n : 1;
    // With the option on, a whole count above the priced lists is pulled down: 6 with 4 lists
    // gives 4. A count of 4.5 stays as it is, and priceAt then gives nothing for it.
    if (options.wholeCountsAboveAsLists && c.regions > options.lists && c.regions == std::trunc(c.regions))
        c.regions = options.lists;
    const double s = boxNumber(input.sessions);
    // Only 0 (or empty) becomes 1; a negative count such as -2 is kept and turns every price
    // negative.
    c.sessions = s == 0 ? 1 : s;
    c.read = true;
    return c;
}

namespace {

// The price at one rate per K, grouped as the prices have always been worked out, so the
// same inputs give the same rial.
std::optional<double> priceAt(double rate, const PricingCounts& c)
{
    const double n = c.regions;
    const double s = c.sessions;
    const auto& k = c.k;
    // Only K1 counts here, and n is 1: rate 1000, K1 2.5 and 3 sessions give 7500.
    if (n == 1)
        return ((rate * k[0]) * n) * s;
    if (n == 2)
        return (rate * k[0]) * s + (rate * k[1]) * s;
    if (n == 3)
        return (rate * k[0]) * s + (rate * k[1]) * s + (rate * k[2]) * s;
    if (n == 4)
        return (rate * k[0]) * s + (rate * k[1]) * s + (rate * k[2]) * s + (rate * k[3]) * s;
    // Any other count, such as 5 or 2.5, gives nullopt, and the price box keeps its text.
    return std::nullopt;
}

// A takhfif that is not 0 is the co-pay itself. A zero one falls back to the government rate less
// the insurer's part: rate 2000 with 30 percent gives 1400, and rate 2000 with no percentage and
// 500 rials gives 1500. An empty field that is needed gives nullopt.
std::optional<double> copay(const InsurerRates& r)
{
    if (!r.copayPerK)
        return std::nullopt;
    if (*r.copayPerK != 0)
        return *r.copayPerK;
    if (!r.governmentRate)
        return std::nullopt;
    // A missing percentage is no percentage: the share in rials decides.
    const double percent = r.sharePercent.value_or(0);
    if (percent > 0)
        return *r.governmentRate * (100 - percent) / 100;
    if (!r.shareRials)
        return std::nullopt;
    return *r.governmentRate - *r.shareRials;
}

}  // namespace

Prices price(const PricingInput& input, const InsurerRates& insurer, const RunOptions& options)
{
    Prices p;
    // The counts are read once and returned with the prices, so the caller can keep them for
    // insurerShare.
    p.counts = readCounts(input, options);
    p.privatePrice = priceAt(insurer.privateRate.value_or(0), p.counts);
    p.governmentPrice = priceAt(insurer.governmentRate.value_or(0), p.counts);
    p.copayPerK = copay(insurer);
    return p;
}

double wholePart(double amount)
{
    // Infinity and NaN are returned as they are, without the round trip through text.
    if (!std::isfinite(amount))
        return amount;
    // The amount as its box would show it (15 significant digits), then its whole part.
    return std::floor(LeadingNumber(NumberText(amount)));
}

std::optional<double> insurerShare(const QString& governmentPriceText,
                                   const std::optional<InsurerRates>& insurer,
                                   const PricingCounts& lastRun)
{
    if (!insurer)
        return 0.0;
    const double percent = insurer->sharePercent.value_or(0);
    // The percentage applies to the government box's text as the money reader reads it, not to the
    // computed price: 3000 at 33.3 gives 999.
    if (percent > 0)
        return wholePart(amountOf(governmentPriceText) * percent / 100);
    // A rial share needs a run whose region count is 1 to 4.
    if (!lastRun.regionsPriced() || !insurer->shareRials)
        return std::nullopt;
    const double r = *insurer->shareRials;
    const auto& k = lastRun.k;
    const double n = lastRun.regions;
    const double s = lastRun.sessions;
    // With one region only K1 counts: 200 rials, K1 3 and 2 sessions give 1200. With more regions,
    // the K totals of the listed regions are summed before the rate applies.
    if (n == 1)
        return ((r * k[0]) * n) * s;
    if (n == 2)
        return (r * (k[0] + k[1])) * s;
    if (n == 3)
        return (r * (k[0] + k[1] + k[2])) * s;
    // This is reached only with n at 4, since regionsPriced lets nothing else through.
    return (r * (k[0] + k[1] + k[2] + k[3])) * s;
}

double perVisitFranchise(double copayPerK, const PricingCounts& counts)
{
    return copayPerK * counts.kSum();
}

double difference(const QString& privatePriceText, const QString& insurerShareText)
{
    // It reads the boxes' texts, so a value the user edited by hand counts.
    return amountOf(privatePriceText) - amountOf(insurerShareText);
}

RunResult run(PriceBoxes& boxes, const std::optional<InsurerRates>& insurer, const RunOptions& options)
{
    RunResult result;
    // With no insurer the result stays unpriced and no box is touched.
    if (!insurer)
        return result;
    result.priced = true;
    const Prices p = price(boxes.input, *insurer, options);
    result.counts = p.counts;
    result.copayPerK = p.copayPerK;
    if (p.privatePrice)
        boxes.privatePrice = NumberText(*p.privatePrice);
    if (p.governmentPrice) {
        boxes.governmentPrice = NumberText(*p.governmentPrice);
        // Worked out also when the price reads as before: another insurer with the same
        // tariff may have another share.
        if (const auto share = insurerShare(boxes.governmentPrice, insurer, p.counts))
            boxes.insurerShare = NumberText(*share);
    }
    if (!p.copayPerK)
        return result;
    const double perVisit = perVisitFranchise(*p.copayPerK, p.counts);
    boxes.perVisit = NumberText(options.franchiseTimesSessions ? perVisit * p.counts.sessions : perVisit);
    // The difference reads the share box as it stands, so a share that was not worked out this run
    // (nullopt) keeps its earlier text in the sum.
    boxes.difference = NumberText(difference(boxes.privatePrice, boxes.insurerShare));
    return result;
}

}  // namespace pricing
