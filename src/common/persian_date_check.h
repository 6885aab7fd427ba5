#pragma once
// Whether a date typed into a masked box names a real day of the Persian calendar. The entry
// windows treat a date that names no day ("99/99/99", "12/34/__", "1_/__/__") as a date not
// entered: a prescription with such a last session would fall into no claim month.

#include <QString>

// "YY/MM/DD": a two-digit year (00-49 read as 14YY, 50-99 as 13YY), month 1-12 and a day of
// that month (Esfand has its 30th day in leap years only). Persian digits count as digits.
bool PersianDateNamesDay(const QString& text);

// The Persian year of a two-digit year as the date boxes hold it: 00-49 are 14YY, 50-99 13YY.
int PersianFullYear(int twoDigitYear);

// The number of days of a month (1-12) of a Persian year, by the one calendar the program
// dates by (today's date, the date checks, the next-day rule): Esfand has 30 days in leap
// years, 29 otherwise. 0 for a month outside 1-12.
int PersianMonthDays(int year, int month);

// The same for "YYYY/MM/DD" (the booklet's validity date).
bool PersianLongDateNamesDay(const QString& text);

// A date box of a window that may store it untyped (the expense register, the visit list):
// nothing typed ("__/__/__" or blank) or a real day passes; anything else is refused with
// "<caption> بدرستي وارد نشده است" in an OK box and nothing is stored. True when it passes.
bool DateBoxAccepted(const QString& text, const QString& caption);
