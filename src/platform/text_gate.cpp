#include "platform/text_gate.h"

#include "platform/typing.h"

#include <QStringList>
#include <algorithm>
#include <optional>

namespace platform {

namespace {

// A text shaped as a whole date for a date mask (as many groups of digits, parted by one of
// "/-.", as the mask has): its value in the mask's shape, or an empty one when it does not fit
// the mask's places. No value for any other text, or for a mask that is not a date's.
std::optional<QString> wholeDate(const QString &mask, const QString &arriving)
{
    // Dates only: a time ("##:##") or a mask with fixed digits is left to the mask.
    if (mask.isEmpty()
        || std::any_of(mask.begin(), mask.end(), [](QChar c) { return c != u'#' && c != u'/'; }))
        return std::nullopt;
    const QString text = asciiDigits(arriving).trimmed();
    QStringList groups{QString()};
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            groups.last() += c;
        else if (QStringLiteral("/-.").contains(c) && !groups.last().isEmpty())
            groups.append(QString());
        else
            return std::nullopt;
    }
    const qsizetype groupCount = std::count(mask.begin(), mask.end(), u'/') + 1;
    if (groups.size() != groupCount || groupCount < 2)
        return std::nullopt;
    QString out;
    qsizetype g = 0;
    for (qsizetype i = 0; i < mask.size();) {
        if (mask[i] != u'#') {
            out += mask[i++];
            continue;
        }
        qsizetype places = 0;
        while (i + places < mask.size() && mask[i + places] == u'#')
            ++places;
        i += places;
        QString group = groups[g];
        if (places == 2 && group.size() == 4 && g == 0)
            group = group.right(2);
        else if (places == 2 && group.size() == 1)
            group.prepend(u'0');
        if (group.size() != places)
            return QString();  // a date, but not one for these places
        out += group;
        ++g;
    }
    return out;
}

} // namespace

QString TextGate::take(const QString &arriving, int length, int freed) const
{
    const QString text = digits ? asciiDigits(arriving) : arriving;
    if (kind == Kind::Masked) {
        // A whole date the mask has no places for is taken by none: Qt's mask would take it a
        // place at a time, a wrong date ("05/09/02" as "05__/09/02").
        if (const std::optional<QString> date = wholeDate(mask, text); date && date->isEmpty())
            return {};
        // Only digits find a place in a mask; a text without one is taken by none.
        const bool anyDigit = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
        return anyDigit ? text : QString();
    }
    const QString kept = fittingStart(text, length, freed, limit);
    if (kind == Kind::OneLine && kept.size() < text.size())
        return {};
    return kept;
}

QString TextGate::wholeValue(const QString &arriving) const
{
    return kind == Kind::Masked ? wholeDate(mask, arriving).value_or(QString()) : QString();
}

Qt::DropAction TextGate::dropAction(const QString &arriving, int length, int freed, Qt::DropAction proposed,
                                    Qt::DropActions possible) const
{
    const QString kept = take(arriving, length, freed);
    if (kept.isEmpty())
        return Qt::IgnoreAction;
    if (kind != Kind::Masked && kept.size() == arriving.size())
        return proposed;
    return (possible & Qt::CopyAction) ? Qt::CopyAction : Qt::IgnoreAction;
}

} // namespace platform
