#pragma once
// Checks of the prescription window that need no widgets: the duplicate-visit warning's
// question to the database and the required fields of a save.

#include <QString>
#include <QStringList>
#include <functional>

#include "common/database.h"

namespace prescription {

// True when a stored prescription of the patient (the key as the window's label holds it,
// read as a number: empty is 0) has this physician-visit date. One indexed row at most.
bool hasVisitOn(clinic::Connection& c, const QString& patientKey, const QString& visitDate);

// --- required fields of a save -------------------------------------------------------------
// How a check reads the window: the text of a control (a masked box as it reads, with its
// prompt characters), the number a box holds (as its kind reads it, platform::numberInBox), the
// number of items of a list, a label's caption, and whether a typed title names an insurer
// (read as the window's save reads it to store the insurer's code).
struct FieldReader {
    std::function<QString(const QString& control)> text;
    std::function<double(const QString& control)> number;
    std::function<int(const QString& control)> items;
    std::function<QString(const QString& label)> caption;
    std::function<bool(const QString& title)> namesInsurer;
};

// One required-field test: the control it reads, what counts as missing, from how many regions
// on it applies, and the pieces of its line (captions of labels and fixed texts, joined as
// they stand).
struct RequiredField {
    // Insurer: an empty text, or one that names no insurer, which would be stored as none.
    enum class Test { Text, Date, ValidityDate, List, Insurer };
    enum class Needs { Always, TwoRegions, ThreeRegions, FourRegionsExactly };
    struct Piece {
        bool caption;  // true: the caption of the label named; false: the text itself
        QString text;
    };
    QString control;
    Test test;
    QList<Piece> line;
    Needs needs = Needs::Always;
};
// A label's caption and a fixed text, as line pieces.
RequiredField::Piece caption(const char* label);
RequiredField::Piece literal(const QString& text);
// A test whose line is a label's caption.
RequiredField labelled(const char* control, RequiredField::Test test, const char* label);
// " مقدار Kn ": the K total of list n.
RequiredField kTotal(const char* control, int n, RequiredField::Needs needs);

// The run of tests every entry window's table has, in this order: sex, insurer, fund, booklet
// kind, insurance validity, the physician's council number.
QList<RequiredField> insuredPersonChecks();
// The compact and reception tables go on alike after that run: the page, the diagnosis title
// and code, the physician's visit date.
QList<RequiredField> claimHeadChecks();

// The tests of a table in order; the result is the head of each failed test's line. A text
// of blanks is empty, a date box whose text names no real day is empty (its empty mask, part
// of a date, "99/99/99"), a list without items is empty, an insurer box whose title names no
// insurer is empty; the region count is the number Text25 holds.
QStringList requiredFieldFailures(const QList<RequiredField>& checks, const FieldReader& read);

// The 38 required-field tests of a save, in their order; the result is the head of each
// failed test's line (the validation-error window adds " بدرستي وارد نشده است"): a label's
// caption, a service-list line ("<Label29> <Label60>  K1  ") or a K line (" مقدار K1 ").
// Lists and K totals 2 and 3 are required from 2 and 3 regions on, list and K total 4 only for
// exactly 4 regions; the region count is the number Text25 holds.
QStringList requiredFieldFailures(const FieldReader& read);

// The number of tests (for the tests of the rule).
int requiredFieldCount();

}  // namespace prescription
