// The reception window's keyboard: each box of the chain moves the focus on Enter and the
// arrows (routes in reception_rules.cpp), the insurer is committed on the way, the first
// session is checked against the visit, and the booklet box looks the patient up when the
// focus leaves it.

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "entry/entry_support.h"
#include "entry/field_keys.h"
#include "entry/key_routing.h"
#include "paziresh.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/xpcombo.h"
#include "reception_rules.h"

using entry::FieldAction;
using entry::KeyDirection;


void paziresh::connectKeys()
{

    entry::KeySteps steps;
    steps.addRegion = [this] { Command17_Click(); };
    // Esc opens list 1 only while its group is on (the focus has gone to its K box then).
    steps.openFirstList = [this] {
        if (Text34->isEnabled())
            Command7_Click();
    };
    steps.commitInsurer = [this] {
        bool cancel = false;
        XPCombo2_Validate(cancel);
    };
    steps.commitInsurerOnBack = true;
    bindKeys(reception::keyRoutes(), steps, [this](QWidget* box) { fieldLeft(box); });
}

void paziresh::Text7_KeyDown(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    fieldKeyDown(Text7, KeyCode);
}

void paziresh::fieldLeft(QWidget* box)
{
    if (isUnloading() || !dbs)
        return;
    if (box == Text7)
        Text7_Validate(false);
    else if (box == Text9)
        Text9_Validate(false);
}
