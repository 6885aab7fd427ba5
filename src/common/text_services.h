#pragma once

#include <QString>
#include <QtGlobal>

// Shared text helpers: month names, edit-mode captions, amounts in words and
// the way numbers are read from and written into text boxes.

// The edit mode of a maintenance window.
enum class EditMode : qint16 { Browse = 0, Add = 1, Edit = 2 };

// Month 1..12 to its Persian name; empty text for any other number.
QString PersianMonthName(int month);

// The month whose name has the text's title key (clinic::titleKey: the yeh forms alike, blanks,
// line ends and marks off the ends), as every title compares; 0 when none does.
int PersianMonthNumber(const QString& name);

// The caption of an edit mode: "" for browse, "اضافه" for add, "تصحيح" for
// edit, "" for any other value.
QString ModeCaption(int mode);
QString ModeCaption(EditMode mode);

// One group of three digits (0..999) in Persian words. A group without
// hundreds starts with the joiner " و " (5 gives " و پنج"); 0 and values
// outside 0..999 give empty text.
QString GroupInWords(int n);

// A whole, non-negative amount of rials (up to 15 digits) in Persian words.
// A fraction is rounded to whole rials; a negative amount is spelt as its
// absolute value after the word for minus.
QString AmountInWords(double amount);

// The number a text box holds, read by the number reader (platform/value_readers.h): leading
// blanks and direction marks skipped, then an optional sign and digits (ASCII, Persian or
// Arabic-Indic) with "." or U+066B as decimal point; anything else at the start gives 0.
double LeadingNumber(const QString& text);

// A number as written into a text box: plain decimal text without digit
// grouping, with a fractional part only when it has one (15 significant
// digits at most, so 0.1 + 0.2 gives "0.3").
QString NumberText(double value);

namespace clinic {

// Finds treat the yeh forms ("ی" Persian, "ى" alef maksura) as the Arabic yeh "ي" and the
// Persian kaf "ک" as the Arabic kaf "ك"; nothing else changes. Stored text keeps what was
// typed: only comparisons fold.
QString foldLetters(const QString& text);

// The same fold as SQL over an expression, built only from the engine's own replace(), so
// that indexes on it serve the finds and the file stays readable by the standard tool:
// foldSql("trim(s_name)") is replace(replace(replace(trim(s_name), ...), ...), ...).
QString foldSql(const QString& sqlExpr);

// The text as a title or a typed key compares: without the blanks (also U+00A0, U+2009,
// U+202F), line ends, tabs and direction marks (U+200E, U+200F, U+061C, U+202A..U+202E,
// U+2066..U+2069) at either end, which copied text brings along. A non-joiner is spelling and
// stays; nothing inside changes.
QString titleText(const QString& text);

// What a find compares of a typed value: titleText with the yeh and kaf folded (foldLetters).
QString titleKey(const QString& text);

// titleText in SQL: trim(expr, the same characters), built-ins only.
QString titleTrimSql(const QString& sqlExpr);

// titleKey in SQL: foldSql(titleTrimSql(expr)). The text-key and search indexes are built on
// exactly this, so a find must spell its field so to be served by them.
QString titleKeySql(const QString& sqlExpr);

// Persian (U+06F0..U+06F9) and Arabic-Indic (U+0660..U+0669) digits as ASCII digits;
// every other character stays.
QString asciiDigits(const QString& text);

// One character's digit value: 0..9 for an ASCII, Persian or Arabic-Indic digit, else -1.
int digitValue(char32_t c);

// The number a number box holds, the same typed or pasted (platform::readers::boxNumber): its
// digits grouped by "," or U+066C joined ("1,260,000" 1260000), a unit after it left out, 0
// when a word after it scales it ("150 هزار"); else the leading number of the text ("12,5" 12).
double typedNumber(const QString& text);

// A value read left to right (a folder's path, a file's name) inside a right-to-left sentence:
// embedded between the left-to-right embedding and pop marks, so that a leading slash stays
// at its start and a path's parts keep their order.
QString leftToRightValue(const QString& value);

}  // namespace clinic
