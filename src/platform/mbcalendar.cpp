/*
 * Makes QCalendarWidget show the Persian solar calendar in a Persian locale, weeks starting on
 * Saturday and Fridays in red, and exchanges its selection as text. dateOf turns YY/MM/DD or
 * YYYY/MM/DD text into a Gregorian QDate through the shared Jalali calendar. setSelectedDateText
 * selects that day with m_settingFromCode raised, so the selectionChanged handler raises no
 * DayPicked. SelectedDateText turns the selection back into text through the same calendar.
 */
#include "platform/mbcalendar.h"

#include <QCalendar>
#include <QLocale>
#include <QRegularExpression>
#include <QTextCharFormat>

#include "platform/typing.h"

namespace platform {

namespace {
const QCalendar &jalali()
{
    // One calendar object, built on first use and shared by every widget and by the static dateOf.
    static const QCalendar c(QCalendar::System::Jalali);
    return c;
}

}  // namespace

MBCalendar::MBCalendar(QWidget *parent) : QCalendarWidget(parent)
{
    setCalendar(jalali());
    setLocale(QLocale(QLocale::Persian, QLocale::Iran));
    setFirstDayOfWeek(Qt::Saturday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(true);
    setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    // Friday is the weekend, not Saturday and Sunday.
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
        QTextCharFormat f = weekdayTextFormat(Qt::DayOfWeek(day));
        f.setForeground(day == Qt::Friday ? QBrush(Qt::red) : palette().brush(QPalette::Text));
        setWeekdayTextFormat(Qt::DayOfWeek(day), f);
    }
    // selectionChanged fires for a change from code as well as one by the user; the flag tells
    // them apart.
    connect(this, &QCalendarWidget::selectionChanged, this, [this] {
        if (!m_settingFromCode)
            emit DayPicked();
    });
}

QString MBCalendar::SelectedDateText() const
{
    const QCalendar::YearMonthDay p = jalali().partsFromDate(selectedDate());
    if (!p.isValid())
        return {};
    return QStringLiteral("%1/%2/%3")
        .arg(p.year, 4, 10, QLatin1Char('0'))
        .arg(p.month, 2, 10, QLatin1Char('0'))
        .arg(p.day, 2, 10, QLatin1Char('0'));
}

QDate MBCalendar::dateOf(const QString &text)
{
    // The year has two or four digits, the month and day one or two; dateFromParts below refuses a
    // month or day out of range.
    static const QRegularExpression form(QStringLiteral("^(\\d{2}|\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
    const QRegularExpressionMatch m = form.match(asciiDigits(text.trimmed()));
    if (!m.hasMatch())
        return {};
    int year = m.captured(1).toInt();
    if (m.captured(1).size() == 2)
        year += year < 50 ? 1400 : 1300;
    return jalali().dateFromParts(year, m.captured(2).toInt(), m.captured(3).toInt());
}

bool MBCalendar::setSelectedDateText(const QString &text)
{
    const QDate d = dateOf(text);
    if (!d.isValid())
        return false;
    m_settingFromCode = true;
    setSelectedDate(d);
    m_settingFromCode = false;
    // setSelectedDate leaves the selection as it was for a day outside the widget's minimum and
    // maximum dates, so the result is read back rather than assumed.
    return selectedDate() == d;
}

} // namespace platform
