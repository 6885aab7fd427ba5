#pragma once
// The day schedule: the clinic's time slots of a working day (from the settings row of
// sabet2), and for a day picked on the Persian calendar and a slot double-clicked in the slot
// grid, which beds are booked (nobatdehi) and by whom, with the counts of reserved and free
// beds. A double-click on a bed shows the reception window, handing it nothing. The window
// writes nothing. Rules: schedule_rules.h.

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

#include "appointments/schedule_rules.h"
#include "common/database.h"
#include "platform/forms.h"

class QLabel;
class QLineEdit;
class QPushButton;
namespace platform {
class FlexGrid;
class MBCalendar;
}  // namespace platform
namespace Ui {
class Form2;
}

class Form2 : public platform::Window {
    Q_OBJECT

public:
    explicit Form2(QWidget* parent = nullptr);
    ~Form2() override;

    void Form_Load() override;
    void Form_Unload() override;

    // --- public procedures and state ---------------------------------------------------------
    // The time n minutes after t (HH:MM); see schedule::intime.
    QString intime(const QString& t, const QVariant& n) const;

    std::unique_ptr<clinic::Connection> dbs;
    // The settings read at load, when sabet2 has a sound first row.
    std::optional<schedule::Settings> settings;

    // --- handlers ----------------------------------------------------------------------------
    void MBCalendar1_DayPicked();
    void M1_DblClick();      // the bookings of the picked slot on the day in Label2
    void takhts_DblClick();  // shows the reception window

    // The slot grid's picked row colour and a booked bed's.
    static const QColor& pickedColor();
    static const QColor& bookedColor();

    // --- controls ----------------------------------------------------------------------------
    platform::MBCalendar* MBCalendar1;
    platform::FlexGrid* M1;
    platform::FlexGrid* takhts;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    QLineEdit *Text1, *Text2, *Text3;
    QPushButton* Command2;

private:
    void buildSlots(const schedule::Settings& s);
    void closeDatabase();

    std::unique_ptr<Ui::Form2> ui;
    std::unique_ptr<schedule::Bookings> m_bookings;
};
