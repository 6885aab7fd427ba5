/*
 * Sets up the filtered service-report window. The constructor copies the designer's controls into
 * the shared base, wires its single template with no option button, and connects the exit button.
 * Loading clears the three filter ticks, then fills the insurer, fund and booklet boxes and the
 * period boxes.
 */
#include "rep_mahanex.h"

#include "ui_rep_mahanex.h"

#include "refdata/codes.h"
#include "reports/statement_window_support.h"

rep_mahanex::rep_mahanex(QWidget* parent)
    : ServiceReportWindow(service_report::Switches::filtered(), parent), ui(std::make_unique<Ui::rep_mahanex>())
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
    // nullptr stands for no option button, since one template leaves nothing to choose.
    wire({{nullptr, &Crx1, QStringLiteral("rep_mahane.rpt")}});
    connect(Command2, &QPushButton::clicked, this, &rep_mahanex::Command2_Click);
}

rep_mahanex::~rep_mahanex() = default;

void rep_mahanex::Form_Load()
{
    Check1->setChecked(false);
    Check3->setChecked(false);
    Check2->setChecked(false);
    // This is the same EightIsOther list the filtered switches use, so a picked word maps back to
    // its code in the run's booklet filter.
    for (const QString& word : service_report::bookletList(service_report::Switches::Booklets::EightIsOther))
        XPCombo4->AddItem(word);
    for (const QString& word : codes::fundWords())
        XPCombo9->AddItem(word);
    for (const char* name : {"تامين اجتماعي", "نيروهاي مسلح", "خدمات درماني", "ساير"})
        XPCombo1->AddItem(QString::fromUtf8(name));
    // The boxes show these texts, but no flag is ticked: they filter nothing until a pick.
    XPCombo1->setText(codes::medicalServicesTitle());
    XPCombo9->setText(codes::fundWords().first());
    // The first of codes::bookletKindWords is also the first entry added above, since the
    // EightIsOther list keeps the first seven words.
    XPCombo4->setText(codes::bookletKindWords().first());
    statement_window::fillPeriodBoxes(XPCombo2, Text3);
    ProgBarXP1->setValue(0);
}

void rep_mahanex::Command2_Click() { platform::Forms::unload(this); }
