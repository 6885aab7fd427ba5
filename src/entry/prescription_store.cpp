#include "prescription_store.h"

#include <cmath>

#include "common/text_services.h"
#include "platform/box_number.h"
#include "platform/value_readers.h"

namespace prescription {

namespace {

// A text that is a number whole ("when numeric"): direction marks and blanks around it aside,
// its digits ASCII, U+066B its decimal point, digits grouped by "," joined ("1,260,000"), at most
// the rial after it (the amount reader); any other word makes it none ("12a").
QString numberBoxText(const QString& text)
{
    return platform::readers::money(text);
}

}  // namespace

double numberOf(const QString& text) { return LeadingNumber(text); }

double whenNumeric(const QString& text)
{
    bool ok = false;
    const double n = numberBoxText(text).toDouble(&ok);
    return ok && std::isfinite(n) ? n : 0;
}

double whenNumeric(const QWidget* box)
{
    const double n = platform::numberInBox(box);
    return std::isfinite(n) ? n : 0;
}

QString whenNumericText(const QString& text)
{
    bool ok = false;
    const QString t = numberBoxText(text);
    const double n = t.toDouble(&ok);
    return ok && std::isfinite(n) ? t : QStringLiteral("0");
}

QVariant keyValue(const QString& text)
{
    return QVariant(static_cast<qint64>(LeadingNumber(text.trimmed())));
}

QVariant typed(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString && v.toString().isNull())
        return QVariant(QStringLiteral(""));
    return v;
}

QVariant numberValue(double n)
{
    if (n == std::trunc(n) && std::fabs(n) < 9.0e15)
        return QVariant(static_cast<qint64>(n));
    return QVariant(n);
}

std::array<QVariant, 5> regionFields(const QStringList& items)
{
    std::array<QVariant, 5> fields;
    for (int i = 0; i < 5 && i < items.size(); ++i) {
        const double n = numberOf(items[i]);
        if (n > 0)
            fields[i] = n == std::trunc(n) ? QVariant(static_cast<qint64>(n)) : QVariant(n);
    }
    return fields;
}

bool paymentRowStored(const QString& date, const QString& amount)
{
    const QString d = date.trimmed();
    return !amount.trimmed().isEmpty() || (!d.isEmpty() && d != QLatin1String("__/__/__"));
}

QString saveFailedMessage() { return QStringLiteral("Your Data have some Error check it and try again!"); }
QString savedMessage() { return QStringLiteral("سند با موفقيت ثبت گرديد"); }
QString deleteQuestion() { return QStringLiteral("؟آيا مطمئن هستيد که اين رکورد بايد حذف شود"); }
QString nothingDeletedMessage() { return QStringLiteral("هيچ رکوردي حذف نشد"); }

}  // namespace prescription
