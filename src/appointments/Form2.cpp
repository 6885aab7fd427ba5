/*
 * Day schedule window. On load it opens a connection, reads the first row of sabet2 and checks it
 * with schedule::checkSettings. It then fills the bed count, the numbered bed rows and the slot
 * grid's times. A double-click on a slot asks schedule::Bookings for that day's and time's beds,
 * recolours both grids and fills the reserved and free counts. Bookings is built from the
 * connection, so it is created after dbs and released before it.
 */
#include "Form2.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>

#include "appointments/paziresh.h"
#include "common/persian_calendar.h"
#include "common/text_services.h"
#include "entry/entry_support.h"
#include "platform/box_number.h"
#include "platform/flexgrid.h"
#include "platform/mbcalendar.h"
#include "platform/messages.h"
#include "refdata/registry_support.h"
#include "ui_Form2.h"

namespace {
const QColor kWhite(255, 255, 255);

// Bed grid columns: width in twips (column 5 keeps the grid's own) and header title.
struct BedColumn {
    int twips;
    const char* title;
};
const BedColumn kBedColumns[] = {
    {1200, "شماره تخت"}, {1800, "بيمار"}, {1350, "نام"}, {1350, "نام خانوادگي"}, {5000, "توضيحات"}, {-1, ""},
};
// kBedCols must equal the number of entries in kBedColumns, because both loops index that table
// with it.
constexpr int kBedCols = 6;
constexpr int kSlotWidth = 840;
}  // namespace

const QColor& Form2::pickedColor()
{
    static const QColor c(255, 0, 0);
    return c;
}

const QColor& Form2::bookedColor()
{
    static const QColor c(69, 235, 168);
    return c;
}

Form2::Form2(QWidget* parent) : platform::Window(parent), ui(std::make_unique<Ui::Form2>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("Form2"));
    MBCalendar1 = ui->MBCalendar1;
    M1 = ui->M1;
    takhts = ui->takhts;
    Label1 = ui->Label1; Label2 = ui->Label2; Label3 = ui->Label3;
    Label4 = ui->Label4; Label5 = ui->Label5; Label6 = ui->Label6;
    Text1 = ui->Text1; Text2 = ui->Text2; Text3 = ui->Text3;
    Command2 = ui->Command2;
    // One header row in each grid; every column takes colours.
    M1->setCols(1);
    M1->setFixedCols(0);
    takhts->setFixedCols(0);

    connect(MBCalendar1, &platform::MBCalendar::DayPicked, this, [this] { MBCalendar1_DayPicked(); });
    connect(M1, &platform::FlexGrid::DblClick, this, [this] { M1_DblClick(); });
    connect(takhts, &platform::FlexGrid::DblClick, this, [this] { takhts_DblClick(); });
}

Form2::~Form2() { closeDatabase(); }

void Form2::closeDatabase()
{
    // m_bookings goes first because it was built from dbs. The destructor and Form_Unload both
    // call this; a second call finds both pointers empty and does nothing.
    m_bookings.reset();
    dbs.reset();
}

QString Form2::intime(const QString& t, const QVariant& n) const { return schedule::intime(t, n); }

void Form2::Form_Load()
{
    // Label2 mirrors the calendar, and M1_DblClick takes the day from Label2 rather than from the
    // calendar.
    MBCalendar1->setSelectedDateText(TodayPersianDate());
    Label2->setText(MBCalendar1->SelectedDateText());

    takhts->setCols(kBedCols);
    for (int c = 0; c < kBedCols; ++c)
        if (kBedColumns[c].twips >= 0)
            takhts->setColWidth(c, kBedColumns[c].twips);
    M1->setColWidth(0, kSlotWidth);
    M1->setTextMatrix(0, 0, QStringLiteral("ساعت"));

    registry::guarded("Form_Load", [&] {
        dbs = std::make_unique<clinic::Connection>();
        m_bookings = std::make_unique<schedule::Bookings>(*dbs);
        auto first = dbs->exec(QStringLiteral("SELECT * FROM sabet2 ORDER BY rowid LIMIT 1"));
        if (!first.next())
            return;  // no settings: the grids keep their header and one blank row
        const schedule::SettingsCheck check = schedule::checkSettings(first.record());
        // Once the record is taken, the read is ended before the connection is used for anything
        // else.
        first.finish();
        if (!check.settings) {
            platform::Messages::ok(check.message);
            return;
        }
        settings = check.settings;
        Text1->setText(QString::number(settings->takht));
        // Row 0 is the header, so takht beds need takht+1 rows: for takht 4 the grid gets 5 rows,
        // numbered 1 to 4 in column 0. buildSlots uses the same offset, with time i in row i+1.
        takhts->setRows(settings->takht + 1);
        for (int i = 1; i <= settings->takht; ++i)
            takhts->setTextMatrix(i, 0, QString::number(i));
        buildSlots(*settings);
    });
}

void Form2::Form_Unload() { closeDatabase(); }

void Form2::buildSlots(const schedule::Settings& s)
{
    const QStringList times = schedule::slotTimes(s);
    M1->setRows(times.size() + 1);
    for (int i = 0; i < times.size(); ++i)
        M1->setTextMatrix(i + 1, 0, times.at(i));
}

void Form2::MBCalendar1_DayPicked() { Label2->setText(MBCalendar1->SelectedDateText()); }

void Form2::M1_DblClick()
{
    const int picked = M1->Row();
    // The checks run in this order. Both the header row and a row whose first cell is not a slot
    // time return before anything is read, and so does a window whose load never created
    // m_bookings.
    if (picked < M1->FixedRows() || !schedule::isSlotTime(M1->TextMatrix(picked, 0)) || !m_bookings)
        return;  // the header, or a row without a time
    registry::guarded("M1_DblClick", [&] {
        // The bed count comes from the grid's rows, so it matches what was drawn. booked must hold
        // at least that many entries, because each row reads booked.at(r - 1).
        const int beds = takhts->Rows() - 1;
        const QVector<schedule::Bed> booked =
            m_bookings->beds(schedule::slotOf(Label2->text(), M1->TextMatrix(picked, 0)), beds);

        // Each cell takes its final colour once: the picked slot red and every other white, a
        // booked bed's row green and every other bed white.
        for (int r = 1; r < M1->Rows(); ++r)
            M1->setCellBackColor(r, 0, r == picked ? pickedColor() : kWhite);
        M1->setRow(picked);

        // Column titles are written here on every double-click, not at load.
        for (int c = 0; c < kBedCols; ++c)
            takhts->setTextMatrix(0, c, QString::fromUtf8(kBedColumns[c].title));
        int reserved = 0;
        for (int r = 1; r <= beds; ++r) {
            const schedule::Bed& b = booked.at(r - 1);
            takhts->setTextMatrix(r, 1, b.booked ? b.booklet : QStringLiteral("خالي"));
            takhts->setTextMatrix(r, 2, b.name);
            takhts->setTextMatrix(r, 3, b.family);
            for (int c = 0; c < kBedCols; ++c)
                takhts->setCellBackColor(r, c, b.booked ? bookedColor() : kWhite);
            if (b.booked)
                ++reserved;
        }
        entry::setBoxText(Text2, QString::number(reserved));
        // Free beds are the number in Text1 minus reserved: with 6 beds and 2 booked, Text3 shows
        // 4.
        entry::setBoxText(Text3, NumberText(platform::numberInBox(Text1) - reserved));
    });
}

void Form2::takhts_DblClick() { platform::Forms::show<paziresh>(); }
