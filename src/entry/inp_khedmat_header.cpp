// The prescription window's header combo boxes: the insurer rule (fund and booklet kind only
// for "خدمات درماني") and the title boxes that write the code of the title chosen.

#include <QLineEdit>

#include "entry_support.h"
#include "inp_khedmat.h"
#include "platform/xpcombo.h"
#include "refdata/codes.h"

using clinic::Criteria;
using platform::XPCombo;

void inp_khedmat::connectHeader()
{
    connect(XPCombo2, &XPCombo::Click, this, [this] { XPCombo2_Click(); });
    connect(XPCombo2, &XPCombo::Validate, this, [this](bool& cancel) { XPCombo2_Validate(cancel); });
    for (XPCombo* combo : {XPCombo5, XPCombo6, XPCombo8}) {
        // Choosing an item and leaving the box run the same step.
        auto step = [this, combo] {
            if (combo == XPCombo5)
                XPCombo5_Click();
            else if (combo == XPCombo6)
                XPCombo6_Click();
            else
                XPCombo8_Click();
        };
        connect(combo, &XPCombo::Click, this, step);
        connect(combo, &XPCombo::LostFocus, this, step);
    }
}

// An insurer chosen from the list: the rule has run on the change of the box, if it changed.
void inp_khedmat::XPCombo2_Click() { m_insurerRule.commit(); }

// The insurer committed (leaving the box, or Enter, Down, Left): a typed insurer takes effect
// when it is another one, then the fund box for Medical Services, else the height box.
void inp_khedmat::XPCombo2_Validate(bool& Cancel)
{
    Q_UNUSED(Cancel);
    // The focus this step moves leaves the box again; that leaving commits nothing more.
    if (m_committingInsurer)
        return;
    m_committingInsurer = true;
    m_insurerRule.commit();
    if (m_insurerRule.isMedicalServices()) {
        XPCombo9->setEnabled(true);
        XPCombo9->setFocus(Qt::OtherFocusReason);
    } else {
        Text40->setFocus(Qt::OtherFocusReason);
    }
    m_committingInsurer = false;
}

// Specialty title to its code; the code's own step then shows the title of that code.
void inp_khedmat::XPCombo5_Click()
{
    entry::silent([&] {
        if (!tkss)
            return;
        if (tkss->findFirst(Criteria::text(QStringLiteral("dt_name"), XPCombo5->Text())))
            entry::setBoxText(Text12, tkss->text(QStringLiteral("dt_code")));
        else
            entry::setBoxText(Text12, QString());
    });
}

void inp_khedmat::XPCombo6_Click() { showDiagnosisCode(); }

void inp_khedmat::XPCombo7_Click() { m_regions->lookUpPicked(); }

// The performer word to its code (yeh and kaf folded); any other text is 0, which the code's
// step turns back into an empty box.
void inp_khedmat::XPCombo8_Click()
{
    entry::setBoxText(Text27, QString::number(codes::wordCode(codes::performerWords(), XPCombo8->Text())));
}
