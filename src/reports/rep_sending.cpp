/*
 * Drives the Medical Services monthly statement. Loading opens the window's own connection and
 * lists the insurers. The month box fills the date boxes. "ثبت" computes the figures into ten
 * boxes and keeps the row in computed. "تاييد و گزارش" writes the boxes back with that row and
 * prints. figureBoxes ties each box to one field of statement::Figures, both for showing and for
 * reading back. Unloading drops the connection.
 */
#include "rep_sending.h"

#include "ui_rep_sending.h"

#include <QSqlQuery>

#include "common/persian_calendar.h"
#include "common/text_services.h"
#include "platform/messages.h"
#include "refdata/codes.h"
#include "reports/statement_window_support.h"

rep_sending::rep_sending(QWidget* parent) : platform::Window(parent), ui(std::make_unique<Ui::rep_sending>())
{
    ui->setupUi(this);
    XPCombo1 = ui->XPCombo1;
    XPCombo2 = ui->XPCombo2;
    Text3 = ui->Text3;
    Text1 = ui->Text1;
    Text2 = ui->Text2;
    Text4 = ui->Text4;
    Text5 = ui->Text5;
    Text6 = ui->Text6;
    Text7 = ui->Text7;
    text8 = ui->text8;
    Text9 = ui->Text9;
    Text10 = ui->Text10;
    Text11 = ui->Text11;
    Text12 = ui->Text12;
    Text13 = ui->Text13;
    ProgBarXP1 = ui->ProgBarXP1;
    Command1 = ui->Command1;
    Command3 = ui->Command3;
    Command2 = ui->Command2;

    Text1->setMask(QStringLiteral("##/##/##"));
    Text2->setMask(QStringLiteral("##/##/##"));

    connect(XPCombo2, &platform::XPCombo::Click, this, &rep_sending::MonthToPeriod);
    connect(Command1, &QPushButton::clicked, this, &rep_sending::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &rep_sending::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &rep_sending::Command2_Click);
}

rep_sending::~rep_sending() = default;

void rep_sending::Form_Load()
{
    clinic::maketbl();
    // The connection is held in db for the window's whole life; every compute and write-back goes
    // through it.
    statement_window::openAndListInsurers(db, XPCombo1);
    XPCombo1->setText(codes::medicalServicesTitle());
    statement_window::fillPeriodBoxes(XPCombo2, Text3);
    ProgBarXP1->setValue(0);
}

// Destroys the connection Form_Load opened.
void rep_sending::Form_Unload() { db.reset(); }

void rep_sending::MonthToPeriod() { statement_window::monthToPeriod(XPCombo2, Text3, Text1, Text2); }

statement_window::FigureBoxes rep_sending::figureBoxes() const
{
    using F = statement::Figures;
    // Each pair of boxes shows one row's _ted field, then its _mab field; the last pair holds
    // ted_noskhe and mab_jam.
    return {
        {Text4, &F::kd_ted},
        {Text5, &F::kd_mab},
        {Text6, &F::kf_ted},
        {Text7, &F::kf_mab},
        {text8, &F::sa_ted},
        {Text9, &F::sa_mab},
        {Text10, &F::r_ted},
        {Text11, &F::r_mab},
        {Text12, &F::ted_noskhe},
        {Text13, &F::mab_jam},
    };
}

void rep_sending::Command1_Click()
{
    // The input bundles the insurer box, both dates, and the month and year boxes for
    // statement::Kind::MedicalServices. The result replaces computed.
    computed = statement_window::computeAndShow(
        db, statement_window::input(statement::Kind::MedicalServices, XPCombo1, Text1, Text2, XPCombo2, Text3),
        ProgBarXP1, figureBoxes());
}

void rep_sending::Command3_Click()
{
    // A negative count removes the row: nothing more to print until the next compute.
    if (!statement_window::writeBack(db, statement::Kind::MedicalServices, computed, figureBoxes(), true))
        return;
    // A row removed for a negative count still prints: the statement without its row.
    Cr1.setReportFileName(platform::ReportControl::templatePath(QStringLiteral("fm0201.rpt")));
    Cr1.setShowPreview(true);
    // One box for a failed print: this window's sentence, the control's reason under it.
    Cr1.setCallerReportsFailures(true);
    // On a failed print the window stays open with its boxes, so the print can be tried again.
    if (!Cr1.run()) {
        platform::Messages::ok(QString::fromUtf8(statement::kPrintFailed) + QLatin1Char('\n') + Cr1.lastError());
        return;
    }
    // The window hides only after a print that succeeded.
    hide();
}

void rep_sending::Command2_Click() { platform::Forms::unload(this); }
