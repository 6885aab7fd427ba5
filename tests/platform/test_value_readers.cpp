// The readers of each kind of value, without widgets: what text copied from Persian
// documents, web pages and spreadsheet cells means in a line, a code, a number and a date.

#include <QtTest>

#include "platform/value_readers.h"

namespace readers = platform::readers;
using Take = readers::DateArrival::Take;

namespace {

// The three Unicode direction marks (right-to-left, left-to-right, Arabic letter mark). The rows
// below expect them dropped at a line's ends and anywhere inside a code, number, date or time.
const QString RLM = QStringLiteral("\u200F"), LRM = QStringLiteral("\u200E"), ALM = QStringLiteral("\u061C");
// Blanks the readers meet in copied text: no-break, thin, narrow no-break; the non-joiner.
const QString NBSP = QStringLiteral("\u00A0"), THIN = QStringLiteral("\u2009"), NNBSP = QStringLiteral("\u202F"),
              ZWNJ = QStringLiteral("\u200C");

}  // namespace

// Data-driven QtTest cases. Each *_data slot builds named rows, and the slot of the same name
// fetches the columns by name and runs every row through one reader.
class TestValueReaders : public QObject {
    Q_OBJECT
private slots:
    void line_data();
    void line();
    void code_data();
    void code();
    void number_data();
    void number();
    void boxNumber_data();
    void boxNumber();
    void numberValue_data();
    void numberValue();
    void date_data();
    void date();
    void time_data();
    void time();
    void typedKeys_data();
    void typedKeys();
};

// The line reader keeps the first line that holds more than marks and drops controls and edge
// marks. It does not trim blanks.
void TestValueReaders::line_data()
{
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("line");
    QTest::newRow("as it is") << "کريمي" << "کريمي";
    // The line break is dropped, not kept as a trailing character.
    QTest::newRow("a copied line's CR LF") << "کريمي\r\n" << "کريمي";
    QTest::newRow("a copied line's LF") << "کريمي\n" << "کريمي";
    // Only the first line survives; the address after CR LF is lost.
    QTest::newRow("several lines: the first") << "کريمي\r\nتهران" << "کريمي";
    // A leading empty line is skipped rather than taken as the result.
    QTest::newRow("an empty line before it") << "\r\nکريمي\r\n" << "کريمي";
    // A tab becomes one ordinary blank instead of being dropped with the other controls.
    QTest::newRow("a tab: a blank") << "a\tb" << "a b";
    // Other control characters are removed outright, NUL included. The "abc" result shows no blank
    // takes their place.
    QTest::newRow("other control characters") << QStringLiteral("a\u0007b\u0000c") << "abc";
    // U+2028 ends the line like CR or LF, so "b" after it is cut off.
    QTest::newRow("a line separator") << QStringLiteral("a\u2028b") << "a";
    // A non-joiner and a mark between letters shape the word, so only marks at the ends go.
    QTest::newRow("joiners and marks inside a name stay") << QStringLiteral("مي\u200Cخواهم") + RLM + "ي"
                                                          << QStringLiteral("مي\u200Cخواهم") + RLM + "ي";
    // Unlike the code reader, the line reader keeps blanks at both ends.
    QTest::newRow("blanks stay") << " a " << " a ";
    // As copied from a Persian document: a mark at each end orders nothing of the name.
    QTest::newRow("RLM at both ends") << RLM + QStringLiteral("حسین\u200Cزاده") + RLM << QStringLiteral("حسین\u200Cزاده");
    // Marks are peeled from the ends even when blanks sit among them. " LRM a RLM blank ALM" loses
    // its three marks and keeps both blanks: " a ".
    QTest::newRow("marks among the blanks at the ends") << " " + LRM + "a" + RLM + " " + ALM << " a ";
    // Embedding (U+202B), pop (U+202C) and isolate (U+2066) controls at the ends are dropped like
    // the marks.
    QTest::newRow("embeddings and isolates at the ends") << QStringLiteral("\u202Bکريمي\u202C\u2066") << "کريمي";
    // A first line holding only a mark counts as empty, so the name on the next line is taken.
    QTest::newRow("a line of a mark alone is no line") << RLM + "\r\nکريمي" << "کريمي";
    // Marks alone give the empty string, not a marked blank.
    QTest::newRow("only marks") << RLM + LRM << "";
}

