// The day schedule's rules without its window: slot times, the settings check, and the
// bookings of a slot with their patients on a temporary database.

#include <QSqlField>
#include <QSqlRecord>
#include <QtTest>

#include "appointments/schedule_rules.h"
#include "common/database.h"
#include "common/text_services.h"
#include "test_database.h"
#include "test_rows.h"

using namespace schedule;

namespace {

// Builds a record with the six settings fields in fixed order; each field takes its type from its
// value, so a null QVariant yields a typeless field holding null, and beds default to 6.
QSqlRecord settingsRow(const QVariant& amAz, const QVariant& amTa, const QVariant& pmAz, const QVariant& pmTa,
                       const QVariant& avg, const QVariant& beds = 6)
{
    QSqlRecord r;
    const char* names[] = {"am_az", "am_ta", "pm_az", "pm_ta", "avg_time", "takht"};
    const QVariant values[] = {amAz, amTa, pmAz, pmTa, avg, beds};
    for (int i = 0; i < 6; ++i) {
        QSqlField f(QLatin1String(names[i]), values[i].metaType());
        f.setValue(values[i]);
        r.append(f);
    }
    return r;
}

// Refused settings abort the whole run with qFatal naming the field, so a bad row in slot data
// stops the test binary instead of failing one case.
Settings settings(const QString& a, const QString& b, const QString& c, const QString& d, int s)
{
    const SettingsCheck check = checkSettings(settingsRow(a, b, c, d, s));
    if (!check.settings)
        qFatal("unsound settings in a test: %s", qPrintable(check.field));
    return *check.settings;
}

// Walks from the start in steps through intime and compares the texts, which orders correctly only
// for zero-padded "HH:MM"; the step must be positive, since "00:00 + 0" stays put and the loop
// would not end. Example: "08:00" to "11:30" by 30 gives eight times.
QStringList every(const QString& from, const QString& to, int step)
{
    QStringList out;
    for (QString t = from; t <= to; t = intime(t, step))
        out << t;
    return out;
}

// Bed and booklet are QVariants so the cases can store NULLs or numbers outside the bed range.
void book(clinic::Connection& c, int y, int m, int d, int h, int mi, const QVariant& bed, const QVariant& booklet)
{
    test_rows::insert(c, QStringLiteral("nobatdehi"),
                      {{QStringLiteral("sal"), y}, {QStringLiteral("mah"), m}, {QStringLiteral("rooz"), d},
                       {QStringLiteral("saat"), h}, {QStringLiteral("daghighe"), mi},
                       {QStringLiteral("takht_no"), bed}, {QStringLiteral("per_no"), booklet}});
}

void patient(clinic::Connection& c, const QString& booklet, const QString& name, const QString& family)
{
    test_rows::insert(c, QStringLiteral("sick"),
                      {{QStringLiteral("s_bimcode"), booklet}, {QStringLiteral("s_name"), name},
                       {QStringLiteral("s_family"), family}});
}

// Prefixes the statement with SQLite's EXPLAIN QUERY PLAN and joins column 3, the detail text, of
// each plan row.
QString plan(clinic::Connection& c, const QString& sql, const QVariantList& params)
{
    auto q = c.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
    QStringList out;
    while (q.next())
        out << q.value(3).toString();
    return out.join(QLatin1Char('\n'));
}

}  // namespace

class TestScheduleRules : public QObject {
    Q_OBJECT
private slots:
    void intimeCases_data();
    void intimeCases();
    void slotRows_data();
    void slotRows();
    void slotRowsOfEveryStep();
    void settingsRefused_data();
    void settingsRefused();
    void settingsAccepted();
    void slotTimeCells_data();
    void slotTimeCells();
    void slotOfTheDayAndTime();
    void bookingsOfOneSlot();
    void firstBookingOfABedCounts();
    void bookingWithoutAPatient();
    void bookletComparedTrimmed();
    void bookingsOfOtherBedsIgnored();
    void lookupsUseTheirIndexes();
};

