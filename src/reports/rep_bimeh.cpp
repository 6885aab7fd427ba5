/*
 * Sets up a month-range picker. Loading lists the twelve Persian month names in the first box with
 * none chosen and fills the year box. Picking a first month refills the last-month box from that
 * month on. The constructor wires the three handlers.
 */
#include "rep_bimeh.h"

#include "ui_rep_bimeh.h"

#include "common/persian_calendar.h"
#include "common/text_services.h"

rep_bimeh::rep_bimeh(QWidget* parent) : platform::Window(parent), ui(std::make_unique<Ui::rep_bimeh>())
{
    ui->setupUi(this);
    ComboBox1 = ui->ComboBox1;
    ComboBox2 = ui->ComboBox2;
    Text1 = ui->Text1;
    Command2 = ui->Command2;
    Command1 = ui->Command1;
    connect(ComboBox1, &QComboBox::activated, this, &rep_bimeh::ComboBox1_Click);
    connect(Command2, &QPushButton::clicked, this, &rep_bimeh::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &rep_bimeh::Command1_Click);
}

rep_bimeh::~rep_bimeh() = default;

void rep_bimeh::Form_Load()
{
    for (int month = 1; month <= 12; ++month)
        ComboBox1->addItem(PersianMonthName(month));
    ComboBox1->setCurrentIndex(-1);
    // The year box gets the first two characters of today's Persian date, as TodayPersianDate
    // formats it.
    Text1->setText(TodayPersianDate().left(2));
}

void rep_bimeh::ComboBox1_Click()
{
    ComboBox2->clear();
    // No entry chosen (index -1) starts at 0, whose name is empty.
    for (int month = ComboBox1->currentIndex() + 1; month <= 12; ++month)
        ComboBox2->addItem(PersianMonthName(month));
    // The last-month box shows the first month's text, so a range of a single month needs no
    // second pick.
    ComboBox2->setEditText(ComboBox1->currentText());
}

void rep_bimeh::Command2_Click() {}

void rep_bimeh::Command1_Click() { platform::Forms::unload(this); }
