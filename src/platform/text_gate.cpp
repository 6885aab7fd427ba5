#include "platform/text_gate.h"

#include <algorithm>

namespace platform {

namespace {

// What a mask, a date's or a time's, does with an arriving text.
std::optional<readers::DateArrival> maskArrival(const QString &mask, const QString &arriving)
{
    if (std::optional<readers::DateArrival> d = readers::date(mask, arriving))
        return d;
    return readers::time(mask, arriving);
}

} // namespace

QString TextGate::clean(const QString &arriving) const
{
    if (kind == Kind::SeveralLine)
        return digits ? asciiDigits(arriving) : arriving;
    if (kind == Kind::Masked) {
        if (const std::optional<readers::DateArrival> d = maskArrival(mask, arriving))
            switch (d->take) {
            case readers::DateArrival::Take::Whole:
                return readers::code(arriving);  // taken whole (wholeValue)
            case readers::DateArrival::Take::Places:
                return d->text;
            case readers::DateArrival::Take::Nothing:
                return {};
            }
        const QString text = readers::code(arriving);
        // Only digits find a place in a mask; a text without one is taken by none.
        const bool anyDigit = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
        return anyDigit ? text : QString();
    }
    switch (value) {
    case ValueKind::Number:
        return readers::number(arriving);
    case ValueKind::Money:
        return readers::money(arriving);
    case ValueKind::Code:
    case ValueKind::Date:
        return readers::code(arriving);
    case ValueKind::Line:
    case ValueKind::Lines:
        break;
    }
    const QString text = readers::line(arriving);
    return digits ? asciiDigits(text) : text;
}

QString TextGate::typed(const QString &text, bool atStart) const
{
    QString out;
    for (QChar c : text) {
        // A direction mark would begin the line's value: it orders nothing there, and a name
        // stored so is another to every find.
        if (atStart && out.isEmpty() && kind == Kind::OneLine && isDirectionMark(c))
            continue;
        if (kind != Kind::SeveralLine && (c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029)))
            continue;
        // Invisible characters (a direction mark, the zero-width non-joiner of the Persian
        // keyboard's Shift+Space) are no part of a number, date or code: stored, they would
        // make another code that looks the same.
        if (digits && (isDirectionMark(c) || c.category() == QChar::Other_Format))
            continue;
        // The Persian decimal point is the number's "."; a thousands separator (",", U+066C,
        // U+060C) stays where it is typed: the box is read whole by its kind's reader, which
        // joins groups of three and reads "۷۲٬۵" as no number, as the same text pasted.
        const bool number = kind == Kind::OneLine && isNumeric(value);
        out += (number && c == QChar(0x066B)) ? QChar(u'.') : c;
    }
    return digits ? asciiDigits(out) : out;
}

QString TextGate::take(const QString &arriving, int length, int freed) const
{
    const QString text = clean(arriving);
    if (kind == Kind::Masked)
        return text;
    const QString kept = fittingStart(text, length, freed, limit);
    if (kind == Kind::OneLine && kept.size() < text.size())
        return {};
    return kept;
}

QString TextGate::wholeValue(const QString &arriving) const
{
    if (kind != Kind::Masked)
        return {};
    const std::optional<readers::DateArrival> d = maskArrival(mask, arriving);
    return d && d->take == readers::DateArrival::Take::Whole ? d->text : QString();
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
