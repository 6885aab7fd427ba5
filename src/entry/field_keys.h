#pragma once
// The prescription window's key map, without widgets: which keys go forward or back, and
// where each box sends the focus. The boxes are named by their object names.

#include <QList>
#include <QString>

namespace entry {

enum class KeyDirection { None, Forward, Back, Escape };

// Enter (either key), Down and Left go forward in this right-to-left window; Up and Right go
// back; Esc is Escape; every other key is None. Modifiers are not looked at.
KeyDirection keyDirection(int qtKey);

// What a box does with a forward or a back key. An empty target is no move: the key keeps its
// ordinary effect. A target equal to the box itself keeps the focus there and eats the key.
// `enterOnly`: only Enter goes forward (the arrows keep their ordinary effect).
// `action`: the window runs a step of its own instead of a plain move (see FieldAction).
enum class FieldAction {
    Move,               // plain move
    FirstSessionCheck,  // warn when the first session is before the visit; else move
    LastSessionCheck,   // warn when the last session is before the first; else move
    InsurerCommit,      // commit the insurer, then the fund box when enabled, else forward
    RegionBox,          // Enter adds the region, Down and Left stay the box's, Esc opens list 1
};
struct KeyRoute {
    QString box;
    QString forward;
    QString back;
    bool enterOnly = false;
    FieldAction action = FieldAction::Move;
};

// Every box of the map, in the window's order of entry.
const QList<KeyRoute>& keyRoutes();
// The route of a box; nullptr when the box has none.
const KeyRoute* keyRoute(const QString& box);
// The same in another window's map.
const KeyRoute* keyRoute(const QList<KeyRoute>& routes, const QString& box);

// The date checks compare the masked texts character by character, so the prompt "_" sorts
// after the digits: true when `date` sorts before `notBefore`.
bool sortsBefore(const QString& date, const QString& notBefore);

QString firstSessionWarning();  // the first session is before the physician's visit
QString lastSessionWarning();   // the last session is before the first
QString warningTitle();         // "هشدار"
QString duplicateVisitWarning();

}  // namespace entry
