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

QString withoutFormatting(QString text)
{
    text.removeIf(isFormatting);
    return text;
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
        if (!first.trimmed().isEmpty())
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
    return out;
}

QString code(const QString &text)
{
    const QString t = asciiDigits(withoutFormatting(line(text))).trimmed();
    // Digits with a word after them ("5551002 ش"): the word is no part of the code.
    static const QRegularExpression digitsThenWord(QStringLiteral("^(\\d+)\\s+[^\\d]+$"));
    const QRegularExpressionMatch m = digitsThenWord.match(t);
    return m.hasMatch() ? m.captured(1) : t;
}

QString number(const QString &text)
{
    QString t = code(text);
    t.replace(QChar(0x066B), u'.');
    static const QRegularExpression shape(QStringLiteral(
        "^([+-]?)(\\d{1,3}(?:[,\\x{066C}]\\d{3})+|\\d*)(\\.\\d*)?(?:\\s+[^\\d.,\\x{066C}:/]*)?$"));
    const QRegularExpressionMatch m = shape.match(t);
    if (!m.hasMatch())
        return {};
    QString whole = m.captured(2);
    whole.remove(u',');
    whole.remove(QChar(0x066C));
    const QString fraction = m.captured(3);
    if (whole.isEmpty() && fraction.size() < 2)
        return {};  // no digit
    return m.captured(1) + whole + fraction;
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

std::optional<DateArrival> date(const QString &mask, const QString &arriving)
{
    // Dates only: a time ("##:##") is left to the mask. A fixed digit ("1###/##/##") is a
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

    // What follows a date (a time, a word such as "ش") is not part of it.
    QString text = asciiDigits(withoutFormatting(line(arriving))).trimmed();
    static const QRegularExpression after(QStringLiteral("\\s+(?:\\d{1,2}:\\d{2}(?::\\d{2})?|[^\\d\\s/.:-]+)$"));
    for (QString shorter = text; (shorter = QString(text).remove(after)) != text;)
        text = shorter.trimmed();

    // Groups of digits, parted by blanks with at most one of "/-." among them.
    QStringList groups{QString()};
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            groups.last() += c;
            ++i;
            continue;
        }
        int marks = 0;
        while (i < text.size() && (text[i].isSpace() || QStringLiteral("/-.").contains(text[i]))) {
            marks += text[i].isSpace() ? 0 : 1;
            ++i;
        }
        if (marks > 1 || groups.last().isEmpty() || i == text.size() || !(text[i] >= u'0' && text[i] <= u'9'))
            return DateArrival{};  // words among digits, an empty group: not a date
        groups.append(QString());
    }
    if (groups.last().isEmpty())
        return DateArrival{};

    if (groups.size() == 1) {
        QString digits = groups.first();
        if (places.first() == 2 && digits.size() == total + 2)
            digits = digits.mid(2);  // eight digits, a four-digit year in two places
        else if (places.first() == 4 && digits.size() == total - 2)
            return DateArrival{};  // six digits: a two-digit year the mask has no places for
        if (digits.size() < total && digits.size() == groups.first().size())
            return DateArrival{Take::Places, digits};
        if (digits.size() != total)
            return DateArrival{};
        groups.clear();
        for (qsizetype p : places) {
            groups.append(digits.left(p));
            digits = digits.mid(p);
        }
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

} // namespace readers

} // namespace platform
