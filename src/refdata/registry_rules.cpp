/*
 * Converts between what the physicians and patients windows' boxes hold and the stored field
 * values, with no state shared between the functions beyond two compiled patterns. Dates move
 * between the slashed form a masked box shows and the compact or as-stored form, blanks map to
 * fixed stored values, and typed numbers are cut down to what their fields take.
 */
#include "registry_rules.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "codes.h"
#include "common/text_services.h"

namespace registry {

QString validityMask() { return QStringLiteral("####/##/##"); }
QString birthDateMask() { return QStringLiteral("##/##/##"); }

QString validityForStorage(const QString& boxText)
{
    // Only a ten-character text with "/" at positions 4 and 7 is taken apart, so "1234/56/78" is
    // stored as "12345678"; any other text passes through unchanged.
    if (boxText.size() == 10 && boxText[4] == QLatin1Char('/') && boxText[7] == QLatin1Char('/'))
        return boxText.mid(0, 4) + boxText.mid(5, 2) + boxText.mid(8, 2);
    return boxText;
}

DateShown validityForDisplay(const QVariant& stored)
{
    const QString v = stored.isNull() ? QString() : stored.toString();
    if (v.trimmed().isEmpty())
        return {QString(), true};
    // A stored value that already holds a slash is shown unmasked, so a later validityForStorage
    // leaves it as it was.
    if (v.contains(QLatin1Char('/')))
        return {v, false};
    // Reads the value as eight characters: "12345678" shows as "1234/56/78"; a shorter value gives
    // short or empty pieces, since mid past the end yields empty text.
    return {v.mid(0, 4) + QLatin1Char('/') + v.mid(4, 2) + QLatin1Char('/') + v.mid(6, 2), true};
}

DateShown birthDateForDisplay(const QVariant& stored)
{
    const QString v = stored.isNull() ? QString() : stored.toString();
    if (v.trimmed().isEmpty())
        return {QString(), true};
    // Underscores and blanks stand in for digits, so a partly filled masked value still fits and
    // stays masked.
    static const QRegularExpression fits(QStringLiteral("^[0-9_ ]{2}/[0-9_ ]{2}/[0-9_ ]{2}$"));
    return {v, fits.match(v).hasMatch()};
}

QString contactForStorage(const QString& typed)
{
    return typed.trimmed().isEmpty() ? QStringLiteral("-") : typed;
}

int measureForStorage(const QString& typed)
{
    if (typed.trimmed().isEmpty())
        return 0;
    // The whole part is taken toward zero, so a typed 12.9 gives 12 and -3.7 gives -3; a value
    // beyond the 16-bit range is clamped, so 40000 gives 32767.
    const double n = std::trunc(clinic::typedNumber(typed));
    if (!std::isfinite(n))
        return 0;
    return static_cast<int>(std::clamp(n, -32768.0, 32767.0));
}

std::optional<int> patientBookletKindForStorage(const QString& word)
{
    // Codes 1 to 7 and 9 are kept; 8 or any other code leaves the field unchanged.
    const int code = codes::bookletKindCode(word);
    if (code >= 1 && code <= 7)
        return code;
    if (code == 9)
        return 9;
    return std::nullopt;
}

QVariant specialtyCodeForStorage(const QString& typed)
{
    // The text must begin, after blanks and an optional sign, with a digit or with a point and a
    // digit; otherwise an empty QVariant is returned.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d|\\.\\d)"));
    if (!number.match(typed).hasMatch())
        return QVariant();
    const double n = LeadingNumber(typed);
    // A whole number below 9e15 in size is stored as a 64-bit integer so it reads back without
    // ".0"; fractions and larger values stay double.
    if (n == std::trunc(n) && std::fabs(n) < 9.0e15)
        return QVariant(static_cast<qint64>(n));
    return QVariant(n);
}

QString fieldText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return NumberText(value.toDouble());
    default:
        return value.toString();
    }
}

}  // namespace registry
