// The one gate of arriving text, without widgets: what each kind of box takes of a text, and
// the action a drop of it gets while the drag moves over the box.

#include <QtTest>

#include "platform/text_gate.h"
#include "platform/value_readers.h"

using platform::TextGate;
using Kind = TextGate::Kind;

// Each slot builds a TextGate from a box kind, a length limit and a flag that turns Persian and
// Arabic-Indic digits into ASCII, and in later slots a mask and a value kind. It then compares
// what take, dropAction, wholeValue or typed returns.
class TestTextGate : public QObject {
    Q_OBJECT
private slots:
    void take_data();
    void take();
    void dropAction_data();
    void dropAction();
    void takeIntoDateMask_data();
    void takeIntoDateMask();
    void wholeValue_data();
    void wholeValue();
    void typed_data();
    void typed();
    void typedAtTheStart_data();
    void typedAtTheStart();
    void numberBox_data();
    void numberBox();
    void typedAsPasted_data();
    void typedAsPasted();
    void moneyBox_data();
    void moneyBox();
};

void TestTextGate::take_data()
{
    // limit is in UTF-16 units, with 0 meaning none. length is the text already in the box, and
    // freed is the length of the selection the arriving text replaces.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("digits");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("freed");
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("taken");

    const int one = int(Kind::OneLine), masked = int(Kind::Masked), several = int(Kind::SeveralLine);
    // A one-line box takes text whole or not at all: 8 + 3 = 11 passes 10 and is refused, while 10
    // - 3 + 3 = 10 fits.
    QTest::newRow("one line: fits") << one << 10 << false << 4 << 0 << "abc" << "abc";
    QTest::newRow("one line: too long, refused whole") << one << 10 << false << 8 << 0 << "abc" << "";
    QTest::newRow("one line: the selection's room") << one << 10 << false << 10 << 3 << "abc" << "abc";
    // A box already past its limit takes only what keeps it no longer: 40 - 1 + 1 = 40 takes "x",
    // while 40 with nothing freed takes nothing.
    QTest::newRow("one line: longer stored, nothing more") << one << 35 << false << 40 << 0 << "x" << "";
    QTest::newRow("one line: longer stored, as long as the selection") << one << 35 << false << 40 << 1 << "x"
                                                                         << "x";
    // The emoji is two UTF-16 units, and 4 + 2 = 6 passes 5.
    QTest::newRow("one line: two-unit character whole or not") << one << 5 << false << 4 << 0 << "😀" << "";
    // Digits become ASCII before measuring, so 2 + 3 = 5 passes 4 and is refused.
    QTest::newRow("digits: persian") << one << 10 << true << 0 << 0 << "۱۲۳" << "123";
    QTest::newRow("digits: arabic-indic") << one << 10 << true << 0 << 0 << "٤٥" << "45";
    QTest::newRow("digits: too long after all") << one << 4 << true << 2 << 0 << "۱۲۳" << "";
    // A one-line box keeps only the first line, without its end.
    QTest::newRow("one line: a copied line's break dropped") << one << 10 << false << 0 << 0 << "abc\r\n" << "abc";
    QTest::newRow("one line: of several lines the first") << one << 10 << false << 0 << 0 << "abc\ndef" << "abc";
    QTest::newRow("free text keeps its digits") << one << 10 << false << 0 << 0 << "پلاک ۱۲" << "پلاک ۱۲";
    // A several-line box cuts to the room left, 130 - 125 = 5 units, at character boundaries.
    // Two-unit emoji give two characters, and six letters give five.
    QTest::newRow("several lines: cut between characters") << several << 130 << false << 125 << 0 << "😀😀😀"
                                                           << "😀😀";
    QTest::newRow("several lines: letters cut") << several << 130 << false << 125 << 0 << "خیابان" << "خیابا";
    QTest::newRow("several lines: longer stored") << several << 130 << false << 140 << 0 << "x" << "";
    QTest::newRow("several lines: no limit") << several << 0 << false << 5000 << 0 << "abc" << "abc";
    // A masked box keeps digits as ASCII, with their slashes. Text with no digit gives nothing.
    QTest::newRow("mask: digits as ASCII") << masked << 0 << true << 8 << 0 << "۰۵/۰۹/۰۲" << "05/09/02";
    QTest::newRow("mask: no digit, nothing") << masked << 0 << true << 8 << 0 << "کریمی" << "";
}

