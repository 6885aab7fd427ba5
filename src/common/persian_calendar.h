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
