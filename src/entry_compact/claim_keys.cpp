/*
 * Builds, once, the compact window's focus routes. Each KeyRoute names a box, its forward and back
 * targets, and a FieldAction, which is Move unless another is given.
 */
#include "claim_keys.h"

namespace compact {

using entry::FieldAction;
using entry::KeyRoute;

const QList<KeyRoute>& keyRoutes()
{
    static const QList<KeyRoute> routes = [] {
        auto r = [](const char* box, const char* forward, const char* back,
                    FieldAction action = FieldAction::Move) {
            // The fourth field is false for every route built here.
            return KeyRoute{QLatin1String(box), QLatin1String(forward), QLatin1String(back), false,
                            action};
        };
        QList<KeyRoute> l;
        // Text7 has no back target and XPCombo7 has no forward one; both are given as empty text.
        l << r("Text7", "Text2", "");
        l << r("Text2", "Text3", "Text7");
        l << r("Text3", "XPCombo2", "Text2");
        // Forward confirms the insurer, then the fund when it is open, else the booklet kind.
        l << r("XPCombo2", "XPCombo3", "Text3", FieldAction::InsurerCommit);
        // XPCombo9 has routes of its own, and XPCombo3 goes back to it, although forward from
        // XPCombo2 names XPCombo3.
        l << r("XPCombo9", "XPCombo3", "XPCombo2");
        l << r("XPCombo3", "text8", "XPCombo9");
        l << r("text8", "Text14", "XPCombo3");
        l << r("Text14", "XPCombo1", "text8");
        l << r("XPCombo1", "Text9", "Text14");
        l << r("Text9", "Text10", "XPCombo1");
        l << r("Text10", "Text11", "Text9");
        l << r("Text11", "Text17", "Text10");
        l << r("Text17", "Text15", "Text11");
        l << r("Text15", "XPCombo6", "Text17");
        l << r("XPCombo6", "Text18", "Text15");
        l << r("Text18", "Text35", "XPCombo6", FieldAction::FirstSessionCheck);
        l << r("Text35", "XPCombo7", "Text18", FieldAction::LastSessionCheck);
        l << r("XPCombo7", "", "Text35", FieldAction::RegionBox);
        // Each K-total box goes back to a box or button that comes before it in the walk, not to
        // the previous K total.
        l << r("Text34", "Command22", "XPCombo7");
        l << r("Text41", "Command20", "Command22");
        l << r("Text36", "Command24", "Combo1");
        return l;
    }();
    return routes;
}

}  // namespace compact
