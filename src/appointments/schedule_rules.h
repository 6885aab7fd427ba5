#pragma once
// The day schedule's rules, apart from its window: the time arithmetic of the slots, the
// check of the settings row, the slot list, and the bookings of one slot with their patients.

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

#include "common/database.h"

namespace schedule {

// The time n minutes after t (HH:MM): hour from the first two characters, minutes from the
// fourth and fifth, each read as the number it starts with; the minutes carry into the hour
// once (right for steps up to 60 minutes) and the hour does not wrap at 24. Each part below
// 10 gets a leading "0". n is a number or a text read as the number it starts with.
QString intime(const QString& t, const QVariant& n);

// The settings row of sabet2, checked.
struct Settings {
    QString am_az, am_ta, pm_az, pm_ta;  // HH:MM, hour 00..23, minutes 00..59
    int avg_time = 0;                    // minutes, 1..60
    int takht = 0;                       // beds, 0..999
};

struct SettingsCheck {
    std::optional<Settings> settings;  // set when the row is sound
    QString field;                     // the first field that is not, in table order
    QString message;                   // what the window says about it
};

// The row's fields must be: four times written HH:MM (two-digit hour below 24, two-digit
// minutes below 60, nothing around them), avg_time a whole number of minutes from 1 to 60,
// takht a whole number of beds from 0 to 999. A Null anywhere is not sound.
SettingsCheck checkSettings(const QSqlRecord& row);

// The start times of the day's slots: the morning from am_az in steps of avg_time while
// before am_ta (the first step always taken, and its first time at or past am_ta replaced
// by pm_az), then the afternoon from pm_az up to and including the first time at or past
// pm_ta, times compared as text. Each half lists at most one day's worth of steps.
QStringList slotTimes(const Settings& s);

// A slot grid cell that holds a time (two digits, ":", two digits); other cells pick nothing.
bool isSlotTime(const QString& cell);

// The day and time of a pick: year, month and day from characters 1-4, 6-7 and 9-10 of the
// day (YYYY/MM/DD), hour and minutes from characters 1-2 and 4-5 of the time, each read as
// the number it starts with.
struct Slot {
    double year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
Slot slotOf(const QString& day, const QString& time);

// One bed of a picked slot.
struct Bed {
    bool booked = false;
    QString booklet;  // per_no of the booking, as stored
    bool hasBooklet = false;  // per_no is not Null (a Null one shows empty and finds nobody)
    QString name;     // the patient's s_name and s_family, empty when no patient matches
    QString family;
};

// Reads the bookings of one slot through the slot index and the booked patients by booklet
// number through the booklet index: one query for the slot, one indexed lookup per booked
// bed. Statements are prepared once on the window's connection.
class Bookings {
public:
    explicit Bookings(clinic::Connection& c);

    // Beds 1..beds (index 0 is bed 1): the first booking of each bed in table order, its
    // booklet number and the first patient in table order whose booklet number, trimmed,
    // equals it trimmed (yeh, kaf and case aside). Bookings of other bed numbers are ignored.
    QVector<Bed> beds(const Slot& slot, int beds);

    // The two statements: the bookings of a slot (five values) and a patient by booklet.
    static QString slotSql();
    static QString patientSql();

private:
    QSqlQuery m_slot;
    QSqlQuery m_patient;
};

}  // namespace schedule
