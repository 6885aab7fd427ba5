#pragma once
// Rules of the visit grid without widgets: the day after a date, the days the session-day
// picker offers, which rows count as visits and what the patient has paid.

#include <QString>
#include <QStringList>
#include <QVector>

namespace visits {

// Visit rows 1 to 49 under the header row.
constexpr int LastRow = 49;
// Registration stops once the next row would be this one (rows 48 and 49 are reached only
// by the search for the first empty row).
constexpr int StopRow = 48;
// The picker never lists more days than this, whatever the two dates are.
constexpr int MaxListedDays = 366;

// A date YY/MM/DD read as year, month and day (the leading number of characters 1-2, 4-5 and
// 7-8) and written back with two digits each.
QString normalised(const QString& date);
// The day after: months 1 to 6 have 31 days, 7 to 11 have 30, month 12 has 30 in a leap year
// and 29 otherwise (the date check's calendar); after month 12 comes month 1 of the next year,
// and after year 99 comes year 00.
QString nextDay(const QString& date);

// Every day from the first date on, by the next-day rule, while the day does not sort after
// the last date (texts compared); empty when the last comes before the first. At most
// MaxListedDays days.
QStringList dayList(const QString& first, const QString& last);

// One day offered by the picker, chosen or not.
struct PickerDay {
    QString day;
    bool chosen = true;
    bool operator==(const PickerDay&) const = default;
};
// The days the picker offers. With no visit in the grid: every day of dayList, chosen. With
// visits: the same days with only the visit dates chosen, and a visit date the range lacks
// added in its place by text order, so that confirming at once gives back the same dates.
QVector<PickerDay> pickerDays(const QString& first, const QString& last, const QStringList& visitDates);

// A row counts as a visit when its date or its amount is not blank after trimming.
bool isFilled(const QString& date, const QString& amount);

// The patient's franchise total: the sum of the amounts of the filled rows, each read as the
// amount box it was typed into reads it (clinic::typedNumber: "1,260,000" is 1260000).
double amountTotal(const QVector<QPair<QString, QString>>& rows);

}  // namespace visits
