/*
 * Runs the oldest form of the service report. The month box and year fill the two masked date
 * boxes. The compute button runs service_report::run with the oldest switches, reading only the
 * dates, then hides the window unless the run stopped. Each run opens a connection of its own, and
 * a database error is reported and leaves the window open.
 */
#include "rep_mahane2.h"

#include "ui_rep_mahane2.h"

#include "platform/messages.h"
#include "platform/typing.h"
#include "refdata/codes.h"
#include "reports/service_report.h"
#include "reports/statement_window_support.h"

rep_mahane2::rep_mahane2(QWidget* parent) : platform::Window(parent), ui(std::make_unique<Ui::rep_mahane2>())
{
    ui->setupUi(this);
    XPCombo1 = ui->XPCombo1;
    XPCombo2 = ui->XPCombo2;
    Text3 = ui->Text3;
    Text1 = ui->Text1;
    Text2 = ui->Text2;
    Command3 = ui->Command3;
    ProgBarXP1 = ui->ProgBarXP1;
    Text1->setMask(QStringLiteral("##/##/##"));
    Text2->setMask(QStringLiteral("##/##/##"));
    platform::declareKind(Text3, platform::ValueKind::Code);
    connect(XPCombo2, &platform::XPCombo::Click, this, &rep_mahane2::MonthToPeriod);
    connect(Command3, &QPushButton::clicked, this, &rep_mahane2::Command3_Click);
}

rep_mahane2::~rep_mahane2() = default;

void rep_mahane2::Form_Load()
{
    for (const char* name : {"تامين اجتماعي", "نيروهاي مسلح", "خدمات درماني", "ساير"})
        XPCombo1->AddItem(QString::fromUtf8(name));
    XPCombo1->setText(codes::medicalServicesTitle());
    statement_window::fillPeriodBoxes(XPCombo2, Text3);
    ProgBarXP1->setValue(0);
}

void rep_mahane2::MonthToPeriod() { statement_window::monthToPeriod(XPCombo2, Text3, Text1, Text2); }

void rep_mahane2::Command3_Click()
{
    // Only the dates are set; the insurer, fund and booklet fields keep their defaults, and the
    // oldest switches turn the filters off in any case.
    service_report::Request r;
    r.first = Text1->Text();
    r.last = Text2->Text();
    service_report::Outcome out;
    try {
        // The connection is destroyed on leaving the try, before the error is reported or the
        // window hides.
        clinic::Connection c;
        out = service_report::run(c, service_report::Switches::oldest(), r);
    } catch (const clinic::DbError& e) {
        clinic::reportFailure(e, "Command3_Click", QStringLiteral("Command3_Clickخطا در "));
        return;
    }
    // Under the oldest switches a run stops only when the bime table is empty; the window then
    // stays open after the message.
    if (!out.stopped)
        hide();
}
