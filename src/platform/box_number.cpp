/*
 * Reads a box's number by first taking its text by widget type, then choosing a reader by the kind
 * the box declares.
 */
#include "platform/box_number.h"

#include "platform/value_readers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>

namespace platform {

namespace {

QString textOfBox(const QWidget *box)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(box))
        return combo->currentText();
    if (const auto *several = qobject_cast<const QPlainTextEdit *>(box))
        return several->toPlainText();
    // Any other widget gives its text property; a widget without one, or no widget at all, gives
    // empty text.
    return box ? box->property("text").toString() : QString();
}

} // namespace

double numberInBox(const QWidget *box)
{
    const QString text = textOfBox(box);
    // Only a code box takes the code reader; every other kind falls through to boxNumber.
    switch (valueKindOf(box)) {
    case ValueKind::Code:
        return readers::numberValue(readers::code(text));
    case ValueKind::Number:
    case ValueKind::Line:
    case ValueKind::Lines:
    case ValueKind::Date:
        break;
    }
    return readers::boxNumber(text);
}

} // namespace platform
