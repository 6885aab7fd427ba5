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
#include "platform/typing.h"
#include "platform/xpcombo.h"
#include "reception_rules.h"

using entry::FieldAction;
using entry::KeyDirection;

namespace {

// Sees the key presses of the window's text and date boxes before the box does, and the focus
// leaving them.
class FieldEvents : public QObject {
public:
    explicit FieldEvents(paziresh* w) : QObject(w), m_w(w) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::KeyPress)
            return m_w->fieldKeyDown(box, static_cast<QKeyEvent*>(event)->key());
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // The window losing the front or a list popping up is not leaving the box.
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                return false;
            const QWidget* to = QApplication::focusWidget();
            if ((!to || to->window() == m_w) && box->isVisible())
                m_w->fieldLeft(box);
        }
        return false;
    }

private:
    paziresh* m_w;
};

}  // namespace

void paziresh::connectKeys()
{
    // Numbers, codes and dates: Persian digits typed are kept as ASCII.
    for (QLineEdit* box : {Text7, Text9, Text14, Text15, Text25, Text26, Text23, Text4, Text5, Text34,
                           Text41, Text36})
        platform::digitBox(box);

    auto* events = new FieldEvents(this);
    for (const entry::KeyRoute& route : reception::keyRoutes()) {
        QWidget* box = findChild<QWidget*>(route.box);
        if (auto* combo = qobject_cast<platform::XPCombo*>(box))
            connect(combo, &platform::XPCombo::KeyDown, this,
                    [this, combo](QKeyEvent* e, bool& handled) { handled = fieldKeyDown(combo, e->key()); });
        else if (box)
            box->installEventFilter(events);
    }
}

void paziresh::Text7_KeyDown(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    fieldKeyDown(Text7, KeyCode);
}

bool paziresh::fieldKeyDown(QWidget* box, int key)
{
    const entry::KeyRoute* route = reception::keyRoute(box->objectName());
    if (!route)
        return false;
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
    steps.insurerForwardWhenFundOn = XPCombo9->objectName();
    return entry::routeKey(this, box, *route, key, steps);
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
