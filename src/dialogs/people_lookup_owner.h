#pragma once
// What the patient and physician lookups need of the entry window they serve: its recordsets
// over the patients and the physicians, and the hand-over of a picked person into its boxes.

#include <QString>

class QWidget;

namespace clinic {
class Recordset;
}

namespace dialogs {

// The physician's seven values in the order the hand-over writes them.
struct PhysicianPick {
    QString councilNumber;  // Text9 (its change runs the council-number lookup)
    QString family;         // Text10
    QString name;           // Text11
    QString specialtyCode;  // Text12 (its change shows the specialty title)
    QString nationalCode;   // Text13
    QString key;            // doci
    QString groupWord;      // XPCombo4
};

class PeopleLookupOwner {
public:
    virtual ~PeopleLookupOwner() = default;

    // sk and dr; nullptr when the owner has none (its load failed).
    virtual clinic::Recordset* patientRecordset() = 0;
    virtual clinic::Recordset* physicianRecordset() = 0;
    // The booklet number into Text7, then Text7's validation, which shows the patient.
    virtual void handOverPatient(const QString& bookletNumber) = 0;
    // The picked patient is gone: the file number box reads "0".
    virtual void patientNotFound() = 0;
    virtual void handOverPhysician(const PhysicianPick& pick) = 0;
    virtual QWidget* ownerWindow() = 0;
};

}  // namespace dialogs
