// The compact claim window's pricing: the full window's pricing over three lists, a whole
// region count from 3 up priced as three, and the franchise over all sessions. Every change of
// the region count, the session count, a K total (0 and empty included) and a picked or
// confirmed insurer reprices; the insurer's share follows every change of the government price.

#include <QLineEdit>

#include "entry/entry_support.h"
#include "entry/pricing_boxes.h"
#include "inp_khedmat_min.h"
#include "platform/xpcombo.h"

namespace {

entry::PricingControls controls(inp_khedmat_min& w)
{
    return {w.Text25, w.Text26, {w.Text34, w.Text41, w.Text36, nullptr}, w.Text28, w.Text21,
            w.Text22, w.Text23, w.Text31};
}

pricing::RunOptions options()
{
    pricing::RunOptions o;
    o.lists = 3;
    o.wholeCountsAboveAsLists = true;
    o.franchiseTimesSessions = true;
    return o;
}

}  // namespace

void inp_khedmat_min::mohaseb()
{
    // A failure ends the run where it stands, without a word.
    entry::silent([&] {
        entry::reprice(controls(*this), entry::insurerNamed(bmm.get(), XPCombo2->Text()), options(),
                       [this](const pricing::RunResult& r) {
                           tdk = r.counts.k[0];
                           tdk2 = r.counts.k[1];
                           tdk3 = r.counts.k[2];
                           tdk4 = 0;
                           tdadm = r.counts.regions;
                           tj = r.counts.sessions;
                           m_pricedOnce = true;
                           if (r.copayPerK)
                               m_copayPerK = *r.copayPerK;
                       });
    });
}

void inp_khedmat_min::mohaseb21() {}

void inp_khedmat_min::Text21_Change()
{
    entry::silent([&] {
        pricing::PricingCounts counts;
        counts.k = {tdk, tdk2, tdk3, tdk4};
        counts.regions = tdadm;
        counts.sessions = tj;
        counts.read = m_pricedOnce;
        entry::repriceShare(controls(*this), entry::insurerNamed(bmm.get(), XPCombo2->Text()), counts);
    });
}

// The count prices, sets the groups, and prices again what the groups left.
void inp_khedmat_min::Text25_Change()
{
    mohaseb();
    switchGroups();
    mohaseb();
}

void inp_khedmat_min::Text26_Change() { mohaseb(); }

void inp_khedmat_min::KBox_Change(QLineEdit* box)
{
    Q_UNUSED(box);
    mohaseb();
}
