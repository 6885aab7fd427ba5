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

int limitedLength(const QString &text, ValueKind kind)
{
    if (!isNumeric(kind))
        return int(text.size());
    qsizetype end = text.size();
    if (kind == ValueKind::Money) {
        // The rial after the amount, whole or as far as it is typed, is no part of it.
        qsizetype lastDigit = end - 1;
        while (lastDigit >= 0 && digitValue(text[lastDigit].unicode()) < 0)
            --lastDigit;
        QString unit = text.mid(lastDigit + 1).trimmed();
        unit.replace(QChar(0x06CC), QChar(0x064A));
        if (lastDigit >= 0 && QStringLiteral("ريال").startsWith(unit))
            end = lastDigit + 1;
    }
    int length = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text[i];
        const bool separator = c == u',' || c == QChar(0x066C) || c == QChar(0x060C);
        if (!(separator && i > 0 && digitValue(text[i - 1].unicode()) >= 0))
            ++length;
    }
    return length;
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
        // A non-joiner between a value and its word parts them as a blank; inside a word or a
        // number it is spelling only, dropped as a key typed into such a box drops it.
        if (joiner && !out.isEmpty() && out.back() != u' ' && c != u' '
            && (digitValue(out.back().unicode()) >= 0) != (digitValue(c.unicode()) >= 0))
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

