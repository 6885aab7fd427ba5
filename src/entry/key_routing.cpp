/*
 * Routes one key pressed in an entry box by that box's KeyRoute. An enter-only route moves forward
 * on Enter alone. The special actions run the steps or date checks the window supplies. Anything
 * they leave falls through to a plain move to the route's forward or back box. Boxes are looked up
 * by object name in the window on every key, so nothing is kept between keys, and the returned
 * flag tells the caller whether the key was taken.
 */
#include "key_routing.h"

#include <QWidget>

#include "entry_support.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"

namespace entry {

namespace {

// The main Return key and the keypad Enter both count as Enter.
bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

QString dateText(QWidget* window, const char* name)
{
    // A window without a masked box of that name gives an empty date to the comparison.
    auto* box = window->findChild<platform::MaskEdBox*>(QLatin1String(name));
    return box ? box->Text() : QString();
}

// The warning when `date` sorts before `notBefore`; else the move.
void dateCheck(QWidget* window, const char* date, const char* notBefore, const QString& warning,
               const QString& target)
{
    // On a warning the focus stays in the date box, so the date must be corrected before the move
    // happens.
    if (sortsBefore(dateText(window, date), dateText(window, notBefore)))
        platform::Messages::ok(warning, warningTitle(), platform::Messages::Icon::Warning);
    else
        focusBox(window, target);
}

}  // namespace

void focusBox(QWidget* window, const QString& name)
{
    if (QWidget* box = window->findChild<QWidget*>(name))
        box->setFocus(Qt::OtherFocusReason);
}

bool routeKey(QWidget* window, QWidget* box, const KeyRoute& route, int key, const KeySteps& steps)
{
    // The direction is worked out once, before the lambda, and every branch below tests that same
    // value.
    const KeyDirection direction = keyDirection(key);
    // Captured by reference: only a branch that takes the key sets it, and it stays false
    // otherwise.
    bool handled = false;
    // A step that fails (a dialog that cannot open) ends where it stands.
    silent([&] {
        // An enter-only route ignores route.action: any key but Enter is left to the box, even for
        // a box with a special action.
        if (route.enterOnly) {
            if (isEnter(key)) {
                focusBox(window, route.forward);
                handled = true;
            }
            return;
        }
        switch (route.action) {
        case FieldAction::RegionBox:
            if (direction == KeyDirection::Forward) {
                // Enter adds the region; Down, Alt+Down and Left are the box's own (browse the
                // names, open the list, move in the text): no move.
                if (isEnter(key)) {
                    handled = true;
                    // The step is optional; with no addRegion set, Enter is still taken and does
                    // nothing more.
                    if (steps.addRegion)
                        steps.addRegion();
                }
                return;
            }
            if (direction == KeyDirection::Escape) {
                handled = true;
                // The focus goes to Text34 before openFirstList runs, so the list opens from that
                // box.
                focusBox(window, QStringLiteral("Text34"));
                if (steps.openFirstList)
                    steps.openFirstList();
                return;
            }
            break;
        case FieldAction::InsurerCommit:
            if (direction == KeyDirection::Forward) {
                handled = true;
                if (steps.commitInsurer)
                    steps.commitInsurer();
                QWidget* fund = window->findChild<QWidget*>(steps.insurerForwardWhenFundOn);
                // With an enabled box named by insurerForwardWhenFundOn, forward goes there; when
                // that box is missing or disabled, it goes to route.forward.
                focusBox(window, fund && fund->isEnabled() ? fund->objectName() : route.forward);
                return;
            }
            if (direction == KeyDirection::Back) {
                handled = true;
                // A back key commits only when both commitInsurerOnBack is set and a commit step
                // is given; it moves back either way.
                if (steps.commitInsurerOnBack && steps.commitInsurer)
                    steps.commitInsurer();
                focusBox(window, route.back);
                return;
            }
            break;
        case FieldAction::FirstSessionCheck:
            if (direction == KeyDirection::Forward) {
                handled = true;
                // The first session (Text18) may not sort before the physician's visit date
                // (Text17).
                dateCheck(window, "Text18", "Text17", firstSessionWarning(), route.forward);
                return;
            }
            break;
        case FieldAction::LastSessionCheck:
            if (direction == KeyDirection::Forward) {
                handled = true;
                // The last session (Text35) may not sort before the first session (Text18).
                dateCheck(window, "Text35", "Text18", lastSessionWarning(), route.forward);
                return;
            }
            break;
        // The special actions break here too for the keys they leave, e.g. a back key in
        // FirstSessionCheck, and then move like a plain route.
        case FieldAction::Move:
            break;
        }
        // Escape and any other direction give an empty target, so the key is not taken.
        const QString& target = direction == KeyDirection::Forward ? route.forward
                                : direction == KeyDirection::Back  ? route.back
                                                                   : QString();
        if (target.isEmpty())
            return;
        handled = true;
        // A route that points at its own box takes the key without moving the focus.
        if (target != box->objectName())
            focusBox(window, target);
    });
    return handled;
}

}  // namespace entry
