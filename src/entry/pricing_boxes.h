#pragma once
// The pricing of an entry window over its boxes: the insurer named in its insurer box and one
// run of pricing::run that writes the amounts back. Shared by the full prescription window
// and the compact claim window, which differ only in their boxes and their RunOptions.

#include <array>
#include <functional>
#include <optional>

#include "pricing.h"

class QLineEdit;
namespace clinic {
class Recordset;
}

namespace entry {

struct PricingControls {
    QLineEdit* regions;                 // Text25
    QLineEdit* sessions;                // Text26
    std::array<QLineEdit*, 4> kTotals;  // lists 1..4; a window without list 4 passes nullptr
    QLineEdit* privatePrice;            // Text28
    QLineEdit* governmentPrice;         // Text21
    QLineEdit* insurerShare;            // Text22
    QLineEdit* franchise;               // Text33 (full window), Text23 (compact window)
    QLineEdit* difference;              // Text31
};

// The insurer whose trimmed title is the trimmed text (yeh and kaf folded), as the bime
// recordset finds it; nullopt when none has it or the set is empty. Leaves the set on it.
std::optional<pricing::InsurerRates> insurerNamed(clinic::Recordset* bime, const QString& title);

// One pricing run. `keep` receives the counts and the co-pay before the government price is
// written, since that box's change step reads them. No insurer: nothing changes.
void reprice(const PricingControls& boxes, const std::optional<pricing::InsurerRates>& insurer,
             const pricing::RunOptions& options,
             const std::function<void(const pricing::RunResult&)>& keep);

// The insurer's share after the government price changed, from the counts of the last run.
void repriceShare(const PricingControls& boxes, const std::optional<pricing::InsurerRates>& insurer,
                  const pricing::PricingCounts& lastRun);

}  // namespace entry
