#include "rep_sending.h"

#include "ui_rep_sending.h"

#include <QSqlQuery>

#include "common/persian_calendar.h"
#include "common/text_services.h"
#include "platform/messages.h"
#include "platform/typing.h"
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
    for (QLineEdit* box : {Text3, Text4, Text5, Text6, Text7, text8, Text9, Text10, Text11, Text12, Text13})
        platform::digitBox(box);

    connect(XPCombo2, &platform::XPCombo::Click, this, &rep_sending::MonthToPeriod);
    connect(Command1, &QPushButton::clicked, this, &rep_sending::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &rep_sending::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &rep_sending::Command2_Click);
}

rep_sending::~rep_sending() = default;

void rep_sending::Form_Load()
{
    clinic::maketbl();
    statement_window::openAndListInsurers(db, XPCombo1);
    XPCombo1->setText(codes::medicalServicesTitle());
    statement_window::fillPeriodBoxes(XPCombo2, Text3);
    ProgBarXP1->setValue(0);
}

void rep_sending::Form_Unload() { db.reset(); }

void rep_sending::MonthToPeriod() { statement_window::monthToPeriod(XPCombo2, Text3, Text1, Text2); }

void rep_sending::Command1_Click()
{
    statement::Input in;
    in.kind = statement::Kind::MedicalServices;
    in.insurerText = XPCombo1->Text();
    in.first = Text1->Text();
    in.last = Text2->Text();
    in.month = XPCombo2->Text();
    in.year = Text3->text();
    const auto result = statement_window::compute(db, in, ProgBarXP1, QStringLiteral("Command1_Click"));
    computed.reset();
    if (!result || result->outcome != statement::Outcome::Computed)
        return;
    computed = result->row;
    const statement::Figures& f = result->row.figures;
    Text4->setText(NumberText(f.kd_ted));
    Text5->setText(NumberText(f.kd_mab));
    Text6->setText(NumberText(f.kf_ted));
    Text7->setText(NumberText(f.kf_mab));
    text8->setText(NumberText(f.sa_ted));
    Text9->setText(NumberText(f.sa_mab));
    Text10->setText(NumberText(f.r_ted));
    Text11->setText(NumberText(f.r_mab));
    Text12->setText(NumberText(f.ted_noskhe));
    Text13->setText(NumberText(f.mab_jam));
}

void rep_sending::Command3_Click()
{
    if (!computed)
        return;
    const QString failed = QString::fromUtf8(statement::kPrintFailed);
    statement::Figures f;
    double kh_mab = 0;
    const bool read = statement_window::readCount(Text4, f.kd_ted) && statement_window::readAmount(Text5, kh_mab)
                      && statement_window::readCount(Text6, f.kf_ted) && statement_window::readAmount(Text7, f.kf_mab)
                      && statement_window::readCount(text8, f.sa_ted) && statement_window::readAmount(Text9, f.sa_mab)
                      && statement_window::readCount(Text10, f.r_ted) && statement_window::readAmount(Text11, f.r_mab)
                      && statement_window::readCount(Text12, f.ted_noskhe)
                      && statement_window::readAmount(Text13, f.mab_jam);
    if (!read || !db) {
        platform::Messages::ok(failed);
        return;
    }
    try {
        statement::writePrintRow(*db, statement::Kind::MedicalServices, *computed, f, kh_mab, true);
    } catch (const clinic::DbError&) {
        platform::Messages::ok(failed);
        return;
    }
    // A negative count removed the row: nothing more to print until the next compute.
    if (f.ted_noskhe < 0)
        computed.reset();
    Cr1.setReportFileName(platform::ReportControl::templatePath(QStringLiteral("fm0201.rpt")));
    Cr1.setShowPreview(true);
    if (!Cr1.run()) {
        platform::Messages::ok(failed);
        return;
    }
    hide();
}

void rep_sending::Command2_Click() { platform::Forms::unload(this); }
