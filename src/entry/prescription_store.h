#pragma once
// How the prescription window's save turns its boxes into stored values, without widgets.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

class QWidget;

namespace prescription {

// "number of": the number at the start of the text (Persian digits read as digits), 0 when
// it does not start with one ("12a" is 12).
double numberOf(const QString& text);
// "when numeric": the number when the whole text (blanks around it aside) is one, read by the
// number reader, else 0 ("12500" and "12,500" are 12500, "12a" and "12 هزار" are 0).
double whenNumeric(const QString& text);
// The same of a box, read by its declared kind (an amount: "150 ریال" 150, "۱۵۰ ت" 0).
double whenNumeric(const QWidget* box);
// The same for a text field: the trimmed text when it is a number, else "0".
QString whenNumericText(const QString& text);

// A key held in a label's caption, as a number (empty or not a number: 0).
QVariant keyValue(const QString& text);
// Text as typed: an empty box stores empty text, not "no value".
QVariant typed(const QVariant& v);
// A number as a field stores it: whole numbers as 8-byte integers, others as they are.
QVariant numberValue(double n);

// kh_ozvcode .. kh_ozvcode5 from the region list: item i when it reads as a number above 0,
// else no value; items after the fifth are not stored.
std::array<QVariant, 5> regionFields(const QStringList& items);

// A visit-grid row is stored when its amount is filled, or its date is filled and is not the
// empty mask (both trimmed).
bool paymentRowStored(const QString& date, const QString& amount);

// The save's failure message and notices.
QString saveFailedMessage();    // "Your Data have some Error check it and try again!"
QString savedMessage();         // "سند با موفقيت ثبت گرديد"
QString deleteQuestion();       // "؟آيا مطمئن هستيد که اين رکورد بايد حذف شود"
QString nothingDeletedMessage();  // "هيچ رکوردي حذف نشد"

}  // namespace prescription