void TestTextGate::take()
{
    QFETCH(int, kind);
    QFETCH(int, limit);
    QFETCH(bool, digits);
    QFETCH(int, length);
    QFETCH(int, freed);
    QFETCH(QString, arriving);
    QFETCH(QString, taken);
    const TextGate gate{Kind(kind), limit, digits};
    QCOMPARE(gate.take(arriving, length, freed), taken);
}

void TestTextGate::dropAction_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<int>("possible");
    QTest::addColumn<int>("action");

    const int one = int(Kind::OneLine), masked = int(Kind::Masked), several = int(Kind::SeveralLine);
    const int both = int(Qt::CopyAction | Qt::MoveAction), move = int(Qt::MoveAction);
    // Move is proposed, and possible is what the source allows. Text taken whole keeps Move. Text
    // taken in part or changed becomes Copy, and is refused where Copy is not allowed. Nothing
    // taken is refused.
    QTest::newRow("taken whole: as proposed") << several << 130 << 0 << "ABC" << both << int(Qt::MoveAction);
    QTest::newRow("taken in part: a copy") << several << 130 << 125 << "ABCDEFGHIJ" << both << int(Qt::CopyAction);
    QTest::newRow("in part, no copy offered: refused") << several << 130 << 125 << "ABCDEFGHIJ" << move
                                                       << int(Qt::IgnoreAction);
    QTest::newRow("nothing taken: refused") << one << 35 << 40 << "ABC" << both << int(Qt::IgnoreAction);
    QTest::newRow("one line, fits: as proposed") << one << 35 << 5 << "ABC" << both << int(Qt::MoveAction);
    // A masked box answers Copy even for bare digits.
    QTest::newRow("mask: always a copy") << masked << 0 << 8 << "050902" << both << int(Qt::CopyAction);
    QTest::newRow("one line, a line end dropped: a copy") << one << 35 << 5 << "ABC\r\n" << both << int(Qt::CopyAction);
    QTest::newRow("mask: letters refused") << masked << 0 << 8 << "کریمی" << both << int(Qt::IgnoreAction);
}

void TestTextGate::dropAction()
{
    QFETCH(int, kind);
    QFETCH(int, limit);
    QFETCH(int, length);
    QFETCH(QString, arriving);
    QFETCH(int, possible);
    QFETCH(int, action);
    // The digit flag is on only for the masked kind, and the freed length is 0.
    const TextGate gate{Kind(kind), limit, kind == int(Kind::Masked)};
    QCOMPARE(int(gate.dropAction(arriving, length, 0, Qt::MoveAction, Qt::DropActions(possible))), action);
}

