// The compact claim window's patient and physician: the booklet lookup on every change and on
// leaving the box, sik_show, sik_new, maxp, the council-number lookup, and the key map.

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "claim_keys.h"
#include "common/text_services.h"
#include "entry/entry_support.h"
#include "entry/key_routing.h"
#include "entry/prescription_rules.h"
#include "inp_khedmat_min.h"
#include "platform/maskedbox.h"
#include "platform/xpcombo.h"
#include "refdata/codes.h"
#include "refdata/registry_rules.h"

using clinic::Criteria;
using entry::setBoxText;

void inp_khedmat_min::connectKeys()
{
    entry::KeySteps steps;
    steps.addRegion = [this] { Command17_Click(); };
    steps.openFirstList = [this] { Command7_Click(); };
    steps.commitInsurer = [this] { XPCombo2_Confirm(); };
    // Leaving the booklet box looks the patient up.
    bindKeys(compact::keyRoutes(), steps, [this](QWidget* box) {
        if (box == Text7 && !isUnloading())
            Text7_Validate(false);
    });
}

void inp_khedmat_min::focusBox(const QString& name) { entry::focusBox(this, name); }

void inp_khedmat_min::Text7_KeyDown(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    fieldKeyDown(Text7, KeyCode);
}

// ---------------------------------------------------------------------------------------------
// Patient and physician: the shared entry core with this window's boxes.
void inp_khedmat_min::setupCore()
{
    entry::PatientBoxes p = patientBoxes();
    p.family = Text3;
    p.name = Text2;
    p.alsoCleared = {Text14};
    entry::PatientRules rules;
    rules.insurerTitle = [this](const QVariant& code) { return entry::insurerTitle(bmm.get(), code); };
    m_patient.setup(p, rules, &tst);

    m_physician.setup(physicianBoxes());
    setupInsurerRule([this] { mohaseb(); });
}

// Every change of the booklet number, and leaving the box: the patient with that number, or a
// new one. A blank box is a new patient: a patient stored with a blank booklet number is never
// taken for it.
void inp_khedmat_min::Text7_Change()
{
    entry::silent([&] {
        if (sk)
            m_patient.lookUp(entry::PatientCore::Number::Booklet, entry::recordsetFinder(*sk), true);
    });
}

void inp_khedmat_min::Text7_Validate(bool Cancel)
{
    Q_UNUSED(Cancel);
    Text7_Change();
}

void inp_khedmat_min::sik_show()
{
    if (sk && sk->hasCurrent())
        m_patient.show(entry::rowFields(*sk));
}

// A patient not yet stored: the booklet number, sex, insurer and fund stay.
void inp_khedmat_min::sik_new() { m_patient.newPatient(); }

// The next file number: one more than the largest number a file number starts with (1 for an
// empty table, which leaves Text1 alone), read from the file-number index.
double inp_khedmat_min::maxp()
{
    const std::optional<double> largest = entry::largestFileNumber(*dbs);
    if (!largest)
        return 1;
    const double next = *largest + 1;
    Text1->setText(NumberText(next));
    return next;
}

// ---------------------------------------------------------------------------------------------
// Physician: every change of the council number.
void inp_khedmat_min::Text9_Change()
{
    entry::silent([&] {
        if (dr)
            m_physician.lookUp(*dr);
        else if (Text9->text().trimmed().isEmpty())
            m_physician.empty();
    });
}

void inp_khedmat_min::doctor_show()
{
    if (dr)
        m_physician.show(*dr);
}

void inp_khedmat_min::doctor_empty() { m_physician.empty(); }
