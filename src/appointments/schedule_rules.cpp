/*
 * Reads and checks the appointment settings row, derives the day's slot start times from it, and
 * loads the bookings of one slot. checkSettings turns a raw sabet2 record into Settings and stops
 * at the first unsound field. slotTimes steps through the morning and the afternoon with intime.
 * slotOf parses a picked day and time, and Bookings::beds binds that Slot to the prepared slot
 * query, then looks up the patient of each booked bed. Both statements are prepared once in the
 * Bookings constructor, and any prepare or exec failure throws clinic::queryError.
 */
#include "schedule_rules.h"

#include <QRegularExpression>
#include <QSqlError>
#include <cmath>

#include "common/text_services.h"

namespace schedule {

namespace {

// A value below 10 gets a "0" put in front of NumberText's text. Values of 10 and above are
// returned as NumberText gives them.
QString twoDigits(double v)
{
    const QString s = NumberText(v);
    return v < 10 ? QStringLiteral("0") + s : s;
}

double numberOf(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QString)
        return LeadingNumber(v.toString());
    return v.toDouble();
}

// Null is refused before the pattern is tried, so a missing field fails. "8:00" (one-digit hour)
// and "24:00" also fail.
bool isTime(const QVariant& v)
{
    static const QRegularExpression form(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
    return !v.isNull() && form.match(v.toString()).hasMatch();
}

// A whole number from lo to hi, stored as a number or as the text of one.
std::optional<int> wholeIn(const QVariant& v, int lo, int hi)
{
    // Null means the field is missing; otherwise the value's text is parsed. So 15, "15" and " 15
    // " pass, while "15.5", non-numeric text, or 61 for a 1..60 range give nullopt.
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok || d != std::floor(d) || d < lo || d > hi)
        return std::nullopt;
    return static_cast<int>(d);
}

// Forward-only is set before prepare. A failed prepare throws instead of leaving an unusable
// statement behind.
void prepare(QSqlQuery& q, const QString& sql)
{
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw clinic::queryError(q);
}

void run(QSqlQuery& q)
{
    if (!q.exec())
        throw clinic::queryError(q);
}

}  // namespace

QString intime(const QString& t, const QVariant& n)
{
    // Worked example: t "08:45" with n 30 gives h 8 and m 75. The carry makes m 15 and h 9, and
    // the result is "09:15".
    double h = LeadingNumber(t.mid(0, 2));
    double m = LeadingNumber(t.mid(3, 2)) + numberOf(n);
    if (m >= 60) {
        m -= 60;
        h += 1;
    }
    return twoDigits(h) + QLatin1Char(':') + twoDigits(m);
}

SettingsCheck checkSettings(const QSqlRecord& row)
{
    SettingsCheck out;
    // Records the failing field and its message, then returns the result with settings still
    // unset. Only the success path at the end fills settings.
    const auto bad = [&out](const QString& field, const QString& message) {
        out.field = field;
        out.message = message;
        return out;
    };
    const QString kTime = QStringLiteral("تنظيمات نوبت دهي درست نيست: %1 بايد ساعتي به شکل 08:00 باشد");
    Settings s;
    // The four times are checked in table order (am_az, am_ta, pm_az, pm_ta). Each sound value is
    // written into its Settings member through these pointers.
    QString* const times[] = {&s.am_az, &s.am_ta, &s.pm_az, &s.pm_ta};
    const char* const names[] = {"am_az", "am_ta", "pm_az", "pm_ta"};
    for (int i = 0; i < 4; ++i) {
        const QString field = QLatin1String(names[i]);
        const QVariant v = row.value(field);
        if (!isTime(v))
            return bad(field, kTime.arg(field));
        *times[i] = v.toString();
    }
    const auto avg = wholeIn(row.value(QStringLiteral("avg_time")), 1, 60);
    if (!avg)
        return bad(QStringLiteral("avg_time"),
                   QStringLiteral("تنظيمات نوبت دهي درست نيست: avg_time (طول هر نوبت به دقيقه) بايد عددي صحيح از 1 تا 60 باشد"));
    s.avg_time = *avg;
    const auto beds = wholeIn(row.value(QStringLiteral("takht")), 0, 999);
    if (!beds)
        return bad(QStringLiteral("takht"),
                   QStringLiteral("تنظيمات نوبت دهي درست نيست: takht (تعداد تخت) بايد عددي صحيح از 0 تا 999 باشد"));
    s.takht = *beds;
    out.settings = s;
    return out;
}

