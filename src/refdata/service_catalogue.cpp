/*
 * Implements the catalogue rules: Persian collation of titles, the range of main keys, reading the
 * K count, and checking a service's four fields against their column sizes.
 */
#include "service_catalogue.h"

#include <QCollator>
#include <QLocale>

#include "platform/value_readers.h"

namespace {
constexpr int kCodeSize = 8;
constexpr int kNameSize = 100;
constexpr int kLatinNameSize = 35;
}  // namespace

bool serviceTitleBefore(const QString& a, const QString& b)
{
    // Built once, on the first comparison, and reused by each call after it.
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Persian, QLocale::Iran));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b) < 0;
}

// Key 18 and key 39 are main; 17 and 40 are not.
bool isMainServiceKey(double key) { return key > 17 && key < 40; }

std::optional<double> serviceKCount(const QString& text)
{
    // The K box is a count: its one reading, the same typed or pasted ("1,250", "۳ K").
    return platform::readers::boxValue(text, platform::ValueKind::Number);
}

bool serviceFieldsAcceptable(const ServiceFields& f)
{
    // Sizes are measured on the untrimmed text, so padding counts toward the 8 characters.
    if (f.code.trimmed().isEmpty() || f.code.size() > kCodeSize)
        return false;
    if (f.name.trimmed().isEmpty() || f.name.size() > kNameSize)
        return false;
    if (f.latinName.size() > kLatinNameSize)
        return false;
    return serviceKCount(f.kCount).has_value();
}
