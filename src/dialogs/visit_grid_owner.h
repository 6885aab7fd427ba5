#pragma once
// What the session-day picker needs of the prescription window that opened it: its visit
// grid emptied as its "clear the grid" button empties it, and one visit registered per chosen
// day as its "register" button does it.

#include <QString>

class QWidget;

namespace dialogs {

class VisitGridOwner {
public:
    virtual ~VisitGridOwner() = default;

    // Every cell emptied, row 1 current, the next row to fill 1, the header written again.
    virtual void clearVisitGrid() = 0;
    // Writes the day into the visit date box and registers it (Command12_Click). False when
    // the grid took no more rows, so nothing was written.
    virtual bool registerVisit(const QString& day) = 0;
    // The owner's window: the picker goes when its owner goes.
    virtual QWidget* ownerWindow() = 0;
};

}  // namespace dialogs