// A whole date takes the box's whole text in the mask's shape; anything else is left to the
// mask, a place at a time.
void TestTextGate::wholeValue_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("whole");

    const QString shortYear = QStringLiteral("##/##/##"), longYear = QStringLiteral("####/##/##");
    QTest::newRow("as the mask") << shortYear << "05/09/02" << "05/09/02";
    // The short mask keeps a four-digit year's last two digits. Any digit kind, dashes, one-digit
    // parts or surrounding blanks all give 05/09/02.
    QTest::newRow("four-digit year in two places") << shortYear << "1405/09/02" << "05/09/02";
    QTest::newRow("persian digits, four-digit year") << shortYear << "۱۴۰۵/۰۹/۰۲" << "05/09/02";
    QTest::newRow("arabic-indic digits, dashes") << shortYear << "٠٥-٠٩-٠٢" << "05/09/02";
    QTest::newRow("one-digit month and day") << shortYear << "1405/9/2" << "05/09/02";
    QTest::newRow("spaces around") << shortYear << " 05/09/02 " << "05/09/02";
    QTest::newRow("four-digit year mask") << longYear << "۱۴۰۵/۰۹/۰۲" << "1405/09/02";
    // Two year digits cannot fill four places.
    QTest::newRow("two-digit year into four places: left to the mask") << longYear << "05/09/02" << "";
    // Bare digits count as a whole date when there are six or eight of them.
    QTest::newRow("six digits: a whole date") << shortYear << "050902" << "05/09/02";
    QTest::newRow("eight digits: a whole date") << shortYear << "14050902" << "05/09/02";
    // A leading right-to-left mark and blanks around the slashes are read past.
    QTest::newRow("RLM first, blanks around the slashes") << shortYear << "\u200F۱۴۰۵ / ۰۹ / ۲۴" << "05/09/24";
    // A date mask drops a following time, which a time mask takes alone. A date with no time gives
    // a time mask nothing.
    QTest::newRow("a time after it") << shortYear << "1405/09/02 10:30" << "05/09/02";
    // Part of a date, words before it, a three-digit year, a fourth group or an empty group is no
    // whole date, and 2026-12-16 gives nothing either.
    QTest::newRow("a part of a date") << shortYear << "09/02" << "";
    QTest::newRow("a date among words") << shortYear << "کریمی 1405/09/02" << "";
    QTest::newRow("three-digit year") << shortYear << "405/09/02" << "";
    QTest::newRow("four groups") << shortYear << "1405/09/02/01" << "";
    QTest::newRow("an empty group") << shortYear << "05//02" << "";
    QTest::newRow("a time: not a time's text") << "##:##" << "12.5" << "";
    QTest::newRow("a time: in the mask's shape") << "##:##" << "9:30" << "09:30";
    QTest::newRow("a time: persian digits") << "##:##" << "۰۹:۳۰" << "09:30";
    QTest::newRow("a time: after a date") << "##:##" << "1405/09/02 10:30" << "10:30";
    QTest::newRow("a time: a date alone is none") << "##:##" << "1405/09/02" << "";
    QTest::newRow("a gregorian date is no date") << shortYear << "2026-12-16" << "";
    QTest::newRow("the solar suffix after it") << shortYear << "۱۴۰۵/۰۹/۰۲ ه.ش" << "05/09/02";
    // A fixed mask digit must match: 1###/##/## takes 1405 and refuses 2405.
    QTest::newRow("fixed digits: a date that has them") << "1###/##/##" << "1405/09/02" << "1405/09/02";
    QTest::newRow("fixed digits: a date that has others") << "1###/##/##" << "2405/09/02" << "";
}

// A whole date the mask has no places for is taken by none; any other text is left to the mask.
void TestTextGate::takeIntoDateMask_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("taken");

    const QString shortYear = QStringLiteral("##/##/##"), longYear = QStringLiteral("####/##/##");
    // take returns digits in ASCII, not the reshaped whole value, so a fitting date comes back as
    // 1405/09/02 even under the short mask.
    QTest::newRow("two-digit year into four places") << longYear << "05/09/02" << "";
    // Text with more digits than a date's places, or a two-digit year for four places, is refused.
    // Part of a date or fewer digits pass through.
    QTest::newRow("three-digit day") << shortYear << "۱۴۰۵/۰۹/۱۲۳" << "";
    QTest::newRow("a fitting date") << shortYear << "۱۴۰۵/۰۹/۰۲" << "1405/09/02";
    QTest::newRow("a part of a date") << longYear << "09/02" << "09/02";
    QTest::newRow("six digits: a two-digit year with no places") << longYear << "050902" << "";
    QTest::newRow("fewer digits") << longYear << "0509" << "0509";
    QTest::newRow("a year and month for two-digit places") << shortYear << "1405/09" << "";
    QTest::newRow("a time mask: not a whole time") << "##:##" << "12:5" << "";
    QTest::newRow("a time mask: a date alone") << "##:##" << "1405/09/02" << "";
    // A time mask refuses a half time like 12:5 and a date, but passes bare digits.
    QTest::newRow("a time mask: digits from the caret") << "##:##" << "۰۹" << "09";
    QTest::newRow("a gregorian date") << longYear << "2027-09-22" << "";
}

