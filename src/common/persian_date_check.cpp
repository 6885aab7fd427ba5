/*
 * Checks typed Persian dates against Qt's Jalali calendar. After Persian digits are turned into
 * ASCII, the short and long forms are matched by pattern. PersianFullYear widens the two-digit
 * year, and namesDay asks the calendar whether that day exists.
 */
#include "persian_date_check.h"

#include <QCalendar>
#include <QRegularExpression>

#include "platform/messages.h"
#include "text_services.h"

namespace {

const QCalendar& jalali()
{
    static const QCalendar calendar(QCalendar::System::Jalali);
    return calendar;
}

bool namesDay(int year, int month, int day) { return jalali().isDateValid(year, month, day); }

}  // namespace

// For example, 03 gives 1403, 49 gives 1449, 50 gives 1350 and 99 gives 1399.
int PersianFullYear(int twoDigitYear) { return twoDigitYear < 50 ? 1400 + twoDigitYear : 1300 + twoDigitYear; }

int PersianMonthDays(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    return jalali().daysInMonth(month, year);
}

bool PersianDateNamesDay(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9][0-9])/([0-9][0-9])/([0-9][0-9])$"));
    const QRegularExpressionMatch m = form.match(clinic::asciiDigits(text).trimmed());
    if (!m.hasMatch())
        return false;
    return namesDay(PersianFullYear(m.captured(1).toInt()), m.captured(2).toInt(), m.captured(3).toInt());
}

bool PersianLongDateNamesDay(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9][0-9][0-9][0-9])/([0-9][0-9])/([0-9][0-9])$"));
    const QRegularExpressionMatch m = form.match(clinic::asciiDigits(text).trimmed());
    if (!m.hasMatch())
        return false;
    return namesDay(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

bool DateBoxAccepted(const QString& text, const QString& caption)
{
    QString typed = text;
    // Removing the mask's underscores and slashes leaves only what was typed. "__/__/__" becomes
    // empty and passes as untyped, while "1_/__/__" keeps "1" and must then name a day, which it
    // cannot.
    typed.remove(QLatin1Char('_')).remove(QLatin1Char('/'));
    if (typed.trimmed().isEmpty() || PersianDateNamesDay(text))
        return true;
    platform::Messages::ok(caption + QStringLiteral(" بدرستي وارد نشده است"));
    return false;
}