void TestScheduleRules::intimeCases_data()
{
    QTest::addColumn<QString>("t");
    QTest::addColumn<QVariant>("n");
    QTest::addColumn<QString>("result");
    QTest::newRow("08:45 + 30") << "08:45" << QVariant(30) << "09:15";
    QTest::newRow("09:05 + 5") << "09:05" << QVariant(5) << "09:10";
    QTest::newRow("08:00 + 60") << "08:00" << QVariant(60) << "09:00";
    // Hours are not taken modulo 24: 30 + 45 = 75 minutes becomes one more hour and 15, giving
    // "24:15".
    QTest::newRow("23:30 + 45 does not wrap") << "23:30" << QVariant(45) << "24:15";
    QTest::newRow("11:59 + 1") << "11:59" << QVariant(1) << "12:00";
    QTest::newRow("00:00 + 0") << "00:00" << QVariant(0) << "00:00";
    QTest::newRow("minutes as text") << "16:30" << QVariant(QStringLiteral("30")) << "17:00";
    // Minutes given as text are read by their leading number, so " 15min" adds 15; text with no
    // number adds nothing.
    QTest::newRow("text with a tail") << "16:30" << QVariant(QStringLiteral(" 15min")) << "16:45";
    QTest::newRow("text without a number") << "16:30" << QVariant(QStringLiteral("x")) << "16:30";
    // Only a single carry is applied: 50 + 75 = 125 minus 60 leaves 65 with hour 9, giving
    // "09:65".
    QTest::newRow("one carry only") << "08:50" << QVariant(75) << "09:65";
}

void TestScheduleRules::intimeCases()
{
    QFETCH(QString, t);
    QFETCH(QVariant, n);
    QFETCH(QString, result);
    QCOMPARE(intime(t, n), result);
}

void TestScheduleRules::slotRows_data()
{
    QTest::addColumn<QStringList>("times");  // am_az, am_ta, pm_az, pm_ta
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("rows");
    // Morning 08:00 to 11:30 is eight times and afternoon 16:00 to 20:00 is nine, seventeen in
    // all, which slotRows checks for this row.
    const QStringList standard = every(QStringLiteral("08:00"), QStringLiteral("11:30"), 30)
                                 + every(QStringLiteral("16:00"), QStringLiteral("20:00"), 30);
    QTest::newRow("the clinic's usual day") << QStringList{"08:00", "12:00", "16:00", "20:00"} << 30 << standard;
    // The morning stops before its end time, so ending at 11:45 gives the same rows as ending at
    // 12:00.
    QTest::newRow("morning end 11:45")
        << QStringList{"08:00", "11:45", "16:00", "20:00"} << 30
        << every(QStringLiteral("08:00"), QStringLiteral("11:30"), 30) + every(QStringLiteral("16:00"), QStringLiteral("20:00"), 30);
    // A morning whose start is at or after its end still lists its start once.
    QTest::newRow("morning start after its end")
        << QStringList{"13:00", "12:00", "16:00", "17:00"} << 30 << QStringList{"13:00", "16:00", "16:30", "17:00"};
    QTest::newRow("morning start at its end")
        << QStringList{"12:00", "12:00", "16:00", "17:00"} << 30 << QStringList{"12:00", "16:00", "16:30", "17:00"};
    // The afternoon goes on until a time reaches or passes its end, so 19:45 adds a 20:00 row.
    QTest::newRow("afternoon end 19:45 listed as 20:00")
        << QStringList{"08:00", "09:00", "18:00", "19:45"} << 30
        << QStringList{"08:00", "08:30", "18:00", "18:30", "19:00", "19:30", "20:00"};
    // An afternoon ending before it starts lists its start and one step after it: 20:00 and 21:00.
    QTest::newRow("afternoon end before its start: one step")
        << QStringList{"08:00", "09:00", "20:00", "16:00"} << 60 << QStringList{"08:00", "20:00", "21:00"};
    QTest::newRow("hour steps") << QStringList{"08:00", "10:00", "16:00", "18:00"} << 60
                                << QStringList{"08:00", "09:00", "16:00", "17:00", "18:00"};
    // Afternoon times past midnight follow intime's 24:xx form: 23:00, 23:45, then 24:30, while
    // the 45-minute morning from 08:00 to 08:30 holds only its start.
    QTest::newRow("late afternoon passes midnight as 24:xx")
        << QStringList{"08:00", "08:30", "23:00", "23:59"} << 45 << QStringList{"08:00", "23:00", "23:45", "24:30"};
}

void TestScheduleRules::slotRows()
{
    QFETCH(QStringList, times);
    QFETCH(int, step);
    QFETCH(QStringList, rows);
    const QStringList got = slotTimes(settings(times[0], times[1], times[2], times[3], step));
    QCOMPARE(got, rows);
    // currentDataTag picks out the usual-day row so its count of 17 is asserted apart from the
    // list comparison.
    if (QTest::currentDataTag() == QLatin1String("the clinic's usual day"))
        QCOMPARE(got.size(), 17);
}

