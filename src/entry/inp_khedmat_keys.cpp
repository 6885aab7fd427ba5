// The prescription window's keyboard: the key map that moves the focus from box to box (the
// routes are in field_keys.h), the two session-date warnings on the way, the lookups that run
// when the focus leaves a number box, and the duplicate-visit warning.

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "entry_support.h"
#include "field_keys.h"
#include "key_routing.h"
#include "inp_khedmat.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/typing.h"
#include "platform/xpcombo.h"
#include "prescription_checks.h"

using entry::FieldAction;
using entry::KeyDirection;

namespace {

// Sees the key presses of the window's text and date boxes before the box does, and the focus
// leaving or entering them.
class FieldEvents : public QObject {
public:
    explicit FieldEvents(inp_khedmat* w) : QObject(w), m_w(w) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::KeyPress:
            return m_w->fieldKeyDown(box, static_cast<QKeyEvent*>(event)->key());
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // The window losing the front or a list popping up is not leaving the box.
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                break;
            const QWidget* to = QApplication::focusWidget();
            if (to && to->window() != m_w)
                break;
            if (box->isVisible())
                m_w->fieldLeft(box);
            break;
        }
        case QEvent::FocusIn:
            if (box == m_w->Text24)
                m_w->Text24_GotFocus();
            break;
        default:
            break;
        }
        return false;
    }

private:
    inp_khedmat* m_w;
};

}  // namespace

void inp_khedmat::connectKeys()
{
    // Numbers and codes: Persian digits typed are kept as ASCII.
    for (QLineEdit* box : {Text1, Text7, Text4, Text5, Text40, Text39, Text38, Text9, Text12, Text13,
                           Text14, Text15, Text24, Text27})
        platform::digitBox(box);

    auto* events = new FieldEvents(this);
    for (const entry::KeyRoute& route : entry::keyRoutes()) {
        QWidget* box = findChild<QWidget*>(route.box);
        if (auto* combo = qobject_cast<platform::XPCombo*>(box)) {
            connect(combo, &platform::XPCombo::KeyDown, this,
                    [this, combo](QKeyEvent* e, bool& handled) { handled = fieldKeyDown(combo, e->key()); });
        } else if (box) {
            box->installEventFilter(events);
        }
    }
    for (QWidget* box : std::initializer_list<QWidget*>{Text7, Text1, Text9, Text17, Text24})
        if (!entry::keyRoute(box->objectName()))
            box->installEventFilter(events);

    connect(Text9, &QLineEdit::textChanged, this, [this] { Text9_Change(); });
}

void inp_khedmat::focusBox(const QString& name) { entry::focusBox(this, name); }

bool inp_khedmat::fieldKeyDown(QWidget* box, int key)
{
    const entry::KeyRoute* route = entry::keyRoute(box->objectName());
    if (!route)
        return false;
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
    steps.insurerForwardWhenFundOn = XPCombo9->objectName();
    return entry::routeKey(this, box, *route, key, steps);
}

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
