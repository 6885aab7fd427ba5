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
#include "platform/typing.h"
#include "platform/xpcombo.h"
#include "refdata/codes.h"
#include "refdata/registry_rules.h"

using clinic::Criteria;
using entry::setBoxText;

namespace {

// Key presses of the window's boxes before the box sees them, and the booklet box losing the
// focus.
class FieldEvents : public QObject {
public:
    explicit FieldEvents(inp_khedmat_min* w) : QObject(w), m_w(w) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::KeyPress)
            return m_w->fieldKeyDown(box, static_cast<QKeyEvent*>(event)->key());
        if (event->type() == QEvent::FocusOut && box == m_w->Text7) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const QWidget* to = QApplication::focusWidget();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
                && !(to && to->window() != m_w) && !m_w->isUnloading())
                m_w->Text7_Validate(false);
        }
        return false;
    }

private:
    inp_khedmat_min* m_w;
};

// While sik_show writes the booklet number, the lookup that writing sets off stays quiet: the
// patient on show is the one found by key, not the first with the same booklet number.
bool g_showingPatient = false;

}  // namespace

void inp_khedmat_min::connectKeys()
{
    for (QLineEdit* box : {Text7, Text9, Text14, Text15, Text24, Text25, Text26, Text34, Text41, Text36,
                           Text21, Text22, Text23, Text28, Text31})
        platform::digitBox(box);
    auto* events = new FieldEvents(this);
    for (const entry::KeyRoute& route : compact::keyRoutes()) {
        QWidget* box = findChild<QWidget*>(route.box);
        if (auto* combo = qobject_cast<platform::XPCombo*>(box))
            connect(combo, &platform::XPCombo::KeyDown, this,
                    [this, combo](QKeyEvent* e, bool& handled) { handled = fieldKeyDown(combo, e->key()); });
        else if (box)
            box->installEventFilter(events);
    }
}

void inp_khedmat_min::focusBox(const QString& name) { entry::focusBox(this, name); }

bool inp_khedmat_min::fieldKeyDown(QWidget* box, int key)
{
    const entry::KeyRoute* route = entry::keyRoute(compact::keyRoutes(), box->objectName());
    if (!route)
        return false;
    entry::KeySteps steps;
    steps.addRegion = [this] { Command17_Click(); };
    steps.openFirstList = [this] { Command7_Click(); };
    steps.commitInsurer = [this] { XPCombo2_Confirm(); };
    steps.insurerForwardWhenFundOn = XPCombo9->objectName();
    return entry::routeKey(this, box, *route, key, steps);
}

void inp_khedmat_min::Text7_KeyDown(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    fieldKeyDown(Text7, KeyCode);
}

// ---------------------------------------------------------------------------------------------
// Patient.

// Every change of the booklet number: the first patient with that number, or a new one.
void inp_khedmat_min::Text7_Change()
{
    if (g_showingPatient)
        return;
    entry::silent([&] {
        if (!sk)
            return;
        if (!Text7->text().trimmed().isEmpty()) {
            // Read afresh, so a patient registered meanwhile in another window is found.
            sk->requery();
            if (sk->findFirst(Criteria::text(QStringLiteral("s_bimcode"), Text7->text()))) {
                sik_show();
                return;
            }
        }
        sik_new();
    });
}

// Leaving the booklet box. An empty box is a new patient: a patient stored with a blank
// booklet number is never taken for it.
void inp_khedmat_min::Text7_Validate(bool Cancel)
{
    Q_UNUSED(Cancel);
    entry::silent([&] {
        if (!sk)
            return;
        sk->requery();
        if (!Text7->text().trimmed().isEmpty()
            && sk->findFirst(Criteria::text(QStringLiteral("s_bimcode"), Text7->text()))) {
            sik_show();
        } else {
            tst = 1;
            sik_new();
        }
    });
}

void inp_khedmat_min::sik_show()
{
    if (!sk || !sk->hasCurrent())
        return;
    const bool outer = g_showingPatient;
    g_showingPatient = true;
    bimar->setText(sk->text(QStringLiteral("s_autocode")));
    setBoxText(Text1, sk->text(QStringLiteral("s_file")));
    setBoxText(Text7, sk->text(QStringLiteral("s_bimcode")));
    setBoxText(Text3, sk->text(QStringLiteral("s_family")));
    setBoxText(Text2, sk->text(QStringLiteral("s_name")));
    const registry::DateShown validity = registry::validityForDisplay(sk->value(QStringLiteral("s_db_validate")));
    entry::showDate(text8, {validity.text, validity.masked}, entry::validityMask());
    XPCombo1->setText(codes::sexDisplay(sk->value(QStringLiteral("s_sex"))));
    const QVariant insurer = sk->value(QStringLiteral("s_bm_k"));
    if (bmm && !bmm->isEmpty() && !insurer.isNull()
        && bmm->findFirst(Criteria::number(QStringLiteral("bim_code"), insurer.toString())))
        XPCombo2->setText(bmm->text(QStringLiteral("bim_name")));
    else
        XPCombo2->setText(QString());
    XPCombo3->setText(codes::bookletKindDisplay(sk->value(QStringLiteral("s_daftar_k"))));
    XPCombo9->setText(codes::fundDisplay(sk->value(QStringLiteral("box"))));
    g_showingPatient = outer;
}

// A patient not yet stored: the booklet number, sex, insurer and fund stay.
void inp_khedmat_min::sik_new()
{
    bimar->setText(QString());
    for (QLineEdit* box : {Text1, Text2, Text3, Text14})
        setBoxText(box, QString());
    entry::clearDate(text8, entry::validityMask());
    XPCombo3->setText(codes::bookletKindWords().first());
}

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
    if (Text9->text().trimmed().isEmpty()) {
        doctor_empty();
        return;
    }
    entry::silent([&] {
        if (!dr)
            return;
        dr->requery();
        if (dr->findFirst(Criteria::text(QStringLiteral("d_nezam_code"), Text9->text())))
            doctor_show();
        else
            doctor_empty();
    });
}

void inp_khedmat_min::doctor_show()
{
    if (!dr || !dr->hasCurrent())
        return;
    doci->setText(dr->text(QStringLiteral("d_autocode")));
    setBoxText(Text10, dr->text(QStringLiteral("d_family")));
    setBoxText(Text11, dr->text(QStringLiteral("d_name")));
}

void inp_khedmat_min::doctor_empty()
{
    doci->setText(QStringLiteral("0"));
    setBoxText(Text10, QString());
    setBoxText(Text11, QString());
}
