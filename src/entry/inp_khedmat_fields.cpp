// The prescription window's patient and physician boxes and the code boxes that show the
// title of their code.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "common/text_services.h"
#include "entry_support.h"
#include "inp_khedmat.h"
#include "platform/box_number.h"
#include "platform/maskedbox.h"
#include "platform/xpcombo.h"
#include "refdata/codes.h"
#include "refdata/registry_rules.h"

using clinic::Criteria;
using entry::setBoxText;

namespace {
prescription::DateShown shown(const registry::DateShown& d) { return {d.text, d.masked}; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Patient and physician: the shared entry core with this window's boxes.
void inp_khedmat::setupCore()
{
    entry::PatientBoxes p = patientBoxes();
    // This form's family box is Text2 and its name box Text3; the other two have them the other
    // way round.
    p.family = Text2;
    p.name = Text3;
    p.melli = Text4;
    p.birth = Text6;
    p.address = Text37;
    p.phone = Text39;
    p.weight = Text5;
    p.mobile = Text38;
    p.height = Text40;
    entry::PatientRules rules;
    rules.fullDefaults = true;
    rules.insurerTitle = [this](const QVariant& code) { return entry::insurerTitle(bmm.get(), code); };
    m_patient.setup(p, rules, &tst);

    entry::PhysicianBoxes d = physicianBoxes();
    d.group = XPCombo4;
    d.specialty = Text12;
    d.specialtyTitle = XPCombo5;
    d.melli = Text13;
    d.specialtyChanged = [this] { Text12_Change(); };
    m_physician.setup(d);

    setupInsurerRule([this] { mohaseb(); });
}

void inp_khedmat::sik_show()
{
    if (sk && sk->hasCurrent())
        m_patient.show(entry::rowFields(*sk));
}

void inp_khedmat::sik_new() { m_patient.newPatient(); }

void inp_khedmat::doctor_show()
{
    if (dr)
        m_physician.show(*dr);
}

void inp_khedmat::doctor_empty() { m_physician.empty(); }

// ---------------------------------------------------------------------------------------------
// Code boxes: each change shows the title of the code it holds.
void inp_khedmat::Text12_Change()
{
    entry::silent([&] {
        if (!tkss)
            return;
        if (tkss->findFirst(Criteria::number(QStringLiteral("dt_code"), Text12->text())))
            XPCombo5->setText(tkss->text(QStringLiteral("dt_name")));
        else
            XPCombo5->setText(QString());
    });
}

void inp_khedmat::Text15_Change() { showDiagnosisTitle(); }

void inp_khedmat::Text24_Change()
{
    if (m_regions)
        m_regions->codeChanged();
}

void inp_khedmat::Text27_Change()
{
    const double code = platform::numberInBox(Text27);
    const QStringList words = codes::performerWords();
    if (code == 1 || code == 2 || code == 3)
        XPCombo8->setText(words[static_cast<int>(code) - 1]);
    else
        XPCombo8->setText(QString());
}

// ---------------------------------------------------------------------------------------------
// Lookups by a typed number. The booklet and file numbers look the patient up when the focus
// leaves their box (and when another window asks); the council number on every change.

// The booklet number: the first patient in table order with that number (trimmed, an empty
// box included), or a new patient that keeps the typed number.
void inp_khedmat::Text7_Validate(bool Cancel)
{
    Q_UNUSED(Cancel);
    entry::silent([&] {
        if (sk)
            m_patient.lookUp(entry::PatientCore::Number::Booklet, entry::recordsetFinder(*sk));
    });
}

// The file number; nothing while Check1 is ticked (the number is being corrected) or the box
// is blank.
void inp_khedmat::Text1_Validate(bool Cancel)
{
    Q_UNUSED(Cancel);
    if (Check1->isChecked())
        return;
    entry::silent([&] {
        if (sk)
            m_patient.lookUp(entry::PatientCore::Number::File, entry::recordsetFinder(*sk));
    });
}

// The council number; nothing while Check2 is ticked (the number is being corrected).
void inp_khedmat::Text9_Validate(bool Cancel)
{
    Q_UNUSED(Cancel);
    if (Check2->isChecked())
        return;
    if (Text9->text().trimmed().isEmpty()) {
        doctor_empty();
        return;
    }
    entry::silent([&] {
        if (dr)
            m_physician.lookUp(*dr);
    });
}

void inp_khedmat::Text9_Change() { Text9_Validate(false); }

// The region box shows the title of its key again each time it gets the focus.
void inp_khedmat::Text24_GotFocus() { Text24_Change(); }
