// The reception window's patient and physician: the booklet-number lookup while typing and on
// leaving the box, the council-number lookup, and the four procedures that show a stored
// person or clear the boxes for a new one.

#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalBlocker>

#include "entry/entry_support.h"
#include "reception_lookups.h"
#include "paziresh.h"
#include "platform/maskedbox.h"
#include "platform/xpcombo.h"
#include "refdata/codes.h"
#include "refdata/registry_rules.h"

using clinic::Criteria;
using entry::setBoxText;

namespace {
prescription::DateShown shown(const registry::DateShown& d) { return {d.text, d.masked}; }
}  // namespace

// The shared entry core with this window's boxes.
void paziresh::setupCore()
{
    entry::PatientBoxes p = patientBoxes();
    p.family = Text3;
    p.name = Text2;
    p.alsoCleared = {Text14};
    entry::PatientRules rules;
    rules.insurerTitle = [this](const QVariant& code) {
        // A row the booklet lookup read holds his insurer's title already.
        if (m_foundRow)
            return m_foundRow->value(QStringLiteral("insurer_title")).toString();
        const auto title = m_lookups ? m_lookups->insurerTitle(code) : std::nullopt;
        return title ? *title : QString();
    };
    rules.writeInsurer = [this](const QString& title) {
        // The pricing run the new title sets off takes the rates read with the patient.
        if (m_foundRow)
            m_shownRates.emplace(title, m_foundRow->titleRates);
        const auto done = qScopeGuard([this] { m_shownRates.reset(); });
        entry::setComboText(XPCombo2, title);
    };
    m_patient.setup(p, rules, nullptr);

    m_physician.setup(physicianBoxes());
    setupInsurerRule([this] { mohaseb(); });
}

// The booklet lookup on the engine's handle: the patient with his insurer's rates.
entry::PatientFinder paziresh::patientFinder()
{
    return [this](const QString&, const QString& typed) -> std::optional<entry::PatientFields> {
        m_foundRow.reset();
        if (!m_lookups)
            return std::nullopt;
        m_foundRow = m_lookups->patientWithRates(typed);
        if (!m_foundRow)
            return std::nullopt;
        return [this](const QString& f) { return m_foundRow ? m_foundRow->value(f) : QVariant(); };
    };
}

void paziresh::sik_show()
{
    if (!sk || !sk->hasCurrent())
        return;
    m_foundRow.reset();
    m_patient.show(entry::rowFields(*sk));
}

// A patient not stored yet. The file number goes too, so the save gives him the next one
// rather than the number of the patient shown before; sex, insurer and fund stay.
void paziresh::sik_new() { m_patient.newPatient(); }

void paziresh::doctor_show()
{
    if (dr)
        m_physician.show(*dr);
}

void paziresh::doctor_empty() { m_physician.empty(); }

// ---------------------------------------------------------------------------------------------
// The booklet number, on every change: the patient with that number (trimmed), unless the box
// is blank.
void paziresh::Text7_Change()
{
    entry::silent([&] { m_patient.lookUp(entry::PatientCore::Number::Booklet, patientFinder(), true); });
    if (!m_patient.showing())
        m_foundRow.reset();
}

// Leaving the box: the same lookup, a blank number included.
void paziresh::Text7_Validate(bool Cancel)
{
    Q_UNUSED(Cancel);
    entry::silent([&] { m_patient.lookUp(entry::PatientCore::Number::Booklet, patientFinder(), false); });
    if (!m_patient.showing())
        m_foundRow.reset();
}

void paziresh::Text9_Change() { Text9_Validate(false); }

void paziresh::Text9_Validate(bool Cancel)
{
    Q_UNUSED(Cancel);
    entry::silent([&] {
        if (dr)
            m_physician.lookUp(*dr);
        else if (Text9->text().trimmed().isEmpty())
            m_physician.empty();
    });
}
