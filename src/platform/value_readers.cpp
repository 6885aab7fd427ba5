#include "platform/value_readers.h"

#include <QComboBox>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <numeric>

namespace platform {

namespace {

struct KindName {
    ValueKind kind;
    const char *name;
};
constexpr KindName kKindNames[] = {{ValueKind::Line, "line"},
                                   {ValueKind::Lines, "lines"},
                                   {ValueKind::Number, "number"},
                                   {ValueKind::Money, "money"},
                                   {ValueKind::Code, "code"},
                                   {ValueKind::Date, "date"}};

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar(0x2028)
           || c == QChar(0x2029);
}

// Invisible characters that only order or join text: none is part of a number, date or code.
bool isFormatting(QChar c)
{
    return isDirectionMark(c) || c.category() == QChar::Other_Format;
}

} // namespace

ValueKind valueKindOf(const QWidget *box)
{
    for (const QWidget *w = box; w; w = qobject_cast<const QComboBox *>(w->parentWidget()) ? w->parentWidget() : nullptr) {
        const QString name = w->property(kValueKindProperty).toString();
        for (const KindName &k : kKindNames)
            if (name == QLatin1String(k.name))
                return k.kind;
    }
    return ValueKind::Line;
}

void setValueKind(QWidget *box, ValueKind kind)
{
    for (const KindName &k : kKindNames)
        if (k.kind == kind)
            box->setProperty(kValueKindProperty, QString::fromLatin1(k.name));
}

bool isNumeric(ValueKind kind)
{
    return kind == ValueKind::Number || kind == ValueKind::Money;
}

int digitValue(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    if (c >= 0x06F0 && c <= 0x06F9)
        return int(c - 0x06F0);
    if (c >= 0x0660 && c <= 0x0669)
        return int(c - 0x0660);
    return -1;
}

QString asciiDigits(QString text)
{
    for (QChar &c : text) {
        const int d = c.unicode() >= 0x80 ? digitValue(c.unicode()) : -1;
        if (d >= 0)
            c = QChar(u'0' + d);
    }
    return text;
}

bool isDirectionMark(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

bool withinLimit(int before, int after, int limit)
{
    return limit <= 0 || after <= std::max(limit, before);
}

QString fittingStart(const QString &arriving, int length, int freed, int limit)
{
    const int rest = length - freed;
    if (withinLimit(length, rest + int(arriving.size()), limit))
        return arriving;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, arriving);
    qsizetype kept = 0;
    for (qsizetype next = characters.toNextBoundary(); next > 0 && withinLimit(length, rest + int(next), limit);
         next = characters.toNextBoundary())
        kept = next;
    return arriving.left(kept);
}

namespace readers {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A line that holds something besides blanks, direction marks and other invisible characters
// (a joiner, a byte-order mark): a line of only those is an empty line.
bool holdsValue(const QString &line)
{
    return std::any_of(line.begin(), line.end(), [](QChar c) { return !c.isSpace() && !isFormatting(c); });
}

// The text a number, code or date is read from: its first line, digits ASCII, every blank
// (a no-break or thin blank too) one " ", direction marks and other invisible characters
// gone; a non-joiner between a value and its word parts them as a blank does (between two
// digits it joins nothing and goes).
QString valueText(const QString &text)
{
    const QString l = line(text);
    QString out;
    out.reserve(l.size());
    bool joiner = false;
    for (QChar c : l) {
        if (c == QChar(0x200C)) {
            joiner = true;
            continue;
        }
        if (isFormatting(c))
            continue;
        if (c.isSpace())
            c = u' ';
        if (joiner && !out.isEmpty() && out.back() != u' ' && c != u' '
            && !(digitValue(out.back().unicode()) >= 0 && digitValue(c.unicode()) >= 0))
            out += u' ';
        joiner = false;
        out += c;
    }
    return asciiDigits(out).trimmed();
}

// Words that change an amount's size: a thousand, a million, a milliard, the toman (ten
// rials). A number followed by one of them is another number than its digits.
bool scalesAmount(QStringView words)
{
    static const QString scales[] = {QStringLiteral("هزار"),   QStringLiteral("ميليون"), QStringLiteral("مليون"),
                                     QStringLiteral("ميليارد"), QStringLiteral("مليارد"), QStringLiteral("تومان"),
                                     QStringLiteral("تومن")};
    for (qsizetype i = 0; i < words.size();) {
        while (i < words.size() && !words[i].isLetter())
            ++i;
        const qsizetype start = i;
        while (i < words.size() && !words[i].isSpace())
            ++i;
        QString word = words.mid(start, i - start).toString();
        word.replace(QChar(0x06CC), QChar(0x064A)).replace(QChar(0x0649), QChar(0x064A)).remove(QChar(0x0640));
        for (const QString &scale : scales)
            if (word.startsWith(scale))
                return true;
    }
    return false;
}

// Digits at `i` of `t`, in groups of three parted by ",", U+066C or U+060C when it has such groups:
// the digits, and `i` moved past them; the text's whole as a number fails (nullopt) when a
// separator parts no group of three.
std::optional<QString> groupedDigits(const QString &t, qsizetype &i)
{
    auto run = [&t](qsizetype from) {
        qsizetype j = from;
        while (j < t.size() && isAsciiDigit(t[j]))
            ++j;
        return j;
    };
    auto separator = [](QChar c) { return c == u',' || c == QChar(0x066C) || c == QChar(0x060C); };
    qsizetype end = run(i);
    QString digits = t.mid(i, end - i);
    if (end == t.size() || !separator(t[end])) {
        i = end;
        return digits;
    }
    if (digits.isEmpty() || digits.size() > 3)
        return std::nullopt;
    while (end < t.size() && separator(t[end])) {
        const qsizetype next = run(end + 1);
        if (next - (end + 1) != 3)
            return std::nullopt;
        digits += t.mid(end + 1, 3);
        end = next;
    }
    i = end;
    return digits;
}

} // namespace

