#include "rep_karkerd.h"

#include "ui_rep_karkerd.h"

rep_karkerd::rep_karkerd(QWidget* parent)
    : ServiceReportWindow(service_report::Switches::incomeStatistics(), parent), ui(std::make_unique<Ui::rep_karkerd>())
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
    ProgBarXP1 = ui->ProgBarXP1;
    Option1 = ui->Option1;
    Option2 = ui->Option2;
    // The fund and booklet-kind filters lie below the window's edge, out of reach: hidden, so
    // that neither the eye nor Tab meets them; the run still reads them.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->Label43, XPCombo9, Check2, ui->Label11, XPCombo4, Check3})
        w->hide();
    wire({{Option1, &Crx2, QStringLiteral("rep_daramad_koli.rpt")},
          {Option2, &Crx1, QStringLiteral("rep_daramad_hamkar.rpt")}});
}

rep_karkerd::~rep_karkerd() = default;