void TestScheduleRules::slotRowsOfEveryStep()
{
    // The widest day at every slot length: the lists end, and each half holds at most a day.
    for (int s = 1; s <= 60; ++s) {
        const QStringList rows = slotTimes(settings(QStringLiteral("00:00"), QStringLiteral("23:59"),
                                                    QStringLiteral("00:00"), QStringLiteral("23:59"), s));
        // Each half may hold at most 1440 / s + 2 rows; at s = 1 the bound is 2 × 1442 = 2884.
        QVERIFY2(rows.size() <= 2 * (24 * 60 / s + 2), qPrintable(QString::number(s)));
        QCOMPARE(rows.first(), QStringLiteral("00:00"));
        // Compared as text, so a last row such as "24:xx" also passes.
        QVERIFY(rows.last() >= QStringLiteral("23:59"));
    }
}

void TestScheduleRules::settingsRefused_data()
{
    QTest::addColumn<QSqlRecord>("row");
    QTest::addColumn<QString>("field");
    const QVariant null;
    QTest::newRow("avg_time 0") << settingsRow("08:00", "12:00", "16:00", "20:00", 0) << "avg_time";
    QTest::newRow("avg_time negative") << settingsRow("08:00", "12:00", "16:00", "20:00", -30) << "avg_time";
    QTest::newRow("avg_time 61") << settingsRow("08:00", "12:00", "16:00", "20:00", 61) << "avg_time";
    // A fractional slot length is refused, even though whole values from 1 to 60 are accepted.
    QTest::newRow("avg_time 30.5") << settingsRow("08:00", "12:00", "16:00", "20:00", 30.5) << "avg_time";
    QTest::newRow("avg_time missing") << settingsRow("08:00", "12:00", "16:00", "20:00", null) << "avg_time";
    QTest::newRow("avg_time words") << settingsRow("08:00", "12:00", "16:00", "20:00", "half") << "avg_time";
    // Times need a two-digit hour; "9:00" is refused just as "9:30" fails isSlotTime.
    QTest::newRow("am_az 9:00") << settingsRow("9:00", "12:00", "16:00", "20:00", 30) << "am_az";
    QTest::newRow("am_ta missing") << settingsRow("08:00", null, "16:00", "20:00", 30) << "am_ta";
    QTest::newRow("pm_az with blanks") << settingsRow("08:00", "12:00", " 16:00", "20:00", 30) << "pm_az";
    QTest::newRow("pm_ta missing") << settingsRow("08:00", "12:00", "16:00", null, 30) << "pm_ta";
    QTest::newRow("pm_ta empty") << settingsRow("08:00", "12:00", "16:00", "", 30) << "pm_ta";
    // Settings end by 23:59: hour 24 and minute 60 are refused, though intime can produce both.
    QTest::newRow("pm_ta hour 24") << settingsRow("08:00", "12:00", "16:00", "24:00", 30) << "pm_ta";
    QTest::newRow("pm_ta minutes 60") << settingsRow("08:00", "12:00", "16:00", "19:60", 30) << "pm_ta";
    QTest::newRow("pm_ta Persian digits") << settingsRow("08:00", "12:00", "16:00", QString::fromUtf8("۲۰:۰۰"), 30) << "pm_ta";
    // With am_az and avg_time both bad, am_az is the one reported, so the first bad field in
    // record order is named.
    QTest::newRow("first bad field named") << settingsRow("8:00", "12:00", "16:00", "20:00", 0) << "am_az";
    QTest::newRow("takht missing") << settingsRow("08:00", "12:00", "16:00", "20:00", 30, null) << "takht";
    QTest::newRow("takht negative") << settingsRow("08:00", "12:00", "16:00", "20:00", 30, -1) << "takht";
    // Bed counts below zero or very large are refused, while 0 and 12 are accepted in
    // settingsAccepted.
    QTest::newRow("takht a million") << settingsRow("08:00", "12:00", "16:00", "20:00", 30, 1000000) << "takht";
}

void TestScheduleRules::settingsRefused()
{
    QFETCH(QSqlRecord, row);
    QFETCH(QString, field);
    const SettingsCheck check = checkSettings(row);
    QVERIFY(!check.settings);
    QCOMPARE(check.field, field);
    // The message must name the refused field as well as setting it in check.field.
    QVERIFY2(check.message.contains(field), qPrintable(check.message));
}