QString line(const QString &text)
{
    // The first line that holds anything: a cell copied with the line before it is still one.
    QString first;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype start = i;
        while (i < text.size() && !isLineEnd(text[i]))
            ++i;
        first = text.mid(start, i - start);
        if (holdsValue(first))
            break;
        while (i < text.size() && isLineEnd(text[i]))
            ++i;
    }
    QString out;
    out.reserve(first.size());
    for (QChar c : first) {
        if (c == u'\t')
            out += u' ';
        else if (c.category() != QChar::Other_Control)
            out += c;
    }
    // Direction marks at either end (among the blanks there) order nothing of the value;
    // kept, a name would be another to every find. Inside a value they stay.
    qsizetype from = 0, to = out.size();
    auto edge = [](QChar c) { return c.isSpace() || isDirectionMark(c); };
    while (from < to && edge(out[from]))
        ++from;
    while (to > from && edge(out[to - 1]))
        --to;
    if (from == 0 && to == out.size())
        return out;
    QString head = out.left(from), tail = out.mid(to);
    head.removeIf(isDirectionMark);
    tail.removeIf(isDirectionMark);
    return head + out.mid(from, to - from) + tail;
}

QString code(const QString &text)
{
    const QString t = valueText(text);
    // Digits with a word after them ("5551002 ش"): the word is no part of the code.
    qsizetype i = 0;
    while (i < t.size() && isAsciiDigit(t[i]))
        ++i;
    if (i == 0 || i == t.size() || t[i] != u' ')
        return t;
    if (std::any_of(t.begin() + i, t.end(), isAsciiDigit))
        return t;
    return t.left(i);
}

namespace {

// A number at the start of a value text, and what follows it.
struct LeadingAmount {
    QString digits;  // sign, digits, fraction: empty when no number starts the text
    QString rest;    // what follows it, from the first character after the digits
};

LeadingAmount leadingAmount(const QString &text)
{
    QString t = valueText(text);
    t.replace(QChar(0x066B), u'.');
    qsizetype i = 0;
    QString sign;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        sign = t[i++];
    const std::optional<QString> whole = groupedDigits(t, i);
    if (!whole)
        return {};
    QString fraction;
    if (i < t.size() && t[i] == u'.') {
        const qsizetype start = i++;
        while (i < t.size() && isAsciiDigit(t[i]))
            ++i;
        fraction = t.mid(start, i - start);
    }
    if (whole->isEmpty() && fraction.size() < 2)
        return {};  // no digit
    return {sign + *whole + fraction, t.mid(i)};
}

// The rial, in either yeh, and nothing else.
bool isRial(const QString &rest)
{
    QString word = rest.trimmed();
    word.replace(QChar(0x06CC), QChar(0x064A));
    return word.isEmpty() || word == QStringLiteral("ريال");
}

// A word or sign after a number that only names what it counts ("جلسه", "kg", "٪", "ريال"):
// after a blank or glued to it; no digit nor any of a number's, date's or time's separators in
// it, no word that scales it.
bool isUnitAfter(const QString &rest)
{
    if (rest.isEmpty())
        return true;
    const QChar first = rest.front();
    if (first != u' ' && !first.isLetter() && first != u'%' && first != QChar(0x066A))
        return false;
    static const QString notInWords = QStringLiteral("0123456789.,:/\u066C\u060C");
    return std::none_of(rest.begin(), rest.end(), [](QChar c) { return notInWords.contains(c); })
           && !scalesAmount(rest);
}

} // namespace

