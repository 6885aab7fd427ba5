/*
 * Builds the service-information window on the shared service-report window with its default
 * switches. The constructor copies the designer's controls into the base's fields and pairs each
 * of the four options with a report control and a template file through wire.
 */
#include "rep_mahane.h"

#include "ui_rep_mahane.h"

rep_mahane::rep_mahane(QWidget* parent)
    : ServiceReportWindow(service_report::Switches::serviceInformation(), parent), ui(std::make_unique<Ui::rep_mahane>())
{
    ui->setupUi(this);
    // setupUi must run first: these assignments copy into the base's fields the pointers it
    // creates.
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
    ProgBarXP1 = ui->ProgBarXP1;
    Option1 = ui->Option1;
    Option2 = ui->Option2;
    Option3 = ui->Option3;
    Option4 = ui->Option4;
    wire({{Option1, &Crx2, QStringLiteral("rep_mahane2.rpt")},
          {Option2, &Crx1, QStringLiteral("rep_mahane.rpt")},
          {Option3, &crx3, QStringLiteral("rep_mahane_mosallah.rpt")},
          {Option4, &Crx4, QStringLiteral("rep_mahane_tamin.rpt")}});
}

rep_mahane::~rep_mahane() = default;
