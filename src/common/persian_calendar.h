#pragma once

#include <QDate>
#include <QString>

// Persian solar dates as the windows hold them: the text YY/MM/DD
// (last two digits of the Persian year, month and day with leading zeros).

// The Persian date of a Gregorian date as YY/MM/DD; empty for an invalid date.
// Uses Qt's Jalali calendar, whose leap years match the official ones.
QString PersianDateText(const QDate& gregorian);

// Today's date from the system clock as YY/MM/DD.
QString TodayPersianDate();

// True when y is a leap year of the Gregorian calendar.
bool IsGregorianLeapYear(int y);

// The period of a month chosen by name in a report or export window: year text (trimmed, not
// extended or tested) and the month's two-digit number ("00" for a text that is no month
// name), from day 01 to day 31 for months 1 to 6 (and 0) or day 30 for months 7 to 12.
struct PersianPeriod {
    QString first;
    QString last;
};
PersianPeriod MonthToPeriod(const QString& yearText, const QString& monthName);