QString number(const QString &text)
{
    const LeadingAmount read = leadingAmount(text);
    return !read.digits.isEmpty() && isUnitAfter(read.rest) ? read.digits : QString();
}

QString money(const QString &text)
{
    const LeadingAmount read = leadingAmount(text);
    return !read.digits.isEmpty() && isRial(read.rest) ? read.digits : QString();
}

std::optional<double> boxValue(const QString &text, ValueKind kind)
{
    const QString read = kind == ValueKind::Money ? money(text) : number(text);
    if (read.isEmpty())
        return std::nullopt;
    return numberValue(read);
}

double boxNumber(const QString &text, ValueKind kind)
{
    return boxValue(text, kind).value_or(0);
}

double numberValue(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i].isSpace() || isFormatting(text[i])))
        ++i;
    QString number;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        number += text[i++];
    bool anyDigit = false;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        const int d = digitValue(c.unicode());
        if (d >= 0) {
            number += QChar(u'0' + d);
            anyDigit = true;
        } else if ((c == u'.' || c == QChar(0x066B)) && !point) {
            number += u'.';
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return 0;
    if (number.endsWith(u'.'))
        number.chop(1);
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    return ok ? value : 0;
}

namespace {

// "1405/09/02" and the like: three groups of digits parted by one of "/-.".
bool isDateWord(QStringView word)
{
    int groups = 1;
    QChar separator;
    bool digit = false;
    for (QChar c : word) {
        if (isAsciiDigit(c)) {
            digit = true;
            continue;
        }
        if (!digit || (c != u'/' && c != u'-' && c != u'.') || (!separator.isNull() && c != separator))
            return false;
        separator = c;
        digit = false;
        ++groups;
    }
    return digit && groups == 3;
}

// "10:30" or "10:30:15": its hours and minutes, else nothing.
std::optional<std::pair<QString, QString>> timeWord(QStringView word)
{
    const QList<QStringView> parts = word.split(u':');
    if (parts.size() < 2 || parts.size() > 3 || parts[0].isEmpty() || parts[0].size() > 2)
        return std::nullopt;
    for (qsizetype p = 0; p < parts.size(); ++p)
        if ((p > 0 && parts[p].size() != 2) || !std::all_of(parts[p].begin(), parts[p].end(), isAsciiDigit))
            return std::nullopt;
    return std::pair{parts[0].toString(), parts[1].toString()};
}

// A word that may follow a date: no digit, none of a date's or a time's separators, a point
// only among letters ("ش", "ه.ش", "هـ.ش").
bool isTrailingWord(QStringView word)
{
    bool letter = false, point = false;
    for (QChar c : word) {
        if (isAsciiDigit(c) || c == u'/' || c == u':' || c == u'-')
            return false;
        letter = letter || c.isLetter();
        point = point || c == u'.';
    }
    return !word.isEmpty() && (!point || letter);
}

} // namespace

