// The prescription window's patient and physician boxes and the code boxes that show the
// title of their code.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "common/text_services.h"
#include "entry_support.h"
#include "inp_khedmat.h"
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
// Patient
void inp_khedmat::sik_show()
{
    if (!sk || !sk->hasCurrent())
        return;
    bimar->setText(sk->text(QStringLiteral("s_autocode")));
    setBoxText(Text1, sk->text(QStringLiteral("s_file")));
    setBoxText(Text2, sk->text(QStringLiteral("s_family")));
    setBoxText(Text3, sk->text(QStringLiteral("s_name")));
    setBoxText(Text4, sk->text(QStringLiteral("s_melli")));
    entry::showDate(Text6, shown(registry::birthDateForDisplay(sk->value(QStringLiteral("s_bdate")))),
                    entry::dateMask());
    setBoxText(Text7, sk->text(QStringLiteral("s_bimcode")));
    entry::showDate(text8,
                    shown(registry::validityForDisplay(sk->value(QStringLiteral("s_db_validate")))),
                    entry::validityMask());
    XPCombo1->setText(codes::sexDisplay(sk->value(QStringLiteral("s_sex"))));
    const QVariant insurer = sk->value(QStringLiteral("s_bm_k"));
    if (bmm && !bmm->isEmpty() && !insurer.isNull()
        && bmm->findFirst(Criteria::equals(QStringLiteral("bim_code"), insurer)))
        XPCombo2->setText(bmm->text(QStringLiteral("bim_name")));
    else
        XPCombo2->setText(QString());
    setBoxText(Text37, sk->text(QStringLiteral("s_address")));
    setBoxText(Text39, sk->text(QStringLiteral("tel")));
    setBoxText(Text5, prescription::valueText(sk->value(QStringLiteral("vazn"))));
    setBoxText(Text38, sk->text(QStringLiteral("mob")));
    setBoxText(Text40, prescription::valueText(sk->value(QStringLiteral("ghad"))));
    XPCombo3->setText(codes::bookletKindDisplay(sk->value(QStringLiteral("s_daftar_k"))));
    XPCombo9->setText(codes::fundDisplay(sk->value(QStringLiteral("box"))));
}

// A patient not yet registered: the number that led here stays, the other is cleared.
void inp_khedmat::sik_new()
{
    bimar->setText(QString());
    if (tst == 1)
        setBoxText(Text1, QString());
    if (tst == 2)
        setBoxText(Text7, QString());
    for (QLineEdit* box : {Text2, Text3, Text4, Text5, Text37, Text38, Text39, Text40})
        setBoxText(box, QString());
    entry::clearDate(Text6, entry::dateMask());
    entry::clearDate(text8, entry::validityMask());
    XPCombo9->setText(codes::fundWords().first());
    XPCombo1->setText(codes::maleWord());
    XPCombo2->setText(codes::medicalServicesTitle());
    XPCombo3->setText(codes::bookletKindWords().first());
}

// ---------------------------------------------------------------------------------------------
// Physician
void inp_khedmat::doctor_show()
{
    if (!dr || !dr->hasCurrent())
        return;
    doci->setText(dr->text(QStringLiteral("d_autocode")));
    setBoxText(Text10, dr->text(QStringLiteral("d_family")));
    setBoxText(Text11, dr->text(QStringLiteral("d_name")));
    XPCombo4->setText(codes::physicianGroupDisplay(dr->value(QStringLiteral("d_group"))));
    const QVariant specialty = dr->value(QStringLiteral("d_prof_code"));
    if (!specialty.isNull() && !specialty.toString().trimmed().isEmpty()) {
        setBoxText(Text12, prescription::valueText(specialty));
        Text12_Change();
    } else {
        setBoxText(Text12, QString());
        XPCombo5->setText(QString());
    }
    setBoxText(Text13, dr->text(QStringLiteral("d_melli")));
}

void inp_khedmat::doctor_empty()
{
    doci->setText(QStringLiteral("0"));
    for (QLineEdit* box : {Text10, Text11, Text12, Text13})
        setBoxText(box, QString());
    XPCombo5->setText(QString());
    XPCombo4->setText(codes::physicianGroupWords().first());
}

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

void inp_khedmat::Text15_Change()
{
    entry::silent([&] {
        if (!tk)
            return;
        if (!tk->isEmpty() && tk->findFirst(Criteria::number(QStringLiteral("t_code"), Text15->text())))
            XPCombo6->setText(tk->text(QStringLiteral("t_name")));
        else
            XPCombo6->setText(QString());
    });
}

void inp_khedmat::Text24_Change()
{
    entry::silent([&] {
        if (!oz)
            return;
        if (oz->findFirst(Criteria::number(QStringLiteral("o_autocode"), Text24->text())))
            XPCombo7->setText(oz->text(QStringLiteral("o_name")));
        else
            XPCombo7->setText(QString());
    });
}

void inp_khedmat::Text27_Change()
{
    const double code = LeadingNumber(Text27->text().trimmed());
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
        if (!sk)
            return;
        // Read afresh, so a patient registered meanwhile in another window is found.
        sk->requery();
        if (sk->findFirst(Criteria::text(QStringLiteral("s_bimcode"), Text7->text()))) {
            sik_show();
        } else {
            tst = 1;
            sik_new();
        }
    });
}

// The file number; nothing while Check1 is ticked (the number is being corrected) or the box
// is blank.
void inp_khedmat::Text1_Validate(bool Cancel)
{
    Q_UNUSED(Cancel);
    if (Check1->isChecked() || Text1->text().trimmed().isEmpty())
        return;
    entry::silent([&] {
        if (!sk)
            return;
        sk->requery();
        if (sk->findFirst(Criteria::text(QStringLiteral("s_file"), Text1->text()))) {
            sik_show();
        } else {
            tst = 2;
            sik_new();
        }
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
        if (!dr)
            return;
        // Read afresh, so a physician registered meanwhile in another window is found.
        dr->requery();
        if (dr->findFirst(Criteria::text(QStringLiteral("d_nezam_code"), Text9->text())))
            doctor_show();
        else
            doctor_empty();
    });
}

void inp_khedmat::Text9_Change() { Text9_Validate(false); }

// The region box shows the title of its key again each time it gets the focus.
void inp_khedmat::Text24_GotFocus() { Text24_Change(); }
