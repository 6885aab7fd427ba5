// The prescription window's pricing: every change of the region count, the session count, a
// K total (whatever its value, so an emptied or zeroed box never leaves a stale price) or the
// insurer reprices; the insurer's share follows every change of the government price. The
// arithmetic is in pricing.h.

#include <QLineEdit>

#include "common/text_services.h"
#include "entry_support.h"
#include "inp_khedmat.h"
#include "platform/xpcombo.h"
#include "pricing.h"

namespace {

// The insurer named in the insurer box (trimmed), or none.
std::optional<pricing::InsurerRates> chosenInsurer(inp_khedmat& w)
{
    if (!w.bmm || w.bmm->isEmpty())
        return std::nullopt;
    if (!w.bmm->findFirst(clinic::Criteria::text(QStringLiteral("bim_name"), w.XPCombo2->Text())))
        return std::nullopt;
    return pricing::InsurerRates::fromRecordset(*w.bmm);
}

}  // namespace

void inp_khedmat::connectPricing()
{
    connect(XPCombo2, &platform::XPCombo::Change, this, [this] { XPCombo2_Change(); });
}

void inp_khedmat::mohaseb()
{
    // A failure ends the run where it stands, without a word.
    entry::silent([&] {
        const auto insurer = chosenInsurer(*this);
        if (!insurer)
            return;
        pricing::PriceBoxes b;
        b.input.regions = Text25->text();
        b.input.sessions = Text26->text();
        b.input.kTotals = {Text34->text(), Text41->text(), Text36->text(), Text42->text()};
        b.privatePrice = Text28->text();
        b.governmentPrice = Text21->text();
        b.insurerShare = Text22->text();
        b.perVisit = Text33->text();
        b.difference = Text31->text();
        const pricing::RunResult r = pricing::run(b, insurer);

        // Kept before the government price is written: its change step reads them.
        tdk = r.counts.k[0];
        tdk2 = r.counts.k[1];
        tdk3 = r.counts.k[2];
        tdk4 = r.counts.k[3];
        tdadm = r.counts.regions;
        tj = r.counts.sessions;
        if (r.copayPerK)
            m_copayPerK = *r.copayPerK;

        entry::setBoxText(Text28, b.privatePrice);
        entry::setBoxText(Text21, b.governmentPrice);
        entry::setBoxText(Text22, b.insurerShare);
        entry::setBoxText(Text33, b.perVisit);
        entry::setBoxText(Text31, b.difference);
    });
}

void inp_khedmat::Text21_Change()
{
    entry::silent([&] {
        pricing::PricingCounts counts;
        counts.k = {tdk, tdk2, tdk3, tdk4};
        counts.regions = tdadm;
        counts.sessions = tj;
        counts.read = true;
        if (const auto share = pricing::insurerShare(Text21->text(), chosenInsurer(*this), counts))
            entry::setBoxText(Text22, NumberText(*share));
    });
}

void inp_khedmat::Text25_Change()
{
    mohaseb();
    switchGroups();
    // The groups switched off have emptied their K totals: price what is left.
    mohaseb();
}

void inp_khedmat::Text26_Change() { mohaseb(); }

void inp_khedmat::KBox_Change(QLineEdit* box)
{
    Q_UNUSED(box);
    mohaseb();
}

void inp_khedmat::XPCombo2_Change() { mohaseb(); }
