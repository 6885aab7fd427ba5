// The day schedule driven through its named controls on a temporary database: the load and
// its settings, the calendar, a slot picked with the mouse, and a bed opening the reception.

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "appointments/Form2.h"
#include "appointments/paziresh.h"
#include "common/database.h"
#include "common/persian_calendar.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/look.h"
#include "platform/mbcalendar.h"
#include "platform/messages.h"
#include "test_database.h"
#include "test_rows.h"

using platform::FlexGrid;
using platform::Forms;
using platform::Messages;

namespace {

// Colours the tests expect from CellBackColor: white for an unpicked slot or a free bed, green for
// a booked bed, red for the picked slot. QColor equality needs an exact RGB match.
const QColor kWhite(255, 255, 255);
const QColor kGreen(69, 235, 168);
const QColor kRed(255, 0, 0);

// Runs one statement on a clinic::Connection that lives only for this call. The tests use it to
// reshape the settings table before the form loads.
void exec(const QString& sql, const QVariantList& params = {})
{
    clinic::Connection c;
    c.exec(sql, params);
}

// Overwrites the six schedule settings on all rows of sabet2 at once: morning from and to,
// afternoon from and to, the slot step in minutes, and the bed count. A null QVariant leaves that
// column null, which the bad-settings cases rely on.
void setSettings(const QVariant& amAz, const QVariant& amTa, const QVariant& pmAz, const QVariant& pmTa,
                 const QVariant& avg, const QVariant& beds)
{
    exec(QStringLiteral("UPDATE sabet2 SET am_az = ?, am_ta = ?, pm_az = ?, pm_ta = ?, avg_time = ?, takht = ?"),
         {amAz, amTa, pmAz, pmTa, avg, beds});
}

// Adds one booking with the year, month and day of the date, the hour and minute of the slot, the
// bed number and the booklet number. The booklet need not match a sick row, as
// bookingWithoutAPatientCounted shows.
void book(int y, int m, int d, int h, int mi, int bed, const QVariant& booklet)
{
    clinic::Connection c;
    test_rows::insert(c, QStringLiteral("nobatdehi"),
                      {{QStringLiteral("sal"), y}, {QStringLiteral("mah"), m}, {QStringLiteral("rooz"), d},
                       {QStringLiteral("saat"), h}, {QStringLiteral("daghighe"), mi},
                       {QStringLiteral("takht_no"), bed}, {QStringLiteral("per_no"), booklet}});
}

// Adds a patient. The bed grid looks up the name and family of a booking by this booklet number.
void patient(const QString& booklet, const QString& name, const QString& family)
{
    clinic::Connection c;
    test_rows::insert(c, QStringLiteral("sick"),
                      {{QStringLiteral("s_bimcode"), booklet}, {QStringLiteral("s_name"), name},
                       {QStringLiteral("s_family"), family}});
}

// Shows the form through Forms and waits until the window is exposed, so later mouse events land
// on a mapped viewport. A window that is never exposed only raises a warning, and the assertions
// that follow report the failure.
Form2* shown()
{
    auto* w = Forms::show<Form2>();
    if (!QTest::qWaitForWindowExposed(w))
        qWarning("window not exposed");
    return w;
}

// The user picks a day on the calendar.
void pickDay(Form2* w, const QString& day)
{
    // Turns the "yyyy/mm/dd" text into a QDate. An invalid date fails with the text as the
    // message, before the calendar is touched.
    const QDate d = platform::MBCalendar::dateOf(day);
    QVERIFY2(d.isValid(), qPrintable(day));
    // Setting the selected date stands in for a click on the calendar; dayPickedShowsTheDay checks
    // that Label2 follows it.
    w->MBCalendar1->setSelectedDate(d);
}

void doubleClick(FlexGrid* g, int row, int col)
{
    // Scrolling first keeps the cell inside the viewport, so visualRect gives coordinates the
    // clicks can hit even for a lower slot or bed row.
    const QModelIndex i = g->model()->index(row, col);
    g->scrollTo(i);
    const QRect r = g->visualRect(i);
    // As the mouse does it: press, release, then the second press arrives as a double click.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

// Matches the time text in column 0, starting at row 1 to skip the header. Returns -1 when no row
// has that text, for example "09:15" under a 30-minute step.
int slotRow(Form2* w, const QString& time)
{
    for (int r = 1; r < w->M1->Rows(); ++r)
        if (w->M1->TextMatrix(r, 0) == time)
            return r;
    return -1;
}

void pickSlot(Form2* w, const QString& time)
{
    // Fails when the time has no row. After the double click it checks that the current row moved,
    // so a click the grid ignored is caught here and not in a later count.
    const int r = slotRow(w, time);
    QVERIFY2(r > 0, qPrintable(time));
    doubleClick(w->M1, r, 0);
    QCOMPARE(w->M1->Row(), r);
}

QStringList slotTexts(Form2* w)
{
    // Collects the slot times below the header in grid order, so one QCOMPARE checks order and
    // count together.
    QStringList out;
    for (int r = 1; r < w->M1->Rows(); ++r)
        out << w->M1->TextMatrix(r, 0);
    return out;
}

// Every cell of the bed row in the colour, or the row named.
void rowColour(Form2* w, int r, const QColor& colour)
{
    // Covers columns 0 to 5, the full width of the six-column bed grid. A colour left over in any
    // column, the comment column included, fails with its bed and column named.
    for (int c = 0; c < 6; ++c)
        QVERIFY2(w->takhts->CellBackColor(r, c) == colour, qPrintable(QStringLiteral("bed %1 column %2").arg(r).arg(c)));
}

}  // namespace

// Each test builds its own TestDatabase and reaches the form through Forms. Cleanup must unload
// the form so the next test loads it afresh against new data.
class TestForm2 : public QObject {
    Q_OBJECT
private slots:
    // Clears the recorded messages so each test sees only the messages raised by its own load.
    void init() { Messages::reset(); }
    void cleanup()
    {
        // Unloads the schedule and the reception a bed double click can open, then calls
        // destroyPending, so the next get or show starts from a new form.
        Forms::unload<Form2>();
        Forms::unload<paziresh>();
        Forms::destroyPending();
    }

