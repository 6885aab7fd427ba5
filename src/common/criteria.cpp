#include "criteria.h"

#include "text_services.h"

namespace clinic {

Criteria Criteria::text(const QString& field, const QString& value)
{
    // Both sides as a title compares: the field in SQL (the expression the text-key indexes
    // are built on), the value here.
    return {titleKeySql(field) + QStringLiteral(" = ? COLLATE NOCASE"), {titleKey(value)}};
}

Criteria Criteria::number(const QString& field, const QString& typed)
{
    return number(field, LeadingNumber(asciiDigits(typed.trimmed())));
}

Criteria Criteria::number(const QString& field, double value)
{
    // Whole numbers are bound as integers so they also match text columns holding "10".
    const bool whole = value == static_cast<double>(static_cast<qint64>(value));
    return {QStringLiteral("%1 = ?").arg(field),
            {whole ? QVariant(static_cast<qint64>(value)) : QVariant(value)}};
}

Criteria Criteria::equals(const QString& field, const QVariant& value)
{
    return {QStringLiteral("%1 = ?").arg(field), {value}};
}

Criteria Criteria::raw(const QString& sql, const QVariantList& params) { return {sql, params}; }

Criteria Criteria::operator&&(const Criteria& other) const
{
    if (isEmpty())
        return other;
    if (other.isEmpty())
        return *this;
    return {QStringLiteral("(%1) AND (%2)").arg(sql, other.sql), params + other.params};
}

}  // namespace clinic