void TestScheduleRules::settingsAccepted()
{
    // avg_time given as the text "60" is accepted and comes back as the number 60.
    const SettingsCheck check = checkSettings(settingsRow("08:05", "12:00", "16:00", "23:59", "60", 12));
    QVERIFY(check.settings);
    QVERIFY(check.message.isEmpty());
    QCOMPARE(check.settings->am_az, QStringLiteral("08:05"));
    QCOMPARE(check.settings->pm_ta, QStringLiteral("23:59"));
    QCOMPARE(check.settings->avg_time, 60);
    QCOMPARE(check.settings->takht, 12);
    // A slot length of 1 and zero beds are both accepted.
    QCOMPARE(checkSettings(settingsRow("08:00", "12:00", "16:00", "20:00", 1, 0)).settings->takht, 0);
}

void TestScheduleRules::slotTimeCells_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("picks");
    QTest::newRow("a slot") << "09:30" << true;
    // A 24:xx cell is accepted, since the afternoon can pass midnight.
    QTest::newRow("past midnight") << "24:15" << true;
    QTest::newRow("blank row") << "" << false;
    QTest::newRow("header") << QString::fromUtf8("ساعت") << false;
    QTest::newRow("short hour") << "9:30" << false;
}

void TestScheduleRules::slotTimeCells()
{
    QFETCH(QString, cell);
    QFETCH(bool, picks);
    QCOMPARE(isSlotTime(cell), picks);
}

void TestScheduleRules::slotOfTheDayAndTime()
{
    // The parts come back as doubles, split from "yyyy/mm/dd" and "HH:MM".
    const Slot s = slotOf(QStringLiteral("1390/04/13"), QStringLiteral("09:30"));
    QCOMPARE(s.year, 1390.0);
    QCOMPARE(s.month, 4.0);
    QCOMPARE(s.day, 13.0);
    QCOMPARE(s.hour, 9.0);
    QCOMPARE(s.minute, 30.0);
}

void TestScheduleRules::bookingsOfOneSlot()
{
    TestDatabase db;
    clinic::Connection c;
    patient(c, QStringLiteral("5500000007"), QStringLiteral("علي"), QStringLiteral("محمدي"));
    book(c, 1390, 4, 13, 9, 30, 3, QStringLiteral("5500000007"));
    Bookings b(c);
    // Returns one Bed per bed up to the count; bed numbers start at 1, so bed 3 sits at index 2.
    QVector<Bed> beds = b.beds(slotOf(QStringLiteral("1390/04/13"), QStringLiteral("09:30")), 6);
    QCOMPARE(beds.size(), 6);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(beds[i].booked, i == 2);
    QCOMPARE(beds[2].booklet, QStringLiteral("5500000007"));
    QCOMPARE(beds[2].name, QStringLiteral("علي"));
    QCOMPARE(beds[2].family, QStringLiteral("محمدي"));
    // Not at another time, day, month or year.
    for (const auto& [day, time] : {std::pair{"1390/04/13", "09:00"}, std::pair{"1390/04/14", "09:30"},
                                    std::pair{"1390/05/13", "09:30"}, std::pair{"1391/04/13", "09:30"},
                                    std::pair{"1390/04/13", "10:30"}}) {
        beds = b.beds(slotOf(QLatin1String(day), QLatin1String(time)), 6);
        for (const Bed& bed : beds)
            QVERIFY2(!bed.booked, time);
    }
}

// Two bookings of bed 1 in one slot: the first inserted one fills the bed, and the second does not
// spill onto bed 2.
void TestScheduleRules::firstBookingOfABedCounts()
{
    TestDatabase db;
    clinic::Connection c;
    patient(c, QStringLiteral("111"), QStringLiteral("A"), QStringLiteral("AF"));
    patient(c, QStringLiteral("222"), QStringLiteral("B"), QStringLiteral("BF"));
    book(c, 1405, 1, 2, 16, 0, 1, QStringLiteral("111"));
    book(c, 1405, 1, 2, 16, 0, 1, QStringLiteral("222"));
    Bookings b(c);
    const QVector<Bed> beds = b.beds(slotOf(QStringLiteral("1405/01/02"), QStringLiteral("16:00")), 2);
    QVERIFY(beds[0].booked);
    QCOMPARE(beds[0].booklet, QStringLiteral("111"));
    QCOMPARE(beds[0].family, QStringLiteral("AF"));
    QVERIFY(!beds[1].booked);
}

