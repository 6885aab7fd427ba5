#include "platform/text_gate.h"

#include "platform/typing.h"

#include <QStringList>
#include <algorithm>

namespace platform {

QString TextGate::take(const QString &arriving, int length, int freed) const
{
    const QString text = digits ? asciiDigits(arriving) : arriving;
    if (kind == Kind::Masked) {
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
    // Dates only: a time ("##:##") or a mask with fixed digits is left to the mask.
    if (kind != Kind::Masked || mask.isEmpty()
        || std::any_of(mask.begin(), mask.end(), [](QChar c) { return c != u'#' && c != u'/'; }))
        return {};
    const QString text = asciiDigits(arriving).trimmed();
    QStringList groups{QString()};
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            groups.last() += c;
        else if (QStringLiteral("/-.").contains(c) && !groups.last().isEmpty())
            groups.append(QString());
        else
            return {};
    }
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
        if (g >= groups.size())
            return {};
        QString group = groups[g];
        if (places == 2 && group.size() == 4 && g == 0)
            group = group.right(2);
        else if (places == 2 && group.size() == 1)
            group.prepend(u'0');
        if (group.size() != places)
            return {};
        out += group;
        ++g;
    }
    return g == groups.size() && g > 1 ? out : QString();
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