QStringList slotTimes(const Settings& s)
{
    // With sound settings each loop ends within a day of steps; the bound holds regardless.
    const int dayOfSteps = (24 * 60 + s.avg_time - 1) / qMax(1, s.avg_time) + 1;
    // Example of the bound: with avg_time 15, dayOfSteps is (1440 + 14) / 15 + 1 = 97, one more
    // than the 96 quarter-hours of a day.
    QStringList rows{s.am_az};
    QString t = s.am_az;
    int steps = 0;
    do {
        t = intime(t, s.avg_time);
        rows << t;
    } while (t < s.am_ta && ++steps < dayOfSteps);
    // Example: am_az 08:00, am_ta 09:00 and avg_time 30 give 08:00, 08:30, 09:00. The final 09:00
    // is overwritten by pm_az, which then starts the afternoon loop.
    rows.last() = s.pm_az;
    QString u = s.pm_az;
    steps = 0;
    do {
        u = intime(u, s.avg_time);
        rows << u;
    } while (u < s.pm_ta && ++steps < dayOfSteps);
    return rows;
}

bool isSlotTime(const QString& cell)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]{2}:[0-9]{2}$"));
    return form.match(cell).hasMatch();
}

Slot slotOf(const QString& day, const QString& time)
{
    // Example: time "16:30" gives hour 16 and minute 30. The day parts are read the same way, by
    // position.
    return {LeadingNumber(day.mid(0, 4)), LeadingNumber(day.mid(5, 2)), LeadingNumber(day.mid(8, 2)),
            LeadingNumber(time.mid(0, 2)), LeadingNumber(time.mid(3, 2))};
}

QString Bookings::slotSql()
{
    // ORDER BY rowid decides which booking beds() keeps for a bed: the first in table order wins,
    // and later rows for an already booked bed are skipped.
    return QStringLiteral("SELECT takht_no, per_no FROM nobatdehi "
                          "WHERE sal = ? AND mah = ? AND rooz = ? AND saat = ? AND daghighe = ? ORDER BY rowid");
}

QString Bookings::patientSql()
{
    // The booklet column goes through clinic::titleKeySql, and beds() binds a value passed through
    // clinic::titleKey, so both sides are compared in the same form. LIMIT 1 keeps only the first
    // patient by rowid.
    return QStringLiteral("SELECT s_name, s_family FROM sick WHERE %1 = %2 COLLATE NOCASE ORDER BY rowid LIMIT 1")
        .arg(clinic::titleKeySql(QStringLiteral("s_bimcode")), QStringLiteral("?"));
}

Bookings::Bookings(clinic::Connection& c) : m_slot(c.db()), m_patient(c.db())
{
    // Both statements are prepared once here and reused by every beds() call. A prepare failure
    // throws from the constructor.
    prepare(m_slot, slotSql());
    prepare(m_patient, patientSql());
}

QVector<Bed> Bookings::beds(const Slot& slot, int beds)
{
    // A negative bed count yields an empty vector, so the range check then skips every booking.
    QVector<Bed> out(qMax(0, beds));
    int i = 0;
    // Whole values bound as integers, so the comparison is the index's own.
    for (double v : {slot.year, slot.month, slot.day, slot.hour, slot.minute})
        m_slot.bindValue(i++, v == std::floor(v) ? QVariant(qint64(v)) : QVariant(v));
    // The five values are bound in the placeholder order of slotSql: year, month, day, hour,
    // minute.
    run(m_slot);
    while (clinic::nextRow(m_slot)) {
        const QVariant bed = m_slot.value(0);
        if (bed.isNull())
            continue;
        const double n = bed.toDouble();
        // A booking is ignored when its bed number is fractional, lies outside 1..beds, or names a
        // bed an earlier row already took. Bed 3 lands at index 2.
        if (n != std::floor(n) || n < 1 || n > out.size() || out[int(n) - 1].booked)
            continue;
        Bed& b = out[int(n) - 1];
        b.booked = true;
        const QVariant booklet = m_slot.value(1);
        b.hasBooklet = !booklet.isNull();
        b.booklet = booklet.toString();
    }
    // finish() releases the slot result set so the statement can run again on the next call.
    m_slot.finish();
    for (Bed& b : out) {
        if (!b.booked || !b.hasBooklet)
            continue;
        // Patients are looked up only after the slot loop, one query per booked bed with a
        // non-Null booklet. A bed with no matching patient keeps an empty name and family.
        m_patient.bindValue(0, clinic::titleKey(b.booklet));
        run(m_patient);
        if (clinic::nextRow(m_patient)) {
            b.name = m_patient.value(0).toString();
            b.family = m_patient.value(1).toString();
        }
        m_patient.finish();
    }
    return out;
}

}  // namespace schedule