void TestTextGate::takeIntoDateMask()
{
    QFETCH(QString, mask);
    QFETCH(QString, arriving);
    QFETCH(QString, taken);
    QCOMPARE((TextGate{Kind::Masked, 0, true, mask}.take(arriving, 8, 0)), taken);
}

void TestTextGate::wholeValue()
{
    QFETCH(QString, mask);
    QFETCH(QString, arriving);
    QFETCH(QString, whole);
    const TextGate gate{Kind::Masked, 0, true, mask};
    QCOMPARE(gate.wholeValue(arriving), whole);
    // A one-line box has no whole value, whatever the text.
    QCOMPARE((TextGate{Kind::OneLine, 0, true, {}}.wholeValue(arriving)), QString());
}

// One typed character (a key, an input method's commit of one), by the box's kind: what holds
// no value in a number, date or code (direction marks, the zero-width non-joiner of the
// Persian keyboard's Shift+Space) enters none; a name keeps its non-joiner. A typed thousands
// separator ("," U+066C U+060C) stays where it is typed: the box is read whole by its kind's
// reader, which joins the groups it parts (150,000 is 150000, as pasted) and reads "۷۲٬۵" as
// no number, as pasted.
void TestTextGate::typed_data()
{
    using platform::ValueKind;
    // A masked box gets ##/##/##, and typed() derives the digit flag from the value kind.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("entered");
    const int one = int(Kind::OneLine), masked = int(Kind::Masked);
    const int line = int(ValueKind::Line), number = int(ValueKind::Number), code = int(ValueKind::Code),
              date = int(ValueKind::Date), money = int(ValueKind::Money);
    // In codes, numbers, dates and amounts, zero-width characters and direction marks type as
    // nothing and Persian digits as ASCII. A name keeps its non-joiner.
    QTest::newRow("a persian digit in a code") << one << code << "۵" << "5";
    QTest::newRow("the non-joiner in a code") << one << code << "\u200C" << "";
    QTest::newRow("the non-joiner in a number") << one << number << "\u200C" << "";
    QTest::newRow("the non-joiner in a date") << masked << date << "\u200C" << "";
    QTest::newRow("a zero-width space in a code") << one << code << "\u200B" << "";
    QTest::newRow("RLM in a code") << one << code << "\u200F" << "";
    QTest::newRow("the non-joiner in a name") << one << line << "\u200C" << "\u200C";
    // The Persian decimal separator becomes a point. Thousands separators, Persian, Arabic or
    // ASCII, type as themselves, even in a code.
    QTest::newRow("the persian decimal point in a number") << one << number << "٫" << ".";
    QTest::newRow("the persian thousands separator in a number") << one << number << "٬" << "٬";
    QTest::newRow("the persian thousands separator in an amount") << one << money << "٬" << "٬";
    QTest::newRow("the arabic comma in an amount") << one << money << "،" << "،";
    QTest::newRow("a persian digit in an amount") << one << money << "۵" << "5";
    QTest::newRow("the persian decimal point in an amount") << one << money << "٫" << ".";
    QTest::newRow("the non-joiner in an amount") << one << money << "\u200C" << "";
    QTest::newRow("the persian thousands separator in a code") << one << code << "٬" << "٬";
    QTest::newRow("a comma in a number") << one << number << "," << ",";
    QTest::newRow("a tab in a line") << one << line << "\t" << "";
}

void TestTextGate::typed()
{
    QFETCH(int, kind);
    QFETCH(int, value);
    QFETCH(QString, key);
    QFETCH(QString, entered);
    const auto v = platform::ValueKind(value);
    // The digit flag is on for numeric kinds, codes and dates.
    const bool digits = platform::isNumeric(v) || v == platform::ValueKind::Code || v == platform::ValueKind::Date;
    const TextGate gate{Kind(kind), 0, digits, kind == int(Kind::Masked) ? QStringLiteral("##/##/##") : QString(), v};
    QCOMPARE(gate.typed(key), entered);
}