// The reader's return is compared with the expected text exactly, as a string.
void TestValueReaders::line()
{
    QFETCH(QString, arriving);
    QFETCH(QString, line);
    QCOMPARE(readers::line(arriving), line);
}

// The code reader drops marks anywhere, trims blanks and maps Persian and Arabic-Indic digits to
// ASCII. It keeps what stands before the digits and cuts a word after them.
void TestValueReaders::code_data()
{
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("code");
    QTest::newRow("ascii") << "5551002" << "5551002";
    // Persian digits U+06F0 to U+06F9 become ASCII: "۵۵۵۱۰۰۲" gives "5551002".
    QTest::newRow("persian digits") << "۵۵۵۱۰۰۲" << "5551002";
    QTest::newRow("arabic-indic digits") << "٥٥٥١٠٠٢" << "5551002";
    QTest::newRow("a spreadsheet cell's CR LF") << "5551002\r\n" << "5551002";
    QTest::newRow("RLM before") << RLM + "5551002" << "5551002";
    QTest::newRow("LRM around") << LRM + "5551002" + LRM << "5551002";
    // An inner mark is removed, unlike in the line reader, so "555" ALM "1002" joins to "5551002".
    QTest::newRow("ALM inside") << "555" + ALM + "1002" << "5551002";
    QTest::newRow("embeddings and isolates") << QStringLiteral("\u202B5551002\u202C\u2066\u2069") << "5551002";
    // Trimming covers tabs too: blanks and a tab around the digits all go.
    QTest::newRow("blanks around") << "  5551002 \t" << "5551002";
    QTest::newRow("no-break blanks around") << QStringLiteral("\u00A05551002\u00A0") << "5551002";
    // Letters are not stripped; a code may mix letters and digits.
    QTest::newRow("letters kept") << "M54" << "M54";
    // A word after a blank is cut, but a word before the digits keeps the whole text, as the next
    // row shows.
    QTest::newRow("a word after the digits") << "5551002 ش" << "5551002";
    QTest::newRow("digits after a word kept") << "ش 5551002" << "ش 5551002";
    // A messaging app's or a web page's blank before the word is a blank.
    QTest::newRow("a no-break blank before the word") << "5551003" + NBSP + "(دفترچه جدید)" << "5551003";
    QTest::newRow("a no-break blank before a letter") << "5551002" + NBSP + "ش" << "5551002";
    QTest::newRow("a thin blank before the word") << "5551002" + THIN + "ش" << "5551002";
    QTest::newRow("a narrow no-break blank before the word") << "5551002" + NNBSP + "ش" << "5551002";
    // A non-joiner after the digits separates like a blank and does not glue the word to the code.
    QTest::newRow("a non-joiner before the word") << "5551002" + ZWNJ + "ش" << "5551002";
    // Between two digits a non-joiner is simply removed.
    QTest::newRow("a non-joiner between digits joins nothing") << "555" + ZWNJ + "1002" << "5551002";
    // A no-break blank with digits on both sides is kept as one ordinary blank, not read as the
    // end of the code.
    QTest::newRow("a no-break blank inside: one blank") << "555" + NBSP + "1002" << "555 1002";
}

void TestValueReaders::code()
{
    QFETCH(QString, arriving);
    QFETCH(QString, code);
    QCOMPARE(readers::code(arriving), code);
}

