#pragma once
// Rules of the reception window that need no widgets: its key chain, its required-field
// check, the next file number and its messages.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "common/database.h"
#include "entry/field_keys.h"
#include "entry/prescription_checks.h"

namespace reception {

// The reception's key chain, box by box (entry::KeyRoute: forward on Enter, Down and Left,
// back on Up and Right; an empty target leaves the key to the box).
const QList<entry::KeyRoute>& keyRoutes();

// The 22 required-field checks in their order; each failed check gives the head of its
// line (the validation-error window adds " بدرستي وارد نشده است"). Lists and K totals 2 and 3
// are checked from 2 and 3 regions on, the count being the number Text25 starts with.
const QList<prescription::RequiredField>& requiredFields();
QStringList requiredFieldFailures(const prescription::FieldReader& read);
int requiredFieldCount();

// The largest file number (the number each s_file starts with, blanks skipped; a Null or
// a text without a number counts 0) plus one; nullopt when there is no patient.
std::optional<qint64> nextFileNumber(clinic::Connection& c);

QString historyNeedsBooklet();  // the history button with no booklet number

}  // namespace reception
