#pragma once
// What the visit history window needs of the entry window that opened it (the full
// prescription window, the compact claim window or the reception window): the patient it
// shows, its browse set over all prescriptions, a find in that set and its display.

#include <QString>

class QWidget;

namespace dialogs {

class HistoryOwner {
public:
    virtual ~HistoryOwner() = default;

    // The caption of bimar: the key of the patient on show ("0" or empty for none).
    virtual QString historyPatientKey() const = 0;
    // Check3 unticked and Check3_Click: the browse set over all prescriptions.
    virtual void historyShowAll() = 0;
    // Makes the prescription with this key the browse set's current row; false when the set
    // has no such row.
    virtual bool historyFind(qint64 key) = 0;
    // showfullrsn: the browse set's current row with its patient, physician and lists.
    virtual void historyShow() = 0;
    // The owner's window: the history goes when its owner goes.
    virtual QWidget* ownerWindow() = 0;
};

}  // namespace dialogs
