#include "rep_mahanex.h"

#include "ui_rep_mahanex.h"

#include "platform/messages.h"
#include "platform/typing.h"
#include "refdata/codes.h"
#include "reports/service_report.h"
#include "reports/statement_window_support.h"

rep_mahanex::rep_mahanex(QWidget* parent) : platform::Window(parent), ui(std::make_unique<Ui::rep_mahanex>())
{
    ui->setupUi(this);
    XPCombo1 = ui->XPCombo1;
    Check1 = ui->Check1;
    XPCombo9 = ui->XPCombo9;
    Check2 = ui->Check2;
    XPCombo4 = ui->XPCombo4;
    Check3 = ui->Check3;
    XPCombo2 = ui->XPCombo2;
    Text3 = ui->Text3;
    Text1 = ui->Text1;
    Text2 = ui->Text2;
    Command3 = ui->Command3;
    Command2 = ui->Command2;
    ProgBarXP1 = ui->ProgBarXP1;
    Text1->setMask(QStringLiteral("##/##/##"));
    Text2->setMask(QStringLiteral("##/##/##"));
    platform::digitBox(Text3);
    connect(XPCombo2, &platform::XPCombo::Click, this, &rep_mahanex::MonthToPeriod);
    connect(XPCombo1, &platform::XPCombo::Click, this, &rep_mahanex::XPCombo1_Click);
    connect(XPCombo9, &platform::XPCombo::Click, this, &rep_mahanex::XPCombo9_Click);
    connect(XPCombo4, &platform::XPCombo::Click, this, &rep_mahanex::XPCombo4_Click);
    connect(Command3, &QPushButton::clicked, this, &rep_mahanex::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &rep_mahanex::Command2_Click);
}

rep_mahanex::~rep_mahanex() = default;

void rep_mahanex::Form_Load()
{
    Check1->setChecked(false);
    Check3->setChecked(false);
    Check2->setChecked(false);
    for (const QString& word : service_report::bookletList(service_report::Switches::Booklets::EightIsOther))
        XPCombo4->AddItem(word);
    for (const QString& word : codes::fundWords())
        XPCombo9->AddItem(word);
    for (const char* name : {"تامين اجتماعي", "نيروهاي مسلح", "خدمات درماني", "ساير"})
        XPCombo1->AddItem(QString::fromUtf8(name));
    // The boxes show these texts, but no flag is ticked: they filter nothing until a pick.
    XPCombo1->setText(codes::medicalServicesTitle());
    XPCombo9->setText(codes::fundWords().first());
    XPCombo4->setText(codes::bookletKindWords().first());
    statement_window::fillPeriodBoxes(XPCombo2, Text3);
    ProgBarXP1->setValue(0);
}

void rep_mahanex::MonthToPeriod() { statement_window::monthToPeriod(XPCombo2, Text3, Text1, Text2); }

void rep_mahanex::XPCombo1_Click() { Check1->setChecked(true); }
void rep_mahanex::XPCombo9_Click() { Check2->setChecked(true); }
void rep_mahanex::XPCombo4_Click() { Check3->setChecked(true); }

void rep_mahanex::Command3_Click()
{
    service_report::Request r;
    r.first = Text1->Text();
    r.last = Text2->Text();
    r.insurer = {Check1->isChecked(), XPCombo1->Text()};
    r.fund = {Check2->isChecked(), XPCombo9->Text()};
    r.booklet = {Check3->isChecked(), XPCombo4->Text()};
    service_report::Outcome out;
    try {
        clinic::Connection c;
        out = service_report::run(c, service_report::Switches::filtered(), r);
    } catch (const clinic::DbError& e) {
        platform::Messages::ok(QStringLiteral("Command3_Clickخطا در ") + QLatin1Char('\n') + e.message());
        return;
    }
    Check1->setChecked(out.insurerTicked);
    Check2->setChecked(out.fundTicked);
    Check3->setChecked(out.bookletTicked);
    Crx1.setReportFileName(platform::ReportControl::templatePath(QStringLiteral("rep_mahane.rpt")));
    Crx1.setShowPreview(true);
    if (Crx1.run())
        hide();
}

void rep_mahanex::Command2_Click() { platform::Forms::unload(this); }