// Where a word glued to a text's last digit begins ("1405/09/02ه.ش": at "ه"); the text's end
// when none is.
qsizetype gluedWordStart(QStringView text)
{
    qsizetype last = text.size();
    while (last > 0 && !isAsciiDigit(text[last - 1]))
        --last;
    if (last == 0 || last == text.size() || !text[last].isLetter() || !isTrailingWord(text.mid(last)))
        return text.size();
    return last;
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
    // A word may also be glued to the date's last digits ("۱۴۰۵/۰۹/۰۲ه.ش", "…۰۲ش"). Words or a
    // time follow a whole date only: after fewer digits ("۱۵۰ هزار") they make no date.
    end = gluedWordStart(QStringView(all).left(end));
    if (end < all.size()) {
        const std::optional<DateArrival> before = date(mask, all.left(end));
        return before && before->take == Take::Whole ? before : DateArrival{};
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
        // The mask's own leading digits ("1###"), when the digits do not begin with them, go
        // before them, as the mask puts them.
        QString lead;
        for (qsizetype i = 0; i < mask.size() && mask[i].isDigit(); ++i)
            lead += mask[i];
        QString digits = groups.first().startsWith(lead) ? groups.first() : lead + groups.first();
        if (places.first() == 2 && digits.size() == total + 2) {
            if (!solarYear(digits.left(4)))
                return DateArrival{};
            digits = digits.mid(2);  // eight digits, a four-digit year in two places
        } else if (places.first() == 4 && digits.size() == total - 2) {
            return DateArrival{};  // six digits: a two-digit year the mask has no places for
        }
        if (digits.size() < total)
            return DateArrival{Take::Places, groups.first()};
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
        if (!(w == 0 ? isDateWord(words[w].left(gluedWordStart(words[w]))) : isTrailingWord(words[w])))
            return DateArrival{};
    return DateArrival{Take::Whole, hm->first.rightJustified(2, u'0') + u':' + hm->second};
}

namespace {

using Take = DateArrival::Take;

// The keys as the readers see their characters: digits ASCII, every blank one " ", invisible
// characters gone, blanks before the first key left out, and those after the last (what they
// part is still to come).
QString keyText(const QString &keys)
{
    QString t;
    for (QChar c : asciiDigits(keys)) {
        if (isFormatting(c))
            continue;
        if (c.isSpace())
            c = u' ';
        if (!t.isEmpty() || c != u' ')
            t += c;
    }
    while (t.endsWith(u' '))
        t.chop(1);
    return t;
}

bool isSolarYear(QStringView year)
{
    const int y = year.toInt();
    return year.size() == 4 && y >= 1300 && y <= 1499;
}

// The places typed date keys fill so far (typedKeys' `shown`) in a date mask of `places`.
DateArrival dateSoFar(const QString &mask, const QList<qsizetype> &places, const QString &t)
{
    const qsizetype total = std::accumulate(places.begin(), places.end(), qsizetype(0));
    // The mask's own leading digits ("1###"): typed or not, they are the date's.
    QString lead;
    for (QChar c : mask) {
        if (!c.isDigit())
            break;
        lead += c;
    }
    auto complete = [&mask](const QString &out) {
        for (qsizetype i = 0; i < mask.size(); ++i)
            if (mask[i].isDigit() && out[i] != mask[i])
                return DateArrival{};
        return DateArrival{Take::Whole, out};
    };

    // Groups of digits parted by blanks with at most one of "/-." among them, then what may
    // follow a whole date: a blank and words or a time, or a word glued to its last digits.
    QStringList groups{QString()};
    bool parted = false;  // a separator ended the last group
    bool followed = false;
    for (qsizetype i = 0; i < t.size() && !followed;) {
        const QChar c = t[i];
        if (isAsciiDigit(c)) {
            if (parted)
                groups.append(QString());
            parted = false;
            groups.last() += c;
            ++i;
            continue;
        }
        const bool last = groups.size() == places.size() && !groups.last().isEmpty();
        if (c == u' ' || c == u'/' || c == u'-' || c == u'.') {
            qsizetype j = i;
            int marks = 0;
            while (j < t.size() && (t[j] == u' ' || t[j] == u'/' || t[j] == u'-' || t[j] == u'.'))
                marks += t[j++] == u' ' ? 0 : 1;
            if (groups.last().isEmpty() || marks > 1 || (last && marks > 0))
                return {};
            if (last) {
                followed = true;  // a blank after the date's last group: its words or time
                break;
            }
            parted = true;
            i = j;
            continue;
        }
        if (!last || !c.isLetter())
            return {};
        followed = true;  // a word glued to the whole date
    }
    if (groups.size() == 1 && !parted && !followed) {
        // Digits alone: a four-digit year's first, or the places one by one.
        QString d = groups.first();
        if (!d.startsWith(lead))
            d.prepend(lead);
        if (places.first() == 2 && d.size() >= 4 && isSolarYear(QStringView(d).left(4)))
            d = d.mid(2);
        if (d.size() > total)
            return {};
        if (d.size() < total)
            return {Take::Places, d};
        if (places.first() == 4 && !isSolarYear(QStringView(d).left(4)))
            return {};
        QString out;
        for (qsizetype p = 0, at = 0; p < places.size(); at += places[p++])
            out += (p ? QStringLiteral("/") : QString()) + d.mid(at, places[p]);
        return complete(out);
    }
    if (groups.size() > places.size())
        return {};
    QString out;
    bool whole = groups.size() == places.size();
    for (qsizetype g = 0; g < groups.size(); ++g) {
        QString group = groups[g];
        if (g == 0 && !group.startsWith(lead))
            group.prepend(lead);
        const bool closed = g + 1 < groups.size() || parted || followed;
        if (closed) {
            if (g == 0 && group.size() == 4) {
                if (!isSolarYear(group))
                    return {};
                if (places[g] == 2)
                    group = group.right(2);
            } else if (places[g] == 2 && group.size() == 1) {
                group.prepend(u'0');
            }
            if (group.size() != places[g])
                return {};
        } else if (group.size() > places[g]) {
            return {};
        } else if (group.size() < places[g]) {
            whole = false;
        }
        out += (g ? QStringLiteral("/") : QString()) + group;
    }
    if (parted)
        out += u'/';
    return whole ? complete(out) : DateArrival{Take::Places, out};
}

// The places typed time keys fill so far: digits alone place by place, or hours, ":" and
// minutes; after a date (copied with its time), the time after its last blank.
DateArrival timeSoFar(QString t)
{
    if (t.contains(u'/') || t.contains(u'-') || t.contains(u' ')) {
        const qsizetype blank = t.lastIndexOf(u' ');
        if (blank < 0)
            return {Take::Places, QString()};  // a date: its time is still to come
        const QStringView date = QStringView(t).left(t.indexOf(u' '));
        if (!date.contains(u'/') && !date.contains(u'-') && !date.contains(u'.'))
            return {};  // words or numbers, no date before a time
        t = t.mid(blank + 1);
    }
    if (std::all_of(t.begin(), t.end(), isAsciiDigit))
        return t.size() <= 4 ? DateArrival{Take::Places, t} : DateArrival{};
    const QList<QStringView> parts = QStringView(t).split(u':');
    if (parts.size() > 3 || parts[0].isEmpty() || parts[0].size() > 2)
        return {};
    for (const QStringView part : parts)
        if (part.size() > 2 || !std::all_of(part.begin(), part.end(), isAsciiDigit))
            return {};
    const QString hours = parts[0].toString().rightJustified(2, u'0');
    if (parts[1].size() < 2 && parts.size() > 2)
        return {};
    const QString out = hours + u':' + parts[1].toString();
    return {parts[1].size() == 2 ? Take::Whole : Take::Places, out};
}

} // namespace

std::optional<TypedKeys> typedKeys(const QString &mask, const QString &keys, bool fromFirstPlace)
{
    std::optional<DateArrival> pasted = date(mask, keys);
    if (!pasted)
        pasted = time(mask, keys);
    if (!pasted)
        return std::nullopt;
    const QString t = keyText(keys);
    DateArrival shown;
    if (t.isEmpty()) {
        shown = {Take::Places, QString()};
    } else if (!fromFirstPlace) {
        // From a later place each key takes its place, as the mask takes it.
        const bool fits = std::all_of(t.begin(), t.end(), [&mask](QChar c) {
            return isAsciiDigit(c) || (c != u'#' && !c.isDigit() && mask.contains(c));
        });
        shown = fits ? DateArrival{Take::Places, t} : DateArrival{};
    } else if (mask.contains(u':')) {
        shown = timeSoFar(t);
    } else {
        QList<qsizetype> places;
        for (const QString &part : mask.split(u'/'))
            places.append(part.size());
        shown = dateSoFar(mask, places, t);
    }
    return TypedKeys{shown, pasted->take == Take::Whole ? *pasted : shown};
}

} // namespace readers

} // namespace platform
