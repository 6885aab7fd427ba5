/*
 * Date arithmetic for the visit grid on two-digit YY/MM/DD texts. read() splits a date into
 * numbers and write() pads them back, while nextDay() steps one day. dayList() walks a range with
 * nextDay(), and pickerDays() merges that range with the grid's visit dates.
 */
#include "visit_rules.h"

#include <algorithm>

#include "common/persian_date_check.h"
#include "common/text_services.h"

namespace visits {

namespace {
struct Ymd {
    long long y = 0, m = 0, d = 0;
};

Ymd read(const QString& date)
{
    // The parts start at characters 0, 3 and 6, which skips the separators, and each part takes at
    // most two characters.
    auto part = [&](int from) { return static_cast<long long>(LeadingNumber(date.mid(from, 2))); };
    return {part(0), part(3), part(6)};
}

QString two(long long v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

QString write(const Ymd& v) { return two(v.y) + QLatin1Char('/') + two(v.m) + QLatin1Char('/') + two(v.d); }
}  // namespace

QString normalised(const QString& date) { return write(read(date)); }

QString nextDay(const QString& date)
{
    Ymd v = read(date);
    v.d += 1;
    // Esfand's length is the date check's, so the day offered is one the check accepts.
    const long long length = v.m < 7 ? 31 : v.m < 12 ? 30 : PersianMonthDays(PersianFullYear(int(v.y % 100)), 12);
    if (v.d > length) {
        v.d = 1;
        v.m += 1;
    }
    if (v.m > 12) {
        v.m = 1;
        v.y += 1;
    }
    v.y %= 100;
    return write(v);
}

QStringList dayList(const QString& first, const QString& last)
{
    QStringList days;
    QString day = normalised(first);
    // Text comparison works here only because every part is zero-padded to two digits. The cap
    // ends the loop even when the last date is never reached.
    while (days.size() < MaxListedDays && QString::compare(day, last) <= 0) {
        days << day;
        day = nextDay(day);
    }
    return days;
}

QVector<PickerDay> pickerDays(const QString& first, const QString& last, const QStringList& visitDates)
{
    QVector<PickerDay> out;
    const QStringList days = dayList(first, last);
    if (visitDates.isEmpty()) {
        for (const QString& d : days)
            out.push_back({d, true});
        return out;
    }
    for (const QString& d : days)
        out.push_back({d, visitDates.contains(d)});
    for (const QString& visit : visitDates) {
        if (days.contains(visit))
            continue;
        bool already = false;
        for (const PickerDay& p : out)
            already = already || p.day == visit;
        if (already)
            continue;
        // A visit outside the range goes before the first listed day that sorts after it, or at
        // the end. The check above skips a date that has already been placed.
        auto at = std::find_if(out.begin(), out.end(),
                               [&](const PickerDay& p) { return QString::compare(p.day, visit) > 0; });
        out.insert(at, PickerDay{visit, true});
    }
    return out;
}

bool isFilled(const QString& date, const QString& amount)
{
    return !date.trimmed().isEmpty() || !amount.trimmed().isEmpty();
}

double amountTotal(const QVector<QPair<QString, QString>>& rows)
{
    double total = 0;
    for (const auto& [date, amount] : rows)
        if (isFilled(date, amount))
            total += clinic::typedNumber(amount, platform::ValueKind::Money);
    return total;
}

}  // namespace visits
