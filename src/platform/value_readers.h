#pragma once
// The readers of what a box holds: one per kind of value (a line of text, several lines, a
// number, an amount of money, a code, a date), plain code with no widget. A box declares its kind once, where it
// is made (the `valueKind` property, in its .ui or at its creation); the gate asks the kind's
// reader what an arriving text means before anything changes, and every place that reads the
// box's value reads it through the same reader.
//
// Text copied from Persian documents, web pages and spreadsheet cells carries Persian and
// Arabic-Indic digits, the Persian decimal point (U+066B), direction marks, blanks and line
// ends. The readers take the value the clerk meant from it, or nothing: never another value.

#include <QString>
#include <optional>

class QWidget;

namespace platform {

// Number: a count, measure or share ("۶ جلسه", "۱۷۵ سانتی‌متر", "۹۰٪"); Money: an amount in
// rials (a price, tariff, payment, expense, a statement's figure).
enum class ValueKind { Line, Lines, Number, Money, Code, Date };

// The property a box carries its kind in: "line", "lines", "number", "money", "code" or "date".
inline constexpr char kValueKindProperty[] = "valueKind";
// The kind a box declares (itself, or the combo box it is the editor of); a line when none.
ValueKind valueKindOf(const QWidget *box);
void setValueKind(QWidget *box, ValueKind kind);
// A number or an amount: the kinds read as a number (a box's value: platform/box_number.h).
bool isNumeric(ValueKind kind);

// The program's one reading of digits: an ASCII, Persian (U+06F0..U+06F9) or Arabic-Indic
// (U+0660..U+0669) digit gives its value 0..9; any other character gives -1.
int digitValue(char32_t c);

// Persian and Arabic-Indic digits as ASCII digits; every other character stays.
QString asciiDigits(QString text);

// U+200E, U+200F, U+061C, U+202A..U+202E, U+2066..U+2069: they order text, they hold no value.
bool isDirectionMark(QChar c);

// The one length rule of every box: the user may take a box limited to `limit` characters
// (0: none) from `before` to `after` characters when it stays within the limit; a text
// already longer (stored so) may be shortened, never lengthened. Lengths in UTF-16 units,
// as Qt counts them.
bool withinLimit(int before, int after, int limit);

// The length a box's limit counts of its text: every character, but in a number or money box
// not the separators of its digit groups (",", U+066C, U+060C after a digit), nor in a money box
// the rial after its amount (as far as it is typed): they are no part of the number it stores,
// and a paste, read first, brings none ("1,260,000 ريال" takes 7 places).
int limitedLength(const QString &text, ValueKind kind);

// What a box holding `length` characters takes of `arriving` in place of `freed` of them:
// all of it, or its longest start that keeps within the limit, cut between characters as
// the reader sees them (never inside a surrogate pair or between a letter and its marks).
QString fittingStart(const QString &arriving, int length, int freed, int limit);

namespace readers {

// A line of text: the first line of `text` that holds anything (a copied line's break
// dropped), a tab as a blank, no other control character, no direction mark at either end.
// Everything else, direction marks and joiners inside a name too, stays.
QString line(const QString &text);

// Where a number, code or date is read, every blank is a blank: a no-break or thin one
// (U+00A0, U+2009, U+202F) too, and a non-joiner between a value and its word.

// A code (booklet, file, council, national number, phone): a line without direction marks,
// its digits ASCII, without the blanks around it; of digits with a word after them, the digits.
QString code(const QString &text);

// A number as a number box (a count, measure or share) takes it: a code whose U+066B is ".";
// groups of three digits parted by ",", U+066C or U+060C joined; a word or sign after it, after
// a blank or glued to it (a unit, "ريال", "جلسه", "kg", "٪") left out. Empty when what remains is not
// a number (a date, a time, a word before it, "12,5", "1 260 000", "1.260.000"), and when a word
// after it changes its size (هزار, ميليون, مليون, ميليارد, مليارد in either yeh; تومان, تومن:
// ten rials).
QString number(const QString &text);

// An amount as a money box takes it: a number as `number` reads it with at most the rial unit
// after it ("ريال", "ریال", glued or after any blank); a number followed by any other word
// ("۱۵۰ ت", "۲ ملیون") is no amount: empty.
QString money(const QString &text);

// The one reading of a number or money box's text, however it came (typed or pasted alike):
// the kind's reader (`money` for Money, `number` for any other kind); none for an empty text
// or one that reads as no number.
std::optional<double> boxValue(const QString &text, ValueKind kind = ValueKind::Number);
// The same, 0 for none.
double boxNumber(const QString &text, ValueKind kind = ValueKind::Number);

// The number a text holds: its leading number. Blanks and direction marks before it are
// skipped, then an optional sign, digits (ASCII, Persian or Arabic-Indic) and one decimal
// point ("." or U+066B); a text that starts with anything else, or an empty one, holds 0.
double numberValue(const QString &text);

// What a date mask ("##/##/##", "####/##/##") does with an arriving text.
struct DateArrival {
    enum class Take { Whole, Places, Nothing };
    Take take = Take::Nothing;
    QString text;  // Whole: the box's whole text in the mask's shape; Places: the digits and
                   // separators the mask fills a place at a time from the caret, as typing does
};
// A whole date (its groups parted by one of "/-." or blanks, blanks around them, direction
// marks anywhere, a time or a word after it, the word after a blank or glued to its last digit
// ("۱۴۰۵/۰۹/۰۲ه.ش"); or digits alone as many as a whole date's: six,
// or eight with a four-digit year) is taken whole in the mask's shape: a four-digit year in a
// two-digit place gives its last two, a one-digit month or day gets a zero before it. A date
// the mask has no places for, digits among words, a word after fewer digits than a whole
// date's, too many digits: nothing. Fewer digits
// than a whole date's fill places from the caret, when each group fits a place of the mask.
// A mask's fixed digit ("1###/##/##") must be the date's there. A four-digit year outside
// 1300..1499 is not a solar date ("2026-12-16"): nothing. No value for a mask that is not a
// date's (a time).
std::optional<DateArrival> date(const QString &mask, const QString &arriving);

// What a time mask ("##:##") does with an arriving text: a time ("9:30", "10:30:15"), alone or
// after a date ("1405/09/02 10:30"), is taken whole in the mask's shape ("09:30"); digits
// alone, four at most, fill places from the caret, as typing does; anything else: nothing.
// No value for a mask that is not a time's.
std::optional<DateArrival> time(const QString &mask, const QString &arriving);

// Keys typed one by one into a date or time mask since the box was entered or emptied (`keys`,
// one character a key): what they mean, as the reader above reads them, key by key.
// `shown`: the places the keys fill so far of the date (time) they begin, read as the whole
// date will be: a four-digit year gives its last two ("1405" shows "05"), a group parted off
// gets its zero ("5/" "05/"), the group being typed stays as typed ("05/09/2" "05/09/2_"). So
// a box never shows a whole date that the keys may still grow out of ("140509" shows "05/09",
// not 14/05/09). Nothing: no date (time) begins so; the box shows what it held before them.
// `value`: what the same characters pasted give when that is a whole date or time
// (date()/time(): "140509" is 14/05/09 when no key follows), else what is shown.
// `fromFirstPlace` false: the keys began at a later place of a box holding a date, and each
// takes its place as typed. No value for a mask that is neither a date's nor a time's.
struct TypedKeys {
    DateArrival shown;
    DateArrival value;
};
std::optional<TypedKeys> typedKeys(const QString &mask, const QString &keys, bool fromFirstPlace);

} // namespace readers

} // namespace platform
