#include "frm_start.h"

#include "ui_frm_start.h"

#include <QCheckBox>

#include "appointments/Form2.h"
#include "appointments/nobat.h"
#include "entry/inp_khedmat.h"
#include "reports/bim_takmili.h"

frm_start::frm_start(QWidget* parent) : platform::Window(parent), ui(std::make_unique<Ui::frm_start>())
{
    ui->setupUi(this);
    Label1 = ui->Label1;
    Text1 = ui->Text1;
    Frame1 = ui->Frame1;
    Command3 = ui->Command3;
    Command4 = ui->Command4;
    Command6 = ui->Command6;
    Command2 = ui->Command2;

    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(Command3, &QPushButton::clicked, this, &frm_start::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frm_start::Command4_Click);
    connect(Command6, &QPushButton::clicked, this, &frm_start::Command6_Click);
    connect(Command2, &QPushButton::clicked, this, &frm_start::Command2_Click);
}

frm_start::~frm_start() = default;

void frm_start::Form_Load() { Frame1->setEnabled(false); }

void frm_start::Text1_Change() { Frame1->setEnabled(!Text1->text().trimmed().isEmpty()); }

void frm_start::Command3_Click()
{
    // Untick the month filter first (loading the window hidden when needed), so the browse
    // set holds every prescription again before the patient is looked up.
    auto* w = platform::Forms::get<inp_khedmat>();
    w->Check3->setChecked(false);
    platform::Forms::show<inp_khedmat>();
    // Passed as typed: the window's own lookup trims it.
    w->Text7->setText(Text1->text());
    w->Text7_Validate(false);
    w->Command15_Click();
}

void frm_start::Command4_Click()
{
    auto* w = platform::Forms::show<inp_khedmat>();
    w->Text7->setText(Text1->text());
    w->Text7_Validate(false);
    w->Command6_Click();
}

void frm_start::Command6_Click()
{
    auto* w = platform::Forms::show<bim_takmili>();
    w->Text5->setText(Text1->text());
    w->Text5_KeyPress(13);
    w->Command3_Click();
}

// The desk's pair: the day schedule, and in front of it the visit list of the patient with
// this booklet number (written into its box at once: one lookup, not one per character).
void frm_start::Command2_Click()
{
    platform::Forms::show<Form2>();
    nobat::showWindow()->takeBooklet(Text1->text());
}