// The number reader returns a normalized number as text, or an empty string when the arrival is
// not one number of the amount written.
void TestValueReaders::number_data()
{
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("number");  // empty: not a number, nothing taken
    QTest::newRow("persian digits") << "۱۲۶۰۰۰۰" << "1260000";
    // The Arabic decimal separator U+066B becomes a point: "۳٫۵" gives "3.5".
    QTest::newRow("the persian decimal point") << "۳٫۵" << "3.5";
    QTest::newRow("a point") << "3.5" << "3.5";
    // No zero is added before a leading point; ".5" stays ".5".
    QTest::newRow("a point alone before digits") << ".5" << ".5";
    QTest::newRow("marks and a line end") << RLM + "۱۲۶۰۰۰۰\r\n" << "1260000";
    QTest::newRow("blanks around") << " 1260000 " << "1260000";
    // Group separators are dropped only when they group: "1,260,000" gives "1260000".
    QTest::newRow("grouped by commas") << "1,260,000" << "1260000";
    // The Arabic thousands separator U+066C groups like a comma.
    QTest::newRow("grouped by the arabic separator") << "۱٬۲۶۰٬۰۰۰" << "1260000";
    QTest::newRow("a word after it") << "1260000 ريال" << "1260000";
    QTest::newRow("a sign") << "-12" << "-12";
    // A comma followed by fewer than three digits groups nothing, so the whole arrival is refused
    // rather than read as 12 or 12.5.
    QTest::newRow("a comma that groups nothing") << "12,5" << "";
    // Slashes and colons make the arrival a date or a time, never a number.
    QTest::newRow("a date") << "1405/09/02" << "";
    QTest::newRow("a time") << "10:30" << "";
    // A word before the digits refuses the arrival, where the code reader would keep it.
    QTest::newRow("a word before it") << "ريال 12" << "";
    // Letters glued to the digits refuse it; only a word after a blank may follow.
    QTest::newRow("letters after digits") << "12a" << "";
    QTest::newRow("no digit") << "." << "";
    QTest::newRow("empty") << "" << "";
    // Each group after a separator must hold exactly three digits.
    QTest::newRow("a group of four") << "1,2345" << "";
    // The first group may hold at most three digits, so "1234,567" is refused.
    QTest::newRow("four digits before a group") << "1234,567" << "";
    QTest::newRow("grouped, a fraction") << "1,260,000.5" << "1260000.5";
    QTest::newRow("grouped, a sign") << "-1,000" << "-1000";
    QTest::newRow("grouped, the rial after it") << "۱٬۲۶۰٬۰۰۰ ریال" << "1260000";
    // A no-break blank, a narrow no-break blank or a non-joiner separates the trailing word like a
    // plain blank.
    QTest::newRow("sessions after a no-break blank") << "۶" + NBSP + "جلسه" << "6";
    QTest::newRow("sessions after a narrow no-break blank") << "۶" + NNBSP + "جلسه" << "6";
    QTest::newRow("sessions after a non-joiner") << "۶" + ZWNJ + "جلسه" << "6";
    // A word that scales the amount: the digits alone would be another amount.
    QTest::newRow("thousand rials") << "۶۵۰ هزار ریال" << "";
    QTest::newRow("thousand tomans") << "۹۰۰ هزار تومان" << "";
    QTest::newRow("a million, persian yeh") << "۱٫۵ میلیون" << "";
    QTest::newRow("a million, arabic yeh") << "2 ميليون" << "";
    QTest::newRow("a milliard, persian yeh") << "3 میلیارد" << "";
    QTest::newRow("a milliard, arabic yeh") << "3 ميليارد" << "";
    QTest::newRow("tomans") << "150,000 تومان" << "";
    QTest::newRow("tomans, short") << "50 تومن" << "";
    QTest::newRow("a scale after a no-break blank") << "150" + NBSP + "هزار" << "";
    // A scale word anywhere after the number refuses it, even past another word.
    QTest::newRow("a scale after another word") << "150 ریال هزار" << "";
}

void TestValueReaders::number()
{
    QFETCH(QString, arriving);
    QFETCH(QString, number);
    QCOMPARE(readers::number(arriving), number);
}