void TestScheduleRules::bookingWithoutAPatient()
{
    TestDatabase db;
    clinic::Connection c;
    book(c, 1405, 1, 2, 16, 0, 2, QStringLiteral("999"));
    // A null booklet string still marks the bed booked, with an empty booklet and no patient.
    book(c, 1405, 1, 2, 16, 0, 3, QVariant(QMetaType(QMetaType::QString)));
    Bookings b(c);
    const QVector<Bed> beds = b.beds(slotOf(QStringLiteral("1405/01/02"), QStringLiteral("16:00")), 3);
    QVERIFY(beds[1].booked);
    QCOMPARE(beds[1].booklet, QStringLiteral("999"));
    QVERIFY(beds[1].name.isEmpty());
    QVERIFY(beds[1].family.isEmpty());
    // A booking without a booklet number is still a booking.
    QVERIFY(beds[2].booked);
    QVERIFY(beds[2].booklet.isEmpty());
    QVERIFY(beds[2].name.isEmpty());
}

// The booking's "777  " finds the patient stored as " 777 ", so both sides are trimmed, and the
// first such patient in table order wins over the plain "777".
void TestScheduleRules::bookletComparedTrimmed()
{
    TestDatabase db;
    clinic::Connection c;
    patient(c, QStringLiteral(" 777 "), QStringLiteral("C"), QStringLiteral("CF"));
    patient(c, QStringLiteral("777"), QStringLiteral("D"), QStringLiteral("DF"));
    book(c, 1405, 1, 2, 16, 0, 1, QStringLiteral("777  "));
    book(c, 1405, 1, 2, 16, 0, 2, QStringLiteral("77"));
    Bookings b(c);
    const QVector<Bed> beds = b.beds(slotOf(QStringLiteral("1405/01/02"), QStringLiteral("16:00")), 2);
    QCOMPARE(beds[0].booklet, QStringLiteral("777  "));  // shown as stored
    QCOMPARE(beds[0].name, QStringLiteral("C"));         // the first patient in table order
    QVERIFY(beds[1].booked);
    QVERIFY(beds[1].name.isEmpty());                     // no prefix match
}

// Beds 7, 0 and NULL fall outside 1 to 6 and are ignored; bed 6 lands at index 5, and a count of 0
// gives an empty vector.
void TestScheduleRules::bookingsOfOtherBedsIgnored()
{
    TestDatabase db;
    clinic::Connection c;
    book(c, 1405, 1, 2, 16, 0, 7, QStringLiteral("1"));
    book(c, 1405, 1, 2, 16, 0, 0, QStringLiteral("2"));
    book(c, 1405, 1, 2, 16, 0, QVariant(QMetaType(QMetaType::Int)), QStringLiteral("3"));
    book(c, 1405, 1, 2, 16, 0, 6, QStringLiteral("4"));
    Bookings b(c);
    const QVector<Bed> beds = b.beds(slotOf(QStringLiteral("1405/01/02"), QStringLiteral("16:00")), 6);
    QCOMPARE(beds.size(), 6);
    for (int i = 0; i < 5; ++i)
        QVERIFY(!beds[i].booked);
    QCOMPARE(beds[5].booklet, QStringLiteral("4"));
    QVERIFY(b.beds(slotOf(QStringLiteral("1405/01/02"), QStringLiteral("16:00")), 0).isEmpty());
}

void TestScheduleRules::lookupsUseTheirIndexes()
{
    // A slot pick reads one index range of the bookings and one row of the patients per bed.
    TestDatabase db;
    clinic::Connection c;
    // The parameters follow the slot's order: year, month, day, hour, minute.
    const QString slot = plan(c, Bookings::slotSql(), {1390, 4, 13, 9, 30});
    QVERIFY2(slot.contains(QStringLiteral("ix_nobatdehi_slot")), qPrintable(slot));
    const QString person = plan(c, Bookings::patientSql(), {QStringLiteral("5500000007")});
    QVERIFY2(person.contains(QStringLiteral("ix_sick_bimcode")), qPrintable(person));
    // SQLite marks a full table read as SCAN, so its absence means the patient is found through an
    // index search.
    QVERIFY2(!person.contains(QStringLiteral("SCAN")), qPrintable(person));
}

QTEST_MAIN(TestScheduleRules)
#include "test_schedule_rules.moc"
