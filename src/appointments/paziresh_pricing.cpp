// The reception window's insurer rule (fund and booklet kind only for "خدمات درماني"), the two
// diagnosis lookups and the pricing. Every run of mohaseb finds the insurer by the insurer
// box's trimmed text and works the insurer's share out again, so a save never stores one
// insurer's figures under another; it runs on every change of the insurer, the sessions, the
// regions and each K total (emptied or 0 too).

#include <QLineEdit>

#include "common/text_services.h"
#include "entry/entry_support.h"
#include "entry/pricing.h"
#include "paziresh.h"
#include "reception_lookups.h"
#include "platform/xpcombo.h"
#include "refdata/codes.h"

using clinic::Criteria;
using platform::XPCombo;


std::optional<QSqlRecord> paziresh::chosenInsurer()
{
    if (!m_lookups)
        return std::nullopt;
    return m_lookups->insurerByTitle(XPCombo2->Text());
}

std::optional<pricing::InsurerRates> paziresh::insurerRates()
{
    // A patient being shown: his insurer's rates were read with him, for this very title.
    if (m_shownRates && m_shownRates->first == XPCombo2->Text())
        return m_shownRates->second;
    const auto row = chosenInsurer();
    if (!row)
        return std::nullopt;
    return pricing::InsurerRates::fromRecord(*row);
}

void paziresh::connectPricing()
{
    connect(XPCombo2, &XPCombo::Change, this, [this] { XPCombo2_Change(); });
    connect(XPCombo2, &XPCombo::Validate, this, [this](bool& cancel) { XPCombo2_Validate(cancel); });
    connect(Text15, &QLineEdit::textChanged, this, [this] { Text15_Change(); });
    connect(XPCombo6, &XPCombo::Change, this, [this] { XPCombo6_Change(); });
    connect(XPCombo6, &XPCombo::LostFocus, this, [this] { XPCombo6_Change(); });
    connect(Text21, &QLineEdit::textChanged, this, [this] { Text21_Change(); });
    connect(Text26, &QLineEdit::textChanged, this, [this] { Text26_Change(); });
    for (QLineEdit* box : {Text34, Text41, Text36})
        connect(box, &QLineEdit::textChanged, this, [this, box] { KBox_Change(box); });
}

// An insurer chosen, shown or (once committed) typed: the rule, then the prices of this
// insurer. While a patient is shown his own fund and booklet kind follow.
void paziresh::XPCombo2_Change() { m_insurerRule.changed(m_patient.showing()); }

// The insurer committed (the focus leaving the box, or Enter, Down, Left in it): a typed
// insurer takes effect when it is another one, then the fund box for Medical Services; an
// unchanged one keeps the fund and booklet kind the user chose.
void paziresh::XPCombo2_Validate(bool& Cancel)
{
    Q_UNUSED(Cancel);
    // The focus this step moves leaves the box again; that leaving commits nothing more.
    if (m_committingInsurer)
        return;
    m_committingInsurer = true;
    entry::silent([&] {
        m_insurerRule.commit();
        if (m_insurerRule.isMedicalServices()) {
            XPCombo9->setEnabled(true);
            XPCombo9->setFocus(Qt::OtherFocusReason);
        }
    });
    m_committingInsurer = false;
}

// ---------------------------------------------------------------------------------------------
// Diagnosis code to title and title to code. While one writes the other box, the other's
// lookup waits, so neither rewrites what the user typed.
void paziresh::Text15_Change()
{
    if (m_diagnosisLookup)
        return;
    m_diagnosisLookup = true;
    showDiagnosisTitle();
    m_diagnosisLookup = false;
}

void paziresh::XPCombo6_Change()
{
    if (m_diagnosisLookup)
        return;
    m_diagnosisLookup = true;
    showDiagnosisCode();
    m_diagnosisLookup = false;
}

// ---------------------------------------------------------------------------------------------
// The tariff price (K1..K3 at the government rate, by the region count, times the sessions),
// the insurer's share of it and the franchise (all three K totals times the co-pay per K
// times the sessions, whatever the region count). No insurer: the boxes stay, the share is 0.
void paziresh::mohaseb()
{
    entry::silent([&] {
        const auto insurer = insurerRates();
        if (!insurer) {
            m_insurerShare = 0;
            return;
        }
        pricing::PricingInput input;
        input.regions = Text25->text();
        input.sessions = Text26->text();
        input.kTotals = {Text34->text(), Text41->text(), Text36->text(), QString()};
        const pricing::Prices p = pricing::price(input, *insurer);

        // Kept before the price is written: its change step reads them.
        tdk = p.counts.k[0];
        tdk2 = p.counts.k[1];
        tdk3 = p.counts.k[2];
        tdk4 = 0;
        tdadm = p.counts.regions;
        tj = p.counts.sessions;
        if (p.governmentPrice) {
            m_pricing = true;
            entry::setBoxText(Text21, NumberText(*p.governmentPrice));
            m_pricing = false;
        }
        // Also when the price text stayed: another insurer at the same rate may share less.
        if (const auto share = pricing::insurerShare(Text21->text(), insurer, p.counts))
            m_insurerShare = *share;
        if (!p.copayPerK)
            return;
        m_copayPerK = *p.copayPerK;
        // The per-visit amount (all K totals; K4 is none) times the sessions.
        entry::setBoxText(Text23, NumberText(pricing::perVisitFranchise(m_copayPerK, p.counts) * p.counts.sessions));
    });
}

// The price changed (by mohaseb, or emptied by New): the share of the insurer the box names.
void paziresh::Text21_Change()
{
    if (m_pricing)
        return;
    entry::silent([&] {
        pricing::PricingCounts counts;
        counts.k = {tdk, tdk2, tdk3, 0};
        counts.regions = tdadm;
        counts.sessions = tj;
        counts.read = true;
        if (const auto share = pricing::insurerShare(Text21->text(), insurerRates(), counts))
            m_insurerShare = *share;
    });
}

void paziresh::Text26_Change() { mohaseb(); }

void paziresh::KBox_Change(QLineEdit* box)
{
    Q_UNUSED(box);
    mohaseb();
}