// A number or an amount typed key by key (each key through the gate, the box read whole by its
// kind's reader) and the same text pasted (the gate's take, read the same): one number, or
// none both ways.
void TestTextGate::typedAsPasted_data()
{
    using platform::ValueKind;
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("meant");  // empty: no number
    const int number = int(ValueKind::Number), money = int(ValueKind::Money);
    // Each content gives a count row and an amount row. A count reads past a word after the number
    // ("۱۵۰ ت" is 150), while an amount takes only the rial. Words of scale, blank-parted groups,
    // points, a trailing comma and separators that part no group read nothing.
    const struct {
        const char *name, *text, *count, *amount;
    } contents[] = {
        {"grouped by commas", "1,260,000", "1260000", "1260000"},
        {"grouped by the persian separator", "۱٬۲۶۰٬۰۰۰", "1260000", "1260000"},
        {"grouped by the arabic comma", "۱۵۰،۰۰۰", "150000", "150000"},
        {"the rial glued", "441,000ریال", "441000", "441000"},
        {"the rial after a blank", "441,000 ريال", "441000", "441000"},
        {"a million, the common spelling", "۲ ملیون", "", ""},
        {"a million and a half", "۱٫۵ ملیون", "", ""},
        {"a thousand", "۱۵۰ هزار", "", ""},
        {"tomans, short", "۱۵۰ ت", "150", ""},
        {"sessions", "۶ جلسه", "6", ""},
        {"a percent sign", "۹۰٪", "90", ""},
        {"groups parted by blanks", "1 260 000", "", ""},
        {"a trailing comma", "150,000,", "", ""},
        {"points between groups", "1.260.000", "", ""},
        {"the persian separator that groups nothing", "۷۲٬۵", "", ""},
        {"a comma that groups nothing", "72,5", "", ""},
        {"a fraction", "۷۲٫۵", "72.5", "72.5"},
    };
    for (const auto &c : contents) {
        QTest::newRow(qPrintable(QStringLiteral("count, %1").arg(QLatin1String(c.name))))
            << number << QString::fromUtf8(c.text) << QString::fromUtf8(c.count);
        QTest::newRow(qPrintable(QStringLiteral("amount, %1").arg(QLatin1String(c.name))))
            << money << QString::fromUtf8(c.text) << QString::fromUtf8(c.amount);
    }
}

void TestTextGate::typedAsPasted()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(QString, meant);
    const auto v = platform::ValueKind(value);
    const TextGate gate{Kind::OneLine, 0, true, {}, v};
    QString typed;
    for (QChar c : text)
        typed += gate.typed(QString(c), typed.isEmpty());
    const std::optional<double> typedValue = platform::readers::boxValue(typed, v);
    const QString pasted = gate.take(text, 0, 0);
    // An empty take is no value and is not read.
    const std::optional<double> pastedValue =
        pasted.isEmpty() ? std::nullopt : platform::readers::boxValue(pasted, v);
    QCOMPARE(typedValue.has_value(), !meant.isEmpty());
    QCOMPARE(pastedValue.has_value(), !meant.isEmpty());
    if (!meant.isEmpty()) {
        QCOMPARE(*typedValue, meant.toDouble());
        QCOMPARE(*pastedValue, meant.toDouble());
    }
}

// A direction mark typed where it would begin a line's value is refused: a name stored so is
// another to every find. Elsewhere a name keeps it; a number, code or date never takes one.
void TestTextGate::typedAtTheStart_data()
{
    using platform::ValueKind;
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<QString>("entered");
    const int one = int(Kind::OneLine), several = int(Kind::SeveralLine);
    const int line = int(ValueKind::Line), code = int(ValueKind::Code);
    // At the start of a one-line name, RLM, LRM and U+2067 RIGHT-TO-LEFT ISOLATE are refused. RLM
    // further in is kept, and the non-joiner, being no direction mark, is kept even first.
    QTest::newRow("RLM beginning a line") << one << line << "\u200F" << true << "";
    QTest::newRow("LRM beginning a line") << one << line << "\u200E" << true << "";
    QTest::newRow("an isolate beginning a line") << one << line << "\u2067" << true << "";
    QTest::newRow("RLM inside a line") << one << line << "\u200F" << false << "\u200F";
    QTest::newRow("a letter beginning a line") << one << line << "ح" << true << "ح";
    QTest::newRow("the non-joiner beginning a line: no mark") << one << line << "\u200C" << true << "\u200C";
    // A code drops a direction mark anywhere, while a several-line box keeps one even at its
    // start.
    QTest::newRow("RLM in a code, anywhere") << one << code << "\u200F" << false << "";
    QTest::newRow("RLM beginning several lines: left as typed") << several << line << "\u200F" << true
                                                                 << "\u200F";
}

