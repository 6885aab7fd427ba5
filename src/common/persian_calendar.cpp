#include "common/persian_calendar.h"

#include <QCalendar>

#include "common/text_services.h"

QString PersianDateText(const QDate& gregorian)
{
    if (!gregorian.isValid())
        return QString();
    // The simple "day 80 of the Gregorian year is 1 Farvardin" rule is off by
    // a day in some years (e.g. 20 March 2029); Qt's Jalali calendar is not.
    static const QCalendar jalali(QCalendar::System::Jalali);
    const QCalendar::YearMonthDay p = jalali.partsFromDate(gregorian);
    if (!p.isValid())
        return QString();
    const int yy = (p.year < 0 ? -p.year : p.year) % 100;
    return QStringLiteral("%1/%2/%3")
        .arg(yy, 2, 10, QLatin1Char('0'))
        .arg(p.month, 2, 10, QLatin1Char('0'))
        .arg(p.day, 2, 10, QLatin1Char('0'));
}

QString TodayPersianDate()
{
    return PersianDateText(QDate::currentDate());
}

bool IsGregorianLeapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

PersianPeriod MonthToPeriod(const QString& yearText, const QString& monthName)
{
    const int n = PersianMonthNumber(monthName);
    const QString m = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    const QString y = yearText.trimmed();
    const QString prefix = y + QLatin1Char('/') + m + QLatin1Char('/');
    return {prefix + QStringLiteral("01"), prefix + (n > 6 ? QStringLiteral("30") : QStringLiteral("31"))};
}