// What a number box holds, however its text came: the number reader's value, else no number
// where a word scales it, else the leading number.
void TestValueReaders::boxNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("grouped by commas, as typed") << "1,260,000" << 1260000.0;
    QTest::newRow("grouped by the arabic separator") << "۱٬۲۶۰٬۰۰۰" << 1260000.0;
    QTest::newRow("grouped, the rial after it") << "1,260,000 ریال" << 1260000.0;
    QTest::newRow("plain") << "150000" << 150000.0;
    QTest::newRow("the persian decimal point") << "۳٫۵" << 3.5;
    // The number reader refuses "12,5", so the box falls back to the leading number: 12, not 12.5.
    QTest::newRow("a comma that groups nothing: the leading number") << "12,5" << 12.0;
    QTest::newRow("letters after it: the leading number") << "150 abc" << 150.0;
    QTest::newRow("letters joined to it: the leading number") << "150abc" << 150.0;
    // A scale word forbids the fallback too; 0 rather than 150 keeps a wrong amount out of the
    // box.
    QTest::newRow("thousand tomans") << "۱۵۰ هزار تومان" << 0.0;
    QTest::newRow("a thousand joined to it") << "150هزار" << 0.0;
    // The scale word wins even when the number reader had already refused the comma.
    QTest::newRow("a thousand after a comma that groups nothing") << "12,5 هزار" << 0.0;
    QTest::newRow("tomans after grouped digits") << "150,000 تومان" << 0.0;
    // With a word first there is no leading number to fall back on, so the result is 0.
    QTest::newRow("a word before it") << "ريال 12" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
}

void TestValueReaders::boxNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(readers::boxNumber(text), value);
}

// numberValue reads the leading number of a text and needs no whole-arrival rules: no scale words
// and no grouping checks in these rows.
void TestValueReaders::numberValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("ascii") << "1260000" << 1260000.0;
    QTest::newRow("persian digits") << "۱۲۶۰۰۰۰" << 1260000.0;
    QTest::newRow("arabic-indic digits") << "١٢٦٠٠٠٠" << 1260000.0;
    QTest::newRow("the persian decimal point") << "۳٫۵" << 3.5;
    // A blank and a mark before the digits are skipped before reading.
    QTest::newRow("RLM and blanks before it") << " " + RLM + "۱" << 1.0;
    // Trailing letters end the number instead of refusing it, unlike readers::number.
    QTest::newRow("leading number of a text") << "12a" << 12.0;
    QTest::newRow("a sign") << "-2.5" << -2.5;
    // A point with no digits after it still reads as the whole part, 7.
    QTest::newRow("a trailing point") << "7." << 7.0;
    // A second point ends the number: "1.2.3" gives 1.2.
    QTest::newRow("one point only") << "1.2.3" << 1.2;
    // A leading letter gives 0, as does empty text in the next row.
    QTest::newRow("a word first") << "a12" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
}

void TestValueReaders::numberValue()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(readers::numberValue(text), value);
}