void TestTextGate::typedAtTheStart()
{
    QFETCH(int, kind);
    QFETCH(int, value);
    QFETCH(QString, key);
    QFETCH(bool, atStart);
    QFETCH(QString, entered);
    const auto v = platform::ValueKind(value);
    // The digit flag is on for every kind but a name.
    const TextGate gate{Kind(kind), 0, v != platform::ValueKind::Line, {}, v};
    QCOMPARE(gate.typed(key, atStart), entered);
}

// What a number box takes of a text pasted or dropped: the number meant, or nothing (the box
// keeps what it had, a drop is refused).
void TestTextGate::numberBox_data()
{
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("taken");
    // Grouped numbers come back as plain ASCII digits, and a rial or sessions word after a blank,
    // plain or no-break, is read past. Thousands, millions, tomans and blank-parted groups give
    // nothing.
    QTest::newRow("grouped by commas") << "1,260,000" << "1260000";
    QTest::newRow("the rial after it") << "۱٬۲۶۰٬۰۰۰ ریال" << "1260000";
    QTest::newRow("sessions after a no-break blank") << "۶\u00A0جلسه" << "6";
    QTest::newRow("thousand tomans") << "۱۵۰ هزار تومان" << "";
    QTest::newRow("a million") << "۱٫۵ میلیون" << "";
    QTest::newRow("tomans") << "150,000 تومان" << "";
    QTest::newRow("a million, the common spelling") << "۲ ملیون" << "";
    QTest::newRow("grouped by the arabic comma") << "۱۵۰،۰۰۰" << "150000";
    QTest::newRow("groups parted by blanks") << "1 260 000" << "";
}

// An amount box takes a number with at most the rial after it.
void TestTextGate::moneyBox_data()
{
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("taken");
    // The rial may be glued on or follow a no-break blank. Any other word leaves nothing.
    QTest::newRow("the rial glued") << "441,000ریال" << "441000";
    QTest::newRow("the rial after a no-break blank") << "441,000\u00A0ریال" << "441000";
    QTest::newRow("tomans, short") << "۱۵۰ ت" << "";
    QTest::newRow("sessions") << "۶ جلسه" << "";
    QTest::newRow("a million, the common spelling") << "۲ ملیون" << "";
}

void TestTextGate::moneyBox()
{
    QFETCH(QString, arriving);
    QFETCH(QString, taken);
    const TextGate gate{Kind::OneLine, 0, true, {}, platform::ValueKind::Money};
    QCOMPARE(gate.take(arriving, 0, 0), taken);
    // The same text dropped, with Move proposed and Copy allowed too, is refused exactly when take
    // gives nothing.
    const Qt::DropAction action = gate.dropAction(arriving, 0, 0, Qt::MoveAction, Qt::CopyAction | Qt::MoveAction);
    QCOMPARE(action == Qt::IgnoreAction, taken.isEmpty());
}

void TestTextGate::numberBox()
{
    QFETCH(QString, arriving);
    QFETCH(QString, taken);
    const TextGate gate{Kind::OneLine, 0, true, {}, platform::ValueKind::Number};
    // Only refusal is pinned here: a taken drop may be Move or Copy.
    QCOMPARE(gate.take(arriving, 0, 0), taken);
    const Qt::DropAction action = gate.dropAction(arriving, 0, 0, Qt::MoveAction, Qt::CopyAction | Qt::MoveAction);
    if (taken.isEmpty())
        QCOMPARE(int(action), int(Qt::IgnoreAction));
    else
        QVERIFY(action != Qt::IgnoreAction);
}

// No application object is created, since the gate needs no widgets.
QTEST_APPLESS_MAIN(TestTextGate)
#include "test_text_gate.moc"
