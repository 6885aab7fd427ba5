// The prescription window's keyboard: the key map that moves the focus from box to box (the
// routes are in field_keys.h), the two session-date warnings on the way, the lookups that run
// when the focus leaves a number box, and the duplicate-visit warning.

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "entry_core.h"
#include "entry_support.h"
#include "field_keys.h"
#include "key_routing.h"
#include "inp_khedmat.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/xpcombo.h"
#include "prescription_checks.h"

using entry::FieldAction;
using entry::KeyDirection;


void inp_khedmat::connectKeys()
{

    entry::KeySteps steps;
    steps.addRegion = [this] { Command17_Click(); };
    steps.openFirstList = [this] { Command7_Click(); };
    // Leaving the box commits the insurer (which moves the focus itself); the key's own move
    // comes after it.
    steps.commitInsurer = [this] {
        bool cancel = false;
        XPCombo2_Validate(cancel);
    };
    steps.commitInsurerOnBack = true;
    bindKeys(
        entry::keyRoutes(), steps, [this](QWidget* box) { fieldLeft(box); },
        [this](QWidget* box) {
            if (box == Text24)
                Text24_GotFocus();
        },
        {Text7, Text1, Text9, Text17, Text24});

    connect(Text9, &QLineEdit::textChanged, this, [this] { Text9_Change(); });
}

void inp_khedmat::focusBox(const QString& name) { entry::focusBox(this, name); }

// The focus has left one of the number boxes or the physician's visit date.
void inp_khedmat::fieldLeft(QWidget* box)
{
    if (isUnloading() || !dbs)
        return;
    if (box == Text7)
        Text7_Validate(false);
    else if (box == Text1)
        Text1_Validate(false);
    else if (box == Text9)
        Text9_Validate(false);
    else if (box == Text17)
        check_duplicate_visit();
}

// Before any service is chosen, a patient's second prescription with the same physician-visit
// date is most likely the same page typed twice.
void inp_khedmat::check_duplicate_visit()
{
    if (!Text34->text().trimmed().isEmpty() || !dbs)
        return;
    bool found = false;
    entry::silent([&] { found = prescription::hasVisitOn(*dbs, bimar->text(), Text17->Text()); });
    if (found)
        platform::Messages::ok(entry::duplicateVisitWarning(), entry::warningTitle(),
                               platform::Messages::Icon::Warning);
}
