#pragma once
// The compact claim window's required-field checks, without widgets: the 26 tests of a save
// (Entry_control) in their order, and the older check phisiotrap_control, which writes its
// findings as text.

#include <QList>
#include <QString>
#include <QStringList>

#include "entry/prescription_checks.h"

namespace compact {

// The 26 tests, in the order they run.
const QList<prescription::RequiredField>& requiredFields();

// The older check: one message per failed test, in order (each already whole).
struct OlderCheck {
    QList<int> failed;        // numbers 1..17 of the failed tests
    QStringList messages;     // their messages
};
OlderCheck olderCheck(const prescription::FieldReader& read);
// The text box after the older check: tests 1 and 2 replace what it held, later ones append;
// each message is followed by CR LF.
QString olderCheckText(const QString& before, const OlderCheck& check);
// Its count as the window writes it: a blank before 0 or a positive number (" 3").
QString olderCheckCount(int count);

}  // namespace compact
