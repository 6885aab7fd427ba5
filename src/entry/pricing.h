#pragma once
// Pricing of a prescription by its insurer's tariffs, without widgets: the private and
// government prices, the insurer's share, the co-pay per K and the per-visit franchise.
// Entry windows hand in the texts of their boxes and write back what comes out.
//
// Amounts are rials, products of per-K rates, K totals (which may be fractional) and
// session counts, never rounded; only the insurer's share worked out as a percentage is cut
// to its whole part.

#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

class QSqlRecord;
namespace clinic {
class Recordset;
}

namespace pricing {

// The fields of the insurer's bime row that pricing reads; an empty (Null) field is nullopt.
struct InsurerRates {
    std::optional<double> privateRate;     // mab_khosoosi, per K
    std::optional<double> governmentRate;  // mab_dolati, per K
    std::optional<double> copayPerK;       // takhfif: when not 0 it is the co-pay per K
    std::optional<double> sharePercent;    // bim_sahm
    std::optional<double> shareRials;      // bim_sahm_rial, per K

    // The current row of a recordset over bime.
    static InsurerRates fromRecordset(const clinic::Recordset& bime);
    // A row of bime read by a query of its own.
    static InsurerRates fromRecord(const QSqlRecord& bime);
    // A row of bime read field by field: `field` gives a field's value by its name.
    static InsurerRates fromValues(const std::function<QVariant(const QString&)>& field);
};

// The boxes a pricing run reads, as their texts.
struct PricingInput {
    QString regions;                 // region count (Text25)
    QString sessions;                // session count (Text26)
    std::array<QString, 4> kTotals;  // K totals of lists 1..4 (Text34, Text41, Text36, Text42)
};

// What a run read from its input and keeps for the insurer's share until the next run
// (the window's tdk .. tdk4, tdadm and tj).
struct PricingCounts {
    std::array<double, 4> k{};  // K1..K4; an empty box reads 0
    double regions = 1;         // n: the region count when above 0, else 1
    double sessions = 1;        // s: 0 and empty become 1; a negative count stays
    bool read = false;          // false until the first run

    double kSum() const { return k[0] + k[1] + k[2] + k[3]; }
    // n is 1, 2, 3 or 4 exactly: only then are the prices and a rial share worked out.
    bool regionsPriced() const;
};

// The number a count box (regions, sessions, a K total) holds, as its reader reads it; 0 when
// the text holds none. The price boxes are read as amounts (the money reader).
double boxNumber(const QString& text);

// How a window's pricing differs from the full window's four lists.
struct RunOptions {
    int lists = 4;  // service lists priced
    // A whole region count above `lists` prices as `lists` (else such a count prices nothing).
    bool wholeCountsAboveAsLists = false;
    // The franchise box holds the co-pay per K times the K totals times the sessions (else
    // the per-visit amount, without the sessions).
    bool franchiseTimesSessions = false;
};

PricingCounts readCounts(const PricingInput& input, const RunOptions& options = {});

// One run's results. A value that is nullopt leaves its box as it was.
struct Prices {
    PricingCounts counts;
    std::optional<double> privatePrice;     // Text28
    std::optional<double> governmentPrice;  // Text21, the prescription's full price
    // Co-pay per K; nullopt when a share field that it needs is empty, which ends the run
    // there (the per-visit franchise and the difference are then not worked out).
    std::optional<double> copayPerK;
};

// Prices from the counts and the insurer's rates (an empty rate counts 0 for the prices).
Prices price(const PricingInput& input, const InsurerRates& insurer, const RunOptions& options = {});

// The insurer's share of the government price (what the change of Text21 writes into
// Text22). No insurer: 0. A share in percent: the percentage of the price cut to its whole
// part. A share in rials per K: by the counts of the last run. nullopt: the box keeps its
// text (a region count other than 1 to 4, no run yet, or an empty share field).
std::optional<double> insurerShare(const QString& governmentPriceText,
                                   const std::optional<InsurerRates>& insurer,
                                   const PricingCounts& lastRun);

// The patient's amount per visit: the co-pay per K times all four K totals, whatever the
// region count, without a session factor.
double perVisitFranchise(double copayPerK, const PricingCounts& counts);

// The private price less the insurer's share, as their boxes hold them.
double difference(const QString& privatePriceText, const QString& insurerShareText);

// The whole part of an amount (towards minus infinity) as its decimal text shows it, so that
// 3000 x 33.3 % is 999 and not 998 (the binary product falls a hair below 999).
double wholePart(double amount);

// The texts of the boxes that pricing reads and writes, for a window that runs the whole
// sequence at once.
struct PriceBoxes {
    PricingInput input;
    QString privatePrice;     // Text28
    QString governmentPrice;  // Text21
    QString insurerShare;     // Text22
    QString perVisit;         // Text33 (the compact window's franchise Text23)
    QString difference;       // Text31
};

// A pricing run over the boxes, in the window's order: the private price, the government
// price with the insurer's share of it (worked out on every run that writes the price, also
// when its text stays the same), the per-visit franchise, the difference. No insurer:
// nothing changes. Returns the counts to keep and the co-pay.
struct RunResult {
    bool priced = false;  // an insurer was there
    PricingCounts counts;
    std::optional<double> copayPerK;
};
RunResult run(PriceBoxes& boxes, const std::optional<InsurerRates>& insurer,
              const RunOptions& options = {});

}  // namespace pricing