    void loadWithTheUsualDay();
    void controlsAndCaptions();
    void emptySettings();
    void badSettingsStopWithAMessage_data();
    void badSettingsStopWithAMessage();
    void slotRowsFollowTheSettings_data();
    void slotRowsFollowTheSettings();
    void dayPickedShowsTheDay();
    void bookingShownOnItsDayAndSlotOnly();
    void bedWhiteAgainInEveryColumn();
    void pickRepaintsTheWholeGrid();
    void bookingWithoutAPatientCounted();
    void twoBookingsOnOneBed();
    void twelveBedsRefreshed();
    void rowsWithoutATimePickNothing();
    void headerAndCommentColumn();
    void bedDoubleClickShowsReception();
    void writesNothing();
    void look();
};

void TestForm2::loadWithTheUsualDay()
{
    TestDatabase db;
    auto* w = Forms::get<Form2>();
    QCOMPARE(w->Label2->text(), QStringLiteral("14") + TodayPersianDate());
    QCOMPARE(w->MBCalendar1->SelectedDateText(), w->Label2->text());
    // Text1 holds the bed count from the default settings. Text2 and Text3 stay empty until a slot
    // is picked.
    QCOMPARE(w->Text1->text(), QStringLiteral("6"));
    QVERIFY(w->Text2->text().isEmpty());
    QVERIFY(w->Text3->text().isEmpty());
    // Seventeen slots under the header.
    QCOMPARE(w->M1->Rows(), 18);
    QCOMPARE(w->M1->Cols(), 1);
    QCOMPARE(w->M1->TextMatrix(0, 0), QStringLiteral("ساعت"));
    QCOMPARE(w->M1->ColWidth(0), 840);
    // The default settings trace out as follows: 08:00 up to before 12:00 in 30-minute steps fills
    // rows 1 to 8, ending at 11:30. Then 16:00 through 20:00 fills rows 9 to 17.
    QCOMPARE(w->M1->TextMatrix(1, 0), QStringLiteral("08:00"));
    QCOMPARE(w->M1->TextMatrix(8, 0), QStringLiteral("11:30"));
    QCOMPARE(w->M1->TextMatrix(9, 0), QStringLiteral("16:00"));
    QCOMPARE(w->M1->TextMatrix(17, 0), QStringLiteral("20:00"));
    // Six beds numbered; the header row blank until the first pick.
    QCOMPARE(w->takhts->Rows(), 7);
    QCOMPARE(w->takhts->Cols(), 6);
    for (int r = 1; r <= 6; ++r)
        QCOMPARE(w->takhts->TextMatrix(r, 0), QString::number(r));
    for (int c = 0; c < 6; ++c)
        QVERIFY(w->takhts->TextMatrix(0, c).isEmpty());
    // Only columns 0 to 4 have their widths checked; column 5 is left unchecked.
    const int widths[] = {1200, 1800, 1350, 1350, 5000};
    for (int c = 0; c < 5; ++c)
        QCOMPARE(w->takhts->ColWidth(c), widths[c]);
    QVERIFY(w->settings);
    // intime adds minutes to an "hh:mm" text and carries into the hour: 08:45 plus 30 gives 09:15.
    QCOMPARE(w->intime(QStringLiteral("08:45"), 30), QStringLiteral("09:15"));
    // A load with usable settings raises no message.
    QVERIFY(Messages::shown().isEmpty());
}

void TestForm2::controlsAndCaptions()
{
    TestDatabase db;
    auto* w = Forms::get<Form2>();
    QCOMPARE(w->windowTitle(), QStringLiteral(" "));
    const QList<std::pair<QLabel*, const char*>> labels = {
        {w->Label6, "تاريخ انتخاب شده"}, {w->Label4, "وضعيت تختها"}, {w->Label1, "تعداد تخت موجود"},
        {w->Label3, "تعداد تخت رزرو شده"}, {w->Label5, "تعداد تخت خالي"}};
    for (const auto& [label, caption] : labels)
        QCOMPARE(label->text(), QString::fromUtf8(caption));
    QCOMPARE(w->Command2->text(), QStringLiteral("زمان بندي"));
    // The scheduling button starts disabled.
    QVERIFY(!w->Command2->isEnabled());
    // Looks up each control by objectName, so a renamed widget fails with its name as the message.
    for (const char* name : {"MBCalendar1", "Label2", "M1", "takhts", "Text1", "Text2", "Text3", "Command2"})
        QVERIFY2(w->findChild<QWidget*>(QLatin1String(name)), name);
}

void TestForm2::emptySettings()
{
    TestDatabase db;
    // With sabet2 emptied, the load finds no settings row. Unlike the bad-settings cases it raises
    // no message, leaves settings false, and gives each grid only a header and one blank row.
    exec(QStringLiteral("DELETE FROM sabet2"));
    auto* w = shown();
    QCOMPARE(w->M1->Rows(), 2);
    QCOMPARE(w->M1->TextMatrix(0, 0), QStringLiteral("ساعت"));
    QVERIFY(w->M1->TextMatrix(1, 0).isEmpty());
    QCOMPARE(w->takhts->Rows(), 2);
    QVERIFY(w->Text1->text().isEmpty());
    QVERIFY(!w->settings);
    QVERIFY(Messages::shown().isEmpty());
    // Double-clicking the blank slot row must leave the counts empty, the row white and the bed
    // headers unset.
    doubleClick(w->M1, 1, 0);
    QVERIFY(w->Text2->text().isEmpty());
    QCOMPARE(w->M1->CellBackColor(1, 0), kWhite);
    QVERIFY(w->takhts->TextMatrix(0, 1).isEmpty());
}

void TestForm2::badSettingsStopWithAMessage_data()
{
    // Each row holds the six settings in setSettings order. field is the column name the single
    // message must contain.
    QTest::addColumn<QVariantList>("row");
    QTest::addColumn<QString>("field");
    // A default-constructed QVariant is null and is stored as SQL NULL.
    const QVariant null;
    QTest::newRow("avg_time 0") << QVariantList{"08:00", "12:00", "16:00", "20:00", 0, 6} << "avg_time";
    QTest::newRow("avg_time missing") << QVariantList{"08:00", "12:00", "16:00", "20:00", null, 6} << "avg_time";
    // "9:00" lacks the leading zero of the other times, and that alone is expected to be rejected.
    QTest::newRow("am_az 9:00") << QVariantList{"9:00", "12:00", "16:00", "20:00", 30, 6} << "am_az";
    QTest::newRow("pm_ta missing") << QVariantList{"08:00", "12:00", "16:00", null, 30, 6} << "pm_ta";
    QTest::newRow("am_ta words") << QVariantList{"08:00", "noon", "16:00", "20:00", 30, 6} << "am_ta";
    QTest::newRow("takht missing") << QVariantList{"08:00", "12:00", "16:00", "20:00", 30, null} << "takht";
}

void TestForm2::badSettingsStopWithAMessage()
{
    QFETCH(QVariantList, row);
    QFETCH(QString, field);
    TestDatabase db;
    setSettings(row[0], row[1], row[2], row[3], row[4], row[5]);
    auto* w = Forms::get<Form2>();
    // A bad value gives exactly one message naming the field. Both grids shrink to a header and a
    // blank row, the bed count is empty, but the date label is still set.
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY2(Messages::shown().first().contains(field), qPrintable(Messages::shown().first()));
    QCOMPARE(w->M1->Rows(), 2);
    QVERIFY(w->M1->TextMatrix(1, 0).isEmpty());
    QCOMPARE(w->takhts->Rows(), 2);
    QVERIFY(w->Text1->text().isEmpty());
    QCOMPARE(w->Label2->text(), QStringLiteral("14") + TodayPersianDate());
}

void TestForm2::slotRowsFollowTheSettings_data()
{
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("rows");
    // Morning slots stop before reaching am_ta: 11:30 plus 30 is 12:00, past 11:45, so 11:30 is
    // the last. The afternoon includes its end, 17:00.
    QTest::newRow("morning end 11:45")
        << QStringList{"08:00", "11:45", "16:00", "17:00"} << 30
        << QStringList{"08:00", "08:30", "09:00", "09:30", "10:00", "10:30", "11:00", "11:30", "16:00", "16:30", "17:00"};
    // The morning start is listed even though it lies after am_ta, and nothing follows it before
    // the afternoon.
    QTest::newRow("morning start after its end")
        << QStringList{"13:00", "12:00", "16:00", "17:00"} << 30 << QStringList{"13:00", "16:00", "16:30", "17:00"};
    // The afternoon runs on to the first time at or past pm_ta. 19:30 is before 19:45, so 20:00 is
    // added and ends the list. A morning of 08:00 to 08:30 gives 08:00 alone.
    QTest::newRow("afternoon end 19:45")
        << QStringList{"08:00", "08:30", "19:00", "19:45"} << 30 << QStringList{"08:00", "19:00", "19:30", "20:00"};
}

void TestForm2::slotRowsFollowTheSettings()
{
    QFETCH(QStringList, times);
    QFETCH(int, step);
    QFETCH(QStringList, rows);
    TestDatabase db;
    setSettings(times[0], times[1], times[2], times[3], step, 6);
    auto* w = Forms::get<Form2>();
    QCOMPARE(slotTexts(w), rows);
    // Another day does not change the list.
    pickDay(w, QStringLiteral("1390/04/13"));
    QCOMPARE(slotTexts(w), rows);
}

void TestForm2::dayPickedShowsTheDay()
{
    TestDatabase db;
    // Booklet "1" has no sick row, yet the booking still counts.
    book(1390, 4, 13, 9, 30, 3, QStringLiteral("1"));
    auto* w = shown();
    pickDay(w, QStringLiteral("1390/04/13"));
    QCOMPARE(w->Label2->text(), QStringLiteral("1390/04/13"));
    pickSlot(w, QStringLiteral("09:30"));
    // Text2 counts the booked beds at the picked slot of the picked day.
    QCOMPARE(w->Text2->text(), QStringLiteral("1"));
    // A new day keeps the beds and counts of the last pick.
    pickDay(w, QStringLiteral("1390/04/14"));
    QCOMPARE(w->Label2->text(), QStringLiteral("1390/04/14"));
    QCOMPARE(w->Text2->text(), QStringLiteral("1"));
    QCOMPARE(w->takhts->TextMatrix(3, 1), QStringLiteral("1"));
    rowColour(w, 3, kGreen);
}

void TestForm2::bookingShownOnItsDayAndSlotOnly()
{
    TestDatabase db;
    patient(QStringLiteral("5500000007"), QStringLiteral("علي"), QStringLiteral("محمدي"));
    book(1390, 4, 13, 9, 30, 3, QStringLiteral("5500000007"));
    auto* w = shown();
    pickDay(w, QStringLiteral("1390/04/13"));
    pickSlot(w, QStringLiteral("09:30"));
    // The bed grid's header row gets these captions only on the first slot pick; column 5 stays
    // blank.
    const QStringList headers = {"شماره تخت", "بيمار", "نام", "نام خانوادگي", "توضيحات", ""};
    for (int c = 0; c < 6; ++c)
        QCOMPARE(w->takhts->TextMatrix(0, c), headers[c]);
    // Every bed but 3 shows the free-bed text and stays white across all six columns.
    for (int r = 1; r <= 6; ++r) {
        if (r == 3)
            continue;
        QCOMPARE(w->takhts->TextMatrix(r, 1), QStringLiteral("خالي"));
        rowColour(w, r, kWhite);
    }
    QCOMPARE(w->takhts->TextMatrix(3, 0), QStringLiteral("3"));
    QCOMPARE(w->takhts->TextMatrix(3, 1), QStringLiteral("5500000007"));
    QCOMPARE(w->takhts->TextMatrix(3, 2), QStringLiteral("علي"));
    QCOMPARE(w->takhts->TextMatrix(3, 3), QStringLiteral("محمدي"));
    rowColour(w, 3, kGreen);
    // Booked 1, free 5: the free count is the six beds in Text1 minus the one booked.
    QCOMPARE(w->Text2->text(), QStringLiteral("1"));
    QCOMPARE(w->Text3->text(), QStringLiteral("5"));
    // The picked slot red, the others white.
    const int picked = slotRow(w, QStringLiteral("09:30"));
    for (int r = 1; r < w->M1->Rows(); ++r)
        QCOMPARE(w->M1->CellBackColor(r, 0), r == picked ? kRed : kWhite);
    // The grid's current row follows the double click to the picked slot.
    QCOMPARE(w->M1->Row(), picked);

    // Not at 09:00 the same day, nor at 09:30 the next day.
    pickSlot(w, QStringLiteral("09:00"));
    // Picking 09:00 clears bed 3, so the counts go back to 0 booked and 6 free.
    QCOMPARE(w->takhts->TextMatrix(3, 1), QStringLiteral("خالي"));
    QCOMPARE(w->Text2->text(), QStringLiteral("0"));
    QCOMPARE(w->Text3->text(), QStringLiteral("6"));
    // The same time on another day matches nothing, so a booking is matched on its day as well as
    // its time.
    pickDay(w, QStringLiteral("1390/04/14"));
    pickSlot(w, QStringLiteral("09:30"));
    QCOMPARE(w->takhts->TextMatrix(3, 1), QStringLiteral("خالي"));
    QCOMPARE(w->Text2->text(), QStringLiteral("0"));
}

void TestForm2::bedWhiteAgainInEveryColumn()
{
    TestDatabase db;
    patient(QStringLiteral("42"), QStringLiteral("زهرا"), QStringLiteral("نوري"));
    // Bed 6 is the last row, and 16:30 is an afternoon slot.
    book(1405, 2, 1, 16, 30, 6, QStringLiteral("42"));
    auto* w = shown();
    pickDay(w, QStringLiteral("1405/02/01"));
    pickSlot(w, QStringLiteral("16:30"));
    rowColour(w, 6, kGreen);
    QCOMPARE(w->takhts->TextMatrix(6, 2), QStringLiteral("زهرا"));
    // Moving to 17:00 must clear the name and family as well as the booklet, and repaint all six
    // columns white.
    pickSlot(w, QStringLiteral("17:00"));
    rowColour(w, 6, kWhite);
    QCOMPARE(w->takhts->TextMatrix(6, 1), QStringLiteral("خالي"));
    QVERIFY(w->takhts->TextMatrix(6, 2).isEmpty());
    QVERIFY(w->takhts->TextMatrix(6, 3).isEmpty());
    // The red mark moves: the earlier slot goes back to white.
    QCOMPARE(w->M1->CellBackColor(slotRow(w, QStringLiteral("16:30")), 0), kWhite);
    QCOMPARE(w->M1->CellBackColor(slotRow(w, QStringLiteral("17:00")), 0), kRed);
}

// What the screen shows of the grids after two picks in turn is what they paint afresh: no
// trace of the earlier pick's colours is left at the cells' edges (offscreen the slot grid's
// red edge shows such a trace; under X the booked beds' green ones as well).
void TestForm2::pickRepaintsTheWholeGrid()
{
    TestDatabase db;
    // The Persian look is applied so the grids paint as they do in the application.
    platform::applyPersianLook(*qApp);
    patient(QStringLiteral("5500000007"), QStringLiteral("علي"), QStringLiteral("محمدي"));
    book(1405, 9, 23, 9, 30, 2, QStringLiteral("5500000007"));
    // A second booking without a sick row, so both a named bed and an unnamed bed are painted
    // green.
    book(1405, 9, 23, 9, 30, 4, QStringLiteral("7700000001"));
    auto* w = shown();
    pickDay(w, QStringLiteral("1405/09/23"));
    pickSlot(w, QStringLiteral("09:30"));
    QCOMPARE(w->Text2->text(), QStringLiteral("2"));
    // The wait lets queued paint events run before the next pick or the capture.
    QTest::qWait(50);
    pickDay(w, QStringLiteral("1405/09/24"));
    pickSlot(w, QStringLiteral("10:00"));
    QCOMPARE(w->Text2->text(), QStringLiteral("0"));
    QTest::qWait(50);
    // The window as its backing store holds it, against each grid painted fresh.
    const QImage screen = w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    // When CLINIC_KEEP_PNG names a folder, both images of each grid are saved there for
    // inspection.
    const QString keep = qEnvironmentVariable("CLINIC_KEEP_PNG");
    QStringList traces;
    for (FlexGrid* grid : {w->M1, w->takhts}) {
        // The grid's rectangle in window coordinates is cut from the window capture and compared
        // with grid->grab() at the same size.
        const QRect at(grid->mapTo(w, QPoint(0, 0)), grid->size());
        const QImage shownPart = screen.copy(at);
        const QImage fresh = grid->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (!keep.isEmpty()) {
            shownPart.save(QDir(keep).filePath(grid->objectName() + QStringLiteral("-shown.png")));
            fresh.save(QDir(keep).filePath(grid->objectName() + QStringLiteral("-fresh.png")));
        }
        QCOMPARE(shownPart.size(), fresh.size());
        // Counts the RGB32 pixels that differ. Nonzero counts are collected, so one failure
        // reports both grids.
        int differ = 0;
        for (int y = 0; y < fresh.height(); ++y)
            for (int x = 0; x < fresh.width(); ++x)
                differ += shownPart.pixel(x, y) != fresh.pixel(x, y);
        if (differ)
            traces << QStringLiteral("%1: %2 pixels differ").arg(grid->objectName()).arg(differ);
    }
    QVERIFY2(traces.isEmpty(), qPrintable(traces.join(QStringLiteral("; "))));
}

void TestForm2::bookingWithoutAPatientCounted()
{
    TestDatabase db;
    // Booklet "12345" has no sick row. The bed shows the booklet with a blank name and family, yet
    // it is still green and counted.
    book(1405, 2, 1, 8, 0, 2, QStringLiteral("12345"));
    auto* w = shown();
    pickDay(w, QStringLiteral("1405/02/01"));
    pickSlot(w, QStringLiteral("08:00"));
    QCOMPARE(w->takhts->TextMatrix(2, 1), QStringLiteral("12345"));
    QVERIFY(w->takhts->TextMatrix(2, 2).isEmpty());
    QVERIFY(w->takhts->TextMatrix(2, 3).isEmpty());
    rowColour(w, 2, kGreen);
    QCOMPARE(w->Text2->text(), QStringLiteral("1"));
    QCOMPARE(w->Text3->text(), QStringLiteral("5"));
}

void TestForm2::twoBookingsOnOneBed()
{
    TestDatabase db;
    patient(QStringLiteral("111"), QStringLiteral("اول"), QStringLiteral("الف"));
    patient(QStringLiteral("222"), QStringLiteral("دوم"), QStringLiteral("ب"));
    // Two bookings on bed 1 at the same slot and a third on bed 4. Bed 1 shows booklet 111, and
    // the booked count is 2, one per bed rather than one per row, leaving 6 minus 2, or 4, free.
    book(1405, 2, 1, 8, 30, 1, QStringLiteral("111"));
    book(1405, 2, 1, 8, 30, 1, QStringLiteral("222"));
    book(1405, 2, 1, 8, 30, 4, QStringLiteral("222"));
    auto* w = shown();
    pickDay(w, QStringLiteral("1405/02/01"));
    pickSlot(w, QStringLiteral("08:30"));
    QCOMPARE(w->takhts->TextMatrix(1, 1), QStringLiteral("111"));
    QCOMPARE(w->takhts->TextMatrix(1, 2), QStringLiteral("اول"));
    QCOMPARE(w->takhts->TextMatrix(4, 1), QStringLiteral("222"));
    QCOMPARE(w->Text2->text(), QStringLiteral("2"));
    QCOMPARE(w->Text3->text(), QStringLiteral("4"));
}

void TestForm2::twelveBedsRefreshed()
{
    TestDatabase db;
    // Twelve beds give 13 rows with the header, so a refresh must reach rows past six.
    setSettings("08:00", "12:00", "16:00", "20:00", 30, 12);
    for (int bed = 1; bed <= 12; ++bed)
        book(1405, 2, 1, 10, 0, bed, QString::number(bed));
    auto* w = shown();
    QCOMPARE(w->takhts->Rows(), 13);
    pickDay(w, QStringLiteral("1405/02/01"));
    pickSlot(w, QStringLiteral("10:00"));
    // All twelve beds are booked, so the free count is 0.
    QCOMPARE(w->Text2->text(), QStringLiteral("12"));
    QCOMPARE(w->Text3->text(), QStringLiteral("0"));
    // The next slot has no bookings, so every one of the twelve rows must go back to free and
    // white.
    pickSlot(w, QStringLiteral("10:30"));
    for (int r = 1; r <= 12; ++r) {
        QCOMPARE(w->takhts->TextMatrix(r, 1), QStringLiteral("خالي"));
        rowColour(w, r, kWhite);
    }
    QCOMPARE(w->Text3->text(), QStringLiteral("12"));
}

void TestForm2::rowsWithoutATimePickNothing()
{
    TestDatabase db;
    book(1405, 2, 1, 8, 0, 1, QStringLiteral("1"));
    auto* w = shown();
    pickDay(w, QStringLiteral("1405/02/01"));
    pickSlot(w, QStringLiteral("08:00"));
    // The header and a row whose time is gone pick nothing: the last pick stays.
    doubleClick(w->M1, 0, 0);
    QCOMPARE(w->Text2->text(), QStringLiteral("1"));
    // Blanking row 5's time turns it into a row without a time. Double-clicking it must keep the
    // 08:00 pick, its red mark and bed 1's green.
    w->M1->setTextMatrix(5, 0, QString());
    doubleClick(w->M1, 5, 0);
    QCOMPARE(w->Text2->text(), QStringLiteral("1"));
    QCOMPARE(w->M1->CellBackColor(1, 0), kRed);
    QCOMPARE(w->M1->CellBackColor(5, 0), kWhite);
    rowColour(w, 1, kGreen);
}

void TestForm2::headerAndCommentColumn()
{
    TestDatabase db;
    auto* w = shown();
    // Text in the comment column, column 4, before any pick.
    w->takhts->setTextMatrix(2, 4, QStringLiteral("پنجره"));
    pickSlot(w, QStringLiteral("11:30"));
    QCOMPARE(w->takhts->TextMatrix(2, 4), QStringLiteral("پنجره"));  // column 4 keeps its text
    // A fresh database has no booking at 11:30: 0 booked and 6 free.
    QCOMPARE(w->Text2->text(), QStringLiteral("0"));
    QCOMPARE(w->Text3->text(), QStringLiteral("6"));
    // The free count follows the beds box, typed in Persian digits too.
    w->Text1->clear();
    // Each character is sent with its text, so Text1 receives Persian digits as typed. It must
    // then read "10" in ASCII digits.
    for (const QChar ch : QString::fromUtf8("۱۰"))
        QTest::sendKeyEvent(QTest::KeyAction::Click, w->Text1, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    QCOMPARE(w->Text1->text(), QStringLiteral("10"));
    pickSlot(w, QStringLiteral("11:00"));
    // Free is 10 minus 0 booked, so Text3 comes from Text1 and not from the settings.
    QCOMPARE(w->Text3->text(), QStringLiteral("10"));
}

void TestForm2::bedDoubleClickShowsReception()
{
    TestDatabase db;
    patient(QStringLiteral("5500000007"), QStringLiteral("علي"), QStringLiteral("محمدي"));
    book(1390, 4, 13, 9, 30, 3, QStringLiteral("5500000007"));
    auto* w = shown();
    pickDay(w, QStringLiteral("1390/04/13"));
    pickSlot(w, QStringLiteral("09:30"));
    // The reception is not loaded before the bed is double-clicked.
    QVERIFY(!Forms::isLoaded<paziresh>());
    // Double-clicks the booklet cell of the booked bed 3.
    doubleClick(w->takhts, 3, 1);
    QVERIFY(Forms::isLoaded<paziresh>());
    auto* p = Forms::get<paziresh>();
    QVERIFY(p->isVisible());
    QVERIFY(p->Text7->text().isEmpty());  // nothing handed over
    // The reception's bimar box reads "0", since nothing was handed over.
    QCOMPARE(p->bimar->text(), QStringLiteral("0"));
    // Non-modal, so the schedule stays usable while the reception is open.
    QVERIFY(!p->isModal());
    // The schedule keeps what it showed.
    QCOMPARE(w->takhts->TextMatrix(3, 1), QStringLiteral("5500000007"));
}

void TestForm2::writesNothing()
{
    TestDatabase db;
    patient(QStringLiteral("5500000007"), QStringLiteral("علي"), QStringLiteral("محمدي"));
    book(1390, 4, 13, 9, 30, 3, QStringLiteral("5500000007"));
    // Snapshot taken after the test rows are in and before the form loads.
    const QString before = dumpDatabase();
    auto* w = shown();
    pickDay(w, QStringLiteral("1390/04/13"));
    pickSlot(w, QStringLiteral("09:30"));
    pickSlot(w, QStringLiteral("20:00"));
    // The form is unloaded and destroyed before the comparison, so a write made on closing is
    // caught as well.
    Forms::unload<Form2>();
    Forms::destroyPending();
    QCOMPARE(dumpDatabase(), before);
}

void TestForm2::look()
{
    TestDatabase db;
    platform::applyPersianLook(*qApp);
    patient(QStringLiteral("5500000007"), QStringLiteral("علي"), QStringLiteral("محمدي"));
    patient(QStringLiteral("5500000014"), QStringLiteral("زهرا"), QStringLiteral("حسيني"));
    book(1405, 9, 23, 9, 30, 1, QStringLiteral("5500000007"));
    book(1405, 9, 23, 9, 30, 3, QStringLiteral("5500000014"));
    book(1405, 9, 23, 9, 30, 5, QStringLiteral("7700000001"));
    auto* w = shown();
    pickDay(w, QStringLiteral("1405/09/23"));
    pickSlot(w, QStringLiteral("09:30"));
    QCOMPARE(w->Text2->text(), QStringLiteral("3"));
    // Renders the window to an image. The test checks only that the image is not null, and with
    // CLINIC_KEEP_PNG set it fails if the file cannot be written.
    const QImage shot = w->grab().toImage();
    QVERIFY(!shot.isNull());
    const QString keep = qEnvironmentVariable("CLINIC_KEEP_PNG");
    if (!keep.isEmpty())
        QVERIFY(shot.save(QDir(keep).filePath(QStringLiteral("Form2.png"))));
}

// QTEST_MAIN creates the application the widgets need and runs the private slots, with init and
// cleanup around each test; the moc include is needed because Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestForm2)
#include "test_form2.moc"