std::optional<DateArrival> date(const QString &mask, const QString &arriving)
{
    // Dates only: a time ("##:##") has its own reader. A fixed digit ("1###/##/##") is a
    // place the date must fill with that digit.
    if (mask.isEmpty()
        || std::any_of(mask.begin(), mask.end(), [](QChar c) { return c != u'#' && c != u'/' && !c.isDigit(); }))
        return std::nullopt;
    QList<qsizetype> places;
    for (const QString &part : mask.split(u'/'))
        places.append(part.size());
    const qsizetype total = std::accumulate(places.begin(), places.end(), qsizetype(0));
    const qsizetype widest = *std::max_element(places.begin(), places.end());
    using Take = DateArrival::Take;

    // What follows a date (a time, a word such as "ش" or "ه.ش") is not part of it: the words
    // after the last blank, one by one from the end, once each.
    const QString all = valueText(arriving);
    qsizetype end = all.size();
    for (qsizetype blank = all.lastIndexOf(u' '); blank > 0; blank = all.lastIndexOf(u' ', end - 1)) {
        const QStringView word = QStringView(all).mid(blank + 1, end - blank - 1);
        if (!timeWord(word) && !isTrailingWord(word))
            break;
        end = blank;
        while (end > 0 && all[end - 1] == u' ')
            --end;
        if (end == 0)
            break;
    }
    const QString text = all.left(end);

    // Groups of digits, parted by blanks with at most one of "/-." among them.
    QStringList groups{QString()};
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (isAsciiDigit(c)) {
            groups.last() += c;
            ++i;
            continue;
        }
        int marks = 0;
        while (i < text.size() && (text[i] == u' ' || QStringLiteral("/-.").contains(text[i]))) {
            marks += text[i] == u' ' ? 0 : 1;
            ++i;
        }
        if (marks > 1 || groups.last().isEmpty() || i == text.size() || !isAsciiDigit(text[i]))
            return DateArrival{};  // words among digits, an empty group: not a date
        groups.append(QString());
    }
    if (groups.last().isEmpty())
        return DateArrival{};

    // A four-digit year is a solar one, 1300 to 1499; any other is not this calendar's
    // ("2026-12-16" copied from a spreadsheet).
    auto solarYear = [](const QString &year) {
        const int y = year.toInt();
        return y >= 1300 && y <= 1499;
    };
    if (groups.size() == 1) {
        QString digits = groups.first();
        if (places.first() == 2 && digits.size() == total + 2) {
            if (!solarYear(digits.left(4)))
                return DateArrival{};
            digits = digits.mid(2);  // eight digits, a four-digit year in two places
        } else if (places.first() == 4 && digits.size() == total - 2) {
            return DateArrival{};  // six digits: a two-digit year the mask has no places for
        }
        if (digits.size() < total && digits.size() == groups.first().size())
            return DateArrival{Take::Places, digits};
        if (digits.size() != total || (places.first() == 4 && !solarYear(digits.left(4))))
            return DateArrival{};
        groups.clear();
        for (qsizetype p : places) {
            groups.append(digits.left(p));
            digits = digits.mid(p);
        }
    } else if (groups.first().size() == 4 && !solarYear(groups.first())) {
        return DateArrival{};
    }
    if (groups.size() < places.size()) {
        if (std::any_of(groups.begin(), groups.end(), [&](const QString &g) { return g.size() > widest; }))
            return DateArrival{};
        return DateArrival{Take::Places, groups.join(u'/')};
    }
    if (groups.size() > places.size())
        return DateArrival{};
    QString out;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        QString group = groups[g];
        if (places[g] == 2 && group.size() == 4 && g == 0)
            group = group.right(2);
        else if (places[g] == 2 && group.size() == 1)
            group.prepend(u'0');
        if (group.size() != places[g])
            return DateArrival{};  // a date, but not one for these places
        out += (g ? QStringLiteral("/") : QString()) + group;
    }
    for (qsizetype i = 0; i < mask.size(); ++i)
        if (mask[i].isDigit() && out[i] != mask[i])
            return DateArrival{};  // not the digit the mask holds there
    return DateArrival{Take::Whole, out};
}

std::optional<DateArrival> time(const QString &mask, const QString &arriving)
{
    if (mask != QLatin1String("##:##"))
        return std::nullopt;
    using Take = DateArrival::Take;
    const QString text = valueText(arriving);
    if (!text.isEmpty() && std::all_of(text.begin(), text.end(), isAsciiDigit)) {
        if (text.size() <= 4)
            return DateArrival{Take::Places, text};  // as typed, a place at a time
        return DateArrival{};
    }
    // A time, alone or after a date (and the date's word): "9:30", "1405/09/02 10:30".
    const QList<QStringView> words = QStringView(text).split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return DateArrival{};
    const auto hm = timeWord(words.last());
    if (!hm)
        return DateArrival{};
    for (qsizetype w = 0; w + 1 < words.size(); ++w)
        if (!(w == 0 ? isDateWord(words[w]) : isTrailingWord(words[w])))
            return DateArrival{};
    return DateArrival{Take::Whole, hm->first.rightJustified(2, u'0') + u':' + hm->second};
}

} // namespace readers

} // namespace platform
