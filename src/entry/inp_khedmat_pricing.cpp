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
#include "pricing_boxes.h"

namespace {

std::optional<pricing::InsurerRates> chosenInsurer(inp_khedmat& w)
{
    return entry::insurerNamed(w.bmm.get(), w.XPCombo2->Text());
}

entry::PricingControls controls(inp_khedmat& w)
{
    return {w.Text25, w.Text26, {w.Text34, w.Text41, w.Text36, w.Text42}, w.Text28, w.Text21,
            w.Text22, w.Text33, w.Text31};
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
        entry::reprice(controls(*this), chosenInsurer(*this), {}, [this](const pricing::RunResult& r) {
            tdk = r.counts.k[0];
            tdk2 = r.counts.k[1];
            tdk3 = r.counts.k[2];
            tdk4 = r.counts.k[3];
            tdadm = r.counts.regions;
            tj = r.counts.sessions;
            if (r.copayPerK)
                m_copayPerK = *r.copayPerK;
        });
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
        entry::repriceShare(controls(*this), chosenInsurer(*this), counts);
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

// The insurer rule, then the prices of this insurer.
void inp_khedmat::XPCombo2_Change() { m_insurerRule.changed(m_patient.showing()); }
