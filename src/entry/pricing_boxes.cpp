/*
 * Connects an entry window's line edits to pricing. insurerNamed finds the insurer's bime row by
 * its title. reprice copies the box texts into a PriceBoxes, runs pricing::run and writes every
 * box back. repriceShare works out only the insurer's share, from counts the window kept from an
 * earlier run.
 */
#include "pricing_boxes.h"

#include <QLineEdit>

#include "common/database.h"
#include "common/text_services.h"
#include "entry_support.h"

namespace entry {

std::optional<pricing::InsurerRates> insurerNamed(clinic::Recordset* bime, const QString& title)
{
    // A null or empty recordset gives no insurer, and reprice then changes nothing.
    if (!bime || bime->isEmpty())
        return std::nullopt;
    if (!bime->findFirst(clinic::Criteria::text(QStringLiteral("bim_name"), title)))
        return std::nullopt;
    return pricing::InsurerRates::fromRecordset(*bime);
}

void reprice(const PricingControls& c, const std::optional<pricing::InsurerRates>& insurer,
             const pricing::RunOptions& options,
             const std::function<void(const pricing::RunResult&)>& keep)
{
    if (!insurer)
        return;
    pricing::PriceBoxes b;
    b.input.regions = c.regions->text();
    b.input.sessions = c.sessions->text();
    for (int i = 0; i < 4; ++i)
        b.input.kTotals[i] = c.kTotals[i] ? c.kTotals[i]->text() : QString();
    b.privatePrice = c.privatePrice->text();
    b.governmentPrice = c.governmentPrice->text();
    b.insurerShare = c.insurerShare->text();
    b.perVisit = c.franchise->text();
    b.difference = c.difference->text();
    const pricing::RunResult r = pricing::run(b, insurer, options);
    keep(r);
    // Every box is written back, including those the run left with their old text.
    setBoxText(c.privatePrice, b.privatePrice);
    setBoxText(c.governmentPrice, b.governmentPrice);
    setBoxText(c.insurerShare, b.insurerShare);
    setBoxText(c.franchise, b.perVisit);
    setBoxText(c.difference, b.difference);
}

void repriceShare(const PricingControls& c, const std::optional<pricing::InsurerRates>& insurer,
                  const pricing::PricingCounts& lastRun)
{
    if (const auto share = pricing::insurerShare(c.governmentPrice->text(), insurer, lastRun))
        setBoxText(c.insurerShare, NumberText(*share));
}

}  // namespace entry