// Each text as it arrives in a date box: whole in the mask's shape, a place at a time from the
// caret, or nothing; never another date.
void TestValueReaders::date_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<int>("take");
    QTest::addColumn<QString>("text");

    const QString shortYear = QStringLiteral("##/##/##"), longYear = QStringLiteral("####/##/##");
    // Take is stored as int because the column type is int; rows compare the int values.
    const int whole = int(Take::Whole), places = int(Take::Places), nothing = int(Take::Nothing);
    // A four-digit solar year is cut to its last two digits for a two-place year: 1405 gives "05".
    QTest::newRow("RLM first, as Persian documents carry it") << shortYear << RLM + "۱۴۰۵/۰۹/۲۴" << whole << "05/09/24";
    QTest::newRow("LRM around") << shortYear << LRM + "1405/09/02" + LRM << whole << "05/09/02";
    QTest::newRow("ALM between parts") << shortYear << "1405" + ALM + "/09/02" << whole << "05/09/02";
    QTest::newRow("blanks around the slashes") << shortYear << "1405 / 09 / 02" << whole << "05/09/02";
    // Blanks alone may separate year, month and day.
    QTest::newRow("blanks as separators") << shortYear << "1405 09 30" << whole << "05/09/30";
    QTest::newRow("a word after it") << shortYear << "۱۴۰۵/۰۹/۰۲ ش" << whole << "05/09/02";
    // A time after the date is ignored, not read into the day.
    QTest::newRow("a time after it") << shortYear << "1405/09/02 10:30" << whole << "05/09/02";
    QTest::newRow("a word and a time after it") << shortYear << "1405/09/02 ش 10:30:15" << whole << "05/09/02";
    QTest::newRow("a copied line's CR LF") << shortYear << "1405/09/02\r\n" << whole << "05/09/02";
    // Eight bare digits split 4+2+2: 14050902 gives year 1405, shown "05/09/02".
    QTest::newRow("eight digits") << shortYear << "14050902" << whole << "05/09/02";
    // Six bare digits split 2+2+2 and map Persian digits to ASCII.
    QTest::newRow("six digits") << shortYear << "۰۵۰۹۰۲" << whole << "05/09/02";
    QTest::newRow("eight digits, four-digit year mask") << longYear << "14050902" << whole << "1405/09/02";
    QTest::newRow("four-digit year mask, RLM first") << longYear << RLM + "۱۴۰۵/۰۹/۲۴" << whole << "1405/09/24";
    QTest::newRow("two-digit year") << shortYear << "05/09/02" << whole << "05/09/02";
    // One-digit month and day are padded with a zero to fill the mask's two places.
    QTest::newRow("one-digit month and day") << shortYear << "1405/9/2" << whole << "05/09/02";
    // No calendar check is made: month 13 and day 45 are kept as typed.
    QTest::newRow("an impossible date, as typed") << shortYear << "1405/13/45" << whole << "05/13/45";
    // A four-place year mask refuses a two-digit year rather than guessing the century.
    QTest::newRow("two-digit year in four places: nothing") << longYear << "05 09 02" << nothing << "";
    QTest::newRow("six digits in four-digit year places: nothing") << longYear << "050902" << nothing << "";
    QTest::newRow("seven digits: nothing") << shortYear << "1405090" << nothing << "";
    QTest::newRow("nine digits: nothing") << longYear << "140509021" << nothing << "";
    QTest::newRow("a time alone: nothing") << shortYear << "10:30" << nothing << "";
    QTest::newRow("a word before it: nothing") << shortYear << "تاريخ 1405/09/02" << nothing << "";
    QTest::newRow("three-digit day: nothing") << shortYear << "1405/09/123" << nothing << "";
    QTest::newRow("two separators: nothing") << shortYear << "05//02" << nothing << "";
    QTest::newRow("four parts: nothing") << shortYear << "1405/09/02/01" << nothing << "";
    // A year and month cannot go into a two-place year mask, yet in a four-place mask they do, as
    // places (row 250).
    QTest::newRow("a year and month for two places: nothing") << shortYear << "1405/09" << nothing << "";
    QTest::newRow("letters: nothing") << shortYear << "کريمي" << nothing << "";
    // A mask's fixed digit must match: '1' in the mask accepts 1405 and refuses 2405.
    QTest::newRow("a fixed digit the date has") << "1###/##/##" << RLM + "۱۴۰۵ / ۰۹ / ۲۴" << whole << "1405/09/24";
    QTest::newRow("a fixed digit the date has not") << "1###/##/##" << "2405/09/24" << nothing << "";
    // Too few digits for a whole date become Places. The digits and separators are kept, to be
    // filled in from the caret.
    QTest::newRow("fewer digits: from the caret") << shortYear << "۰۹" << places << "09";
    QTest::newRow("a month and day: from the caret") << shortYear << "09 / 02" << places << "09/02";
    QTest::newRow("a year and month, four places") << longYear << "1405/09" << places << "1405/09";
    // The solar year's suffix, and other blanks before a word or a time.
    QTest::newRow("the solar suffix") << shortYear << "۱۴۰۵/۰۹/۰۲ ه.ش" << whole << "05/09/02";
    QTest::newRow("the solar suffix with a joiner") << shortYear << "۱۴۰۵/۰۹/۰۲ ه\u200D.ش" << whole << "05/09/02";
    QTest::newRow("the solar suffix with a kashida") << longYear << "۱۴۰۵/۰۹/۰۲ هـ.ش" << whole << "1405/09/02";
    QTest::newRow("a no-break blank before the word") << shortYear << "1405/09/02" + NBSP + "ش" << whole << "05/09/02";
    QTest::newRow("a thin blank before the time") << shortYear << "1405/09/02" + THIN + "10:30" << whole << "05/09/02";
    QTest::newRow("a non-joiner before the word") << shortYear << "1405/09/02" + ZWNJ + "ش" << whole << "05/09/02";
    // A word holding a digit after the date refuses the whole arrival.
    QTest::newRow("a word with digits after it: nothing") << shortYear << "1405/09/02 ش2" << nothing << "";
    // The solar suffix may be glued to the day without a blank.
    QTest::newRow("the solar suffix glued") << shortYear << "۱۴۰۵/۰۹/۰۲ه.ش" << whole << "05/09/02";
    QTest::newRow("its short word glued") << shortYear << "۱۴۰۵/۰۹/۰۲ش" << whole << "05/09/02";
    QTest::newRow("the suffix glued, four places") << longYear << "1405/9/2ه.ش" << whole << "1405/09/02";
    QTest::newRow("the suffix glued, then a time") << shortYear << "1405/09/02ه.ش 10:30" << whole << "05/09/02";
    // Digits glued to a word that is no date suffix are nothing, not places.
    QTest::newRow("a word glued to fewer digits: nothing") << shortYear << "۱۵۰ت" << nothing << "";
    QTest::newRow("a word after fewer digits: nothing") << shortYear << "۱۵۰ هزار" << nothing << "";
    // Seven digits under a mask with a fixed '1' take that digit as the year's first: "4061229"
    // gives 1406/12/29.
    QTest::newRow("the fixed digit left out") << "1###/##/##" << "4061229" << whole << "1406/12/29";
    // With '1' prefixed, "5551002" gives year 1555, outside 1300 to 1499, so nothing.
    QTest::newRow("the fixed digit left out, no solar year: nothing") << "1###/##/##" << "5551002" << nothing << "";
    // A Gregorian date copied from a spreadsheet is no solar date.
    QTest::newRow("a gregorian date: nothing") << shortYear << "2026-12-16" << nothing << "";
    QTest::newRow("a gregorian date, four-digit year: nothing") << longYear << "2027-09-22" << nothing << "";
    QTest::newRow("a gregorian date and time: nothing") << shortYear << "2026-12-16 10:30" << nothing << "";
    // Eight digits starting with 2026 put the year outside the solar range, so nothing.
    QTest::newRow("eight digits, a gregorian year: nothing") << shortYear << "20261216" << nothing << "";
    QTest::newRow("eight digits, a gregorian year, four places: nothing") << longYear << "20270922" << nothing
                                                                          << "";
    QTest::newRow("a gregorian year and month: nothing") << longYear << "2026/12" << nothing << "";
    // Rows 275 to 277 fix the solar range at 1300 to 1499 inclusive. 1300 shows as "00" under a
    // two-place year.
    QTest::newRow("a year before 1300: nothing") << longYear << "1299/12/29" << nothing << "";
    QTest::newRow("the last solar year taken") << longYear << "1499/12/29" << whole << "1499/12/29";
    QTest::newRow("the first solar year taken") << shortYear << "1300/01/01" << whole << "00/01/01";
}

