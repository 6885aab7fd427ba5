#pragma once
// What an entry window does with a key in one of its boxes, by the box's route (field_keys.h):
// a plain move, the two session-date warnings, the insurer commit and the region box. Shared
// by the full prescription window and the compact claim window; each passes its own steps.

#include <functional>

#include "field_keys.h"

class QWidget;

namespace entry {

struct KeySteps {
    std::function<void()> addRegion;      // Enter in the region box
    std::function<void()> openFirstList;  // Esc in the region box (after the focus moved)
    std::function<void()> commitInsurer;  // a forward key in the insurer box
    bool commitInsurerOnBack = false;     // a back key commits it too
    QString insurerForwardWhenFundOn;     // where forward goes when this box is enabled
};

// Runs the route of `box` for the key; true when the key was taken. Boxes are found in
// `window` by object name (Text17, Text18, Text35 for the date checks, Text34 for Esc).
bool routeKey(QWidget* window, QWidget* box, const KeyRoute& route, int qtKey, const KeySteps& steps);

// Moves the focus to the window's box of that name (nothing when it is missing or disabled).
void focusBox(QWidget* window, const QString& name);

}  // namespace entry
