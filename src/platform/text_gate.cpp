#include "platform/text_gate.h"

#include "platform/typing.h"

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