void TestValueReaders::date()
{
    QFETCH(QString, mask);
    QFETCH(QString, arriving);
    QFETCH(int, take);
    QFETCH(QString, text);
    // The optional holds a value for any arrival under a date mask. Nothing is a present value
    // whose take is Take::Nothing.
    const std::optional<readers::DateArrival> d = readers::date(mask, arriving);
    QVERIFY(d);
    QCOMPARE(int(d->take), take);
    QCOMPARE(d->text, text);
    // A time mask gives no result at all from the date reader, whatever arrives.
    QVERIFY(!readers::date(QStringLiteral("##:##"), arriving));
}

// Each text as it arrives in the visit list's time box: whole in the mask's shape, a place at
// a time from the caret, or nothing; never a date's digits as a time ("14:05").
void TestValueReaders::time_data()
{
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<int>("take");
    QTest::addColumn<QString>("text");
    const int whole = int(Take::Whole), places = int(Take::Places), nothing = int(Take::Nothing);
    // A one-digit hour is padded: "9:30" gives "09:30".
    QTest::newRow("one-digit hour") << "9:30" << whole << "09:30";
    QTest::newRow("persian digits") << "۰۹:۳۰" << whole << "09:30";
    QTest::newRow("as the mask") << "09:30" << whole << "09:30";
    // A time that follows a date and its suffix is picked out of the line.
    QTest::newRow("after a date") << "1405/09/02 10:30" << whole << "10:30";
    QTest::newRow("after a date and its word") << "۱۴۰۵/۰۹/۰۲ ه.ش 10:30" << whole << "10:30";
    QTest::newRow("after a date, a no-break blank") << "1405/09/02" + NBSP + "10:30" << whole << "10:30";
    // Seconds are dropped to fit the mask's two minute places.
    QTest::newRow("seconds") << "10:30:15" << whole << "10:30";
    QTest::newRow("after a date with its word glued") << "1405/09/02ه.ش 10:30" << whole << "10:30";
    QTest::newRow("marks and a line end") << RLM + "9:30\r\n" << whole << "09:30";
    // Four bare digits are not split into hour and minute; they go in from the caret as typed.
    QTest::newRow("four digits: from the caret, as typed") << "0930" << places << "0930";
    QTest::newRow("fewer digits: from the caret") << "9" << places << "9";
    // A date alone gives nothing, so "1405" never becomes 14:05.
    QTest::newRow("a date alone: nothing") << "1405/09/02" << nothing << "";
    // One-digit minutes are refused, unlike a one-digit hour.
    QTest::newRow("one-digit minutes: nothing") << "14:5" << nothing << "";
    QTest::newRow("a three-digit hour: nothing") << "140:05" << nothing << "";
    QTest::newRow("a word before it: nothing") << "ساعت 9:30" << nothing << "";
    QTest::newRow("a word after it: nothing") << "9:30 PM" << nothing << "";
    // A point is not a time separator.
    QTest::newRow("a point: nothing") << "12.5" << nothing << "";
    QTest::newRow("five digits: nothing") << "14050" << nothing << "";
    QTest::newRow("empty: nothing") << "" << nothing << "";
}

