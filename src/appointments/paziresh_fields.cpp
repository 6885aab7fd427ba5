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

void paziresh::sik_show()
{
    if (!sk || !sk->hasCurrent())
        return;
    showPatient([this](const QString& f) {
        if (f == QLatin1String("insurer_title")) {
            const auto title = m_lookups->insurerTitle(sk->value(QStringLiteral("s_bm_k")));
            return title ? QVariant(*title) : QVariant();
        }
        return sk->value(f);
    });
}

void paziresh::showPatient(const std::function<QVariant(const QString&)>& field,
                           const std::optional<pricing::InsurerRates>* titleRates)
{
    auto text = [&](const char* f) {
        const QVariant v = field(QLatin1String(f));
        return v.isNull() ? QString() : v.toString();
    };
    bimar->setText(text("s_autocode"));
    setBoxText(Text1, text("s_file"));
    {
        // The stored number written back would only find this patient again; a blank one
        // would clear him.
        const QSignalBlocker quiet(Text7);
        setBoxText(Text7, text("s_bimcode"));
    }
    setBoxText(Text3, text("s_family"));
    setBoxText(Text2, text("s_name"));
    {
        const prescription::DateShown date = shown(registry::validityForDisplay(field(QStringLiteral("s_db_validate"))));
        const bool asLeft = m_validityShown && m_validityShown->date == date && m_validityShown->text == text8->Text()
                            && m_validityShown->mask == text8->Mask();
        if (!asLeft) {
            entry::showDate(text8, date, entry::validityMask());
            m_validityShown = ValidityShown{date, text8->Text(), text8->Mask()};
        }
    }
    entry::setComboText(XPCombo1, codes::sexDisplay(field(QStringLiteral("s_sex"))));
    {
        const QString title = text("insurer_title");
        m_showingPatient = true;
        if (titleRates)
            m_shownRates.emplace(title, *titleRates);
        const auto done = qScopeGuard([this] {
            m_showingPatient = false;
            m_shownRates.reset();
        });
        entry::setComboText(XPCombo2, title);
    }
    // After the insurer, whose rule may have set them: they show the stored codes.
    entry::setComboText(XPCombo3, codes::bookletKindDisplay(field(QStringLiteral("s_daftar_k"))));
    entry::setComboText(XPCombo9, codes::fundDisplay(field(QStringLiteral("box"))));
}

// A patient not stored yet. The file number goes too, so the save gives him the next one
// rather than the number of the patient shown before; sex, insurer and fund stay.
void paziresh::sik_new()
{
    bimar->setText(QString());
    for (QLineEdit* box : {Text1, Text2, Text3, Text14})
        setBoxText(box, QString());
    if (text8->Mask() != entry::validityMask() || text8->Text() != QStringLiteral("____/__/__"))
        entry::clearDate(text8, entry::validityMask());
    entry::setComboText(XPCombo3, codes::bookletKindWords().first());
}

void paziresh::doctor_show()
{
    if (!dr || !dr->hasCurrent())
        return;
    doci->setText(dr->text(QStringLiteral("d_autocode")));
    setBoxText(Text10, dr->text(QStringLiteral("d_family")));
    setBoxText(Text11, dr->text(QStringLiteral("d_name")));
}

void paziresh::doctor_empty()
{
    doci->setText(QStringLiteral("0"));
    setBoxText(Text10, QString());
    setBoxText(Text11, QString());
}

// ---------------------------------------------------------------------------------------------
// The booklet number, on every change: the first patient with that number (trimmed), unless
// the box is blank.
void paziresh::Text7_Change()
{
    if (!m_lookups)
        return;
    entry::silent([&] {
        std::optional<reception::PatientRow> row;
        if (!Text7->text().trimmed().isEmpty())
            row = m_lookups->patientWithRates(Text7->text());
        if (row)
            showPatient([&](const QString& f) { return row->value(f); }, &row->titleRates);
        else
            sik_new();
    });
}

// Leaving the box: the same lookup, a blank number included.
void paziresh::Text7_Validate(bool Cancel)
{
    Q_UNUSED(Cancel);
    if (!m_lookups)
        return;
    entry::silent([&] {
        if (const auto row = m_lookups->patientWithRates(Text7->text()))
            showPatient([&](const QString& f) { return row->value(f); }, &row->titleRates);
        else
            sik_new();
    });
}

void paziresh::Text9_Change() { Text9_Validate(false); }

void paziresh::Text9_Validate(bool Cancel)
{
    Q_UNUSED(Cancel);
    if (Text9->text().trimmed().isEmpty()) {
        doctor_empty();
        return;
    }
    if (!dr)
        return;
    entry::silent([&] {
        if (dr->findFirst(Criteria::text(QStringLiteral("d_nezam_code"), Text9->text())))
            doctor_show();
        else
            doctor_empty();
    });
}