void TestValueReaders::time()
{
    QFETCH(QString, arriving);
    QFETCH(int, take);
    QFETCH(QString, text);
    // Every row, even with an empty arrival, must yield a value under the "##:##" mask.
    const std::optional<readers::DateArrival> t = readers::time(QStringLiteral("##:##"), arriving);
    QVERIFY(t);
    QCOMPARE(int(t->take), take);
    QCOMPARE(t->text, text);
    // A date mask gives no result from the time reader.
    QVERIFY(!readers::time(QStringLiteral("##/##/##"), arriving));
}

// Keys typed one by one: the places they fill so far of the date they begin (shown), and what
// they mean now (value): the same characters pasted when that is a whole date, else the shown.
void TestValueReaders::typedKeys_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("keys");
    // True when typing began at the mask's first place.
    QTest::addColumn<bool>("fromFirstPlace");
    QTest::addColumn<int>("shownTake");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("valueTake");
    QTest::addColumn<QString>("value");
    const QString shortYear = QStringLiteral("##/##/##"), longYear = QStringLiteral("####/##/##");
    const int whole = int(Take::Whole), places = int(Take::Places), nothing = int(Take::Nothing);
    QTest::newRow("two digits") << shortYear << "۱۴" << true << places << "14" << places << "14";
    // Once a four-digit year is whole it is cut to the mask's two places: "1405" shows "05".
    QTest::newRow("a four-digit year") << shortYear << "1405" << true << places << "05" << places << "05";
    // Shown holds year places "05" plus "09", but pasted whole the six digits split 2+2+2 into
    // 14/05/09.
    QTest::newRow("six digits that begin a four-digit year")
        << shortYear << "140509" << true << places << "0509" << whole << "14/05/09";
    QTest::newRow("eight digits") << shortYear << "14050924" << true << whole << "05/09/24" << whole << "05/09/24";
    QTest::newRow("six digits") << shortYear << "050924" << true << whole << "05/09/24" << whole << "05/09/24";
    // A separator typed after the year is kept in the shown text.
    QTest::newRow("the year parted off") << shortYear << "1405/" << true << places << "05/" << places << "05/";
    // Parting off a one-digit month pads it: "9/" shows "09/".
    QTest::newRow("a one-digit month parted off") << shortYear << "1405/9/" << true << places << "05/09/" << places
                                                  << "05/09/";
    // One day digit leaves the shown text in places, while the value already reads a whole date
    // with the day padded to "02".
    QTest::newRow("the day's first digit") << shortYear << "05/09/2" << true << places << "05/09/2" << whole
                                           << "05/09/02";
    // A trailing blank is not shown; the date is still awaited.
    QTest::newRow("a blank after it: still to come") << shortYear << "05/09/2 " << true << places << "05/09/2"
                                                     << whole << "05/09/02";
    QTest::newRow("the solar suffix typed") << shortYear << "05/09/24 ه.ش" << true << whole << "05/09/24" << whole
                                            << "05/09/24";
    QTest::newRow("the suffix glued") << shortYear << "1405/09/2ش" << true << whole << "05/09/02" << whole
                                      << "05/09/02";
    QTest::newRow("a gregorian year parted off: nothing") << shortYear << "2026-" << true << nothing << "" << nothing
                                                          << "";
    // A seventh digit after a whole six-digit date refuses the keys.
    QTest::newRow("a digit more than a date: nothing") << shortYear << "0509241" << true << nothing << ""
                                                       << nothing << "";
    QTest::newRow("a letter among digits: nothing") << shortYear << "1a" << true << nothing << "" << nothing << "";
    QTest::newRow("a time in a date box: nothing") << shortYear << "9:" << true << nothing << "" << nothing << "";
    QTest::newRow("four places, six digits") << longYear << "140509" << true << places << "140509" << places
                                             << "140509";
    // A four-place year mask refuses a two-digit year once a blank parts it off.
    QTest::newRow("four places, a two-digit year parted off: nothing")
        << longYear << "05 " + QStringLiteral("09") << true << nothing << "" << nothing << "";
    // The mask's fixed digit is filled into the shown text: "406" shows "1406".
    QTest::newRow("the fixed digit left out") << "1###/##/##" << "406" << true << places << "1406" << places
                                              << "1406";
    // Typing from a later place puts each key in its own place, with no year cutting or splitting.
    QTest::newRow("from a later place, each key its place")
        << shortYear << "0924" << false << places << "0924" << places << "0924";
    // The shown text stays as typed there, but the value still reads the keys as a whole date.
    QTest::newRow("from a later place, a whole date")
        << shortYear << "1405/09/24" << false << places << "1405/09/24" << whole << "05/09/24";
    QTest::newRow("time, the hour parted off") << "##:##" << "9:" << true << places << "09:" << places << "09:";
    QTest::newRow("time, a minute's digit") << "##:##" << "۹:۳" << true << places << "09:3" << places << "09:3";
    QTest::newRow("time, whole") << "##:##" << "9:30" << true << whole << "09:30" << whole << "09:30";
    // "930" is not read as 9:30; it stays in places.
    QTest::newRow("time, digits") << "##:##" << "930" << true << places << "930" << places << "930";
    QTest::newRow("time, a letter: nothing") << "##:##" << "9:3a" << true << nothing << "" << nothing << "";
    // Numbers parted by a blank are refused under a time mask.
    QTest::newRow("time, numbers with blanks: nothing") << "##:##" << "05 09" << true << nothing << "" << nothing
                                                         << "";
}

void TestValueReaders::typedKeys()
{
    QFETCH(QString, mask);
    QFETCH(QString, keys);
    QFETCH(bool, fromFirstPlace);
    QFETCH(int, shownTake);
    QFETCH(QString, shown);
    QFETCH(int, valueTake);
    QFETCH(QString, value);
    // typedKeys returns both readings together for one run of keys.
    const std::optional<readers::TypedKeys> k = readers::typedKeys(mask, keys, fromFirstPlace);
    QVERIFY(k);
    QCOMPARE(int(k->shown.take), shownTake);
    QCOMPARE(k->shown.text, shown);
    QCOMPARE(int(k->value.take), valueTake);
    QCOMPARE(k->value.text, value);
    // An empty mask gives no result for any keys.
    QVERIFY(!readers::typedKeys(QString(), keys, fromFirstPlace));
}

// No QApplication object is made, since the readers are tested without widgets.
QTEST_APPLESS_MAIN(TestValueReaders)
#include "test_value_readers.moc"
