#include "rep_sending_tamin.h"

#include "ui_rep_sending_tamin.h"

rep_sending_tamin::rep_sending_tamin(QWidget* parent)
    : BookletStatementWindow({statement::Kind::SocialSecurity, QStringLiteral("تامين اجتماعي"), QString::fromUtf8(kLayout2),
                              QStringLiteral("rep_tamin.rpt"), QStringLiteral("rep_tamin.rpt"), false},
                             parent),
      ui(std::make_unique<Ui::rep_sending_tamin>())
{
    ui->setupUi(this);
    XPCombo1 = ui->XPCombo1;
    XPCombo2 = ui->XPCombo2;
    Text3 = ui->Text3;
    Text1 = ui->Text1;
    Text2 = ui->Text2;
    Text4 = ui->Text4;
    Text5 = ui->Text5;
    Text10 = ui->Text10;
    Text6 = ui->Text6;
    Text7 = ui->Text7;
    Text9 = ui->Text9;
    Text12 = ui->Text12;
    Text13 = ui->Text13;
    text8 = ui->text8;
    Combo1 = ui->Combo1;
    ProgBarXP1 = ui->ProgBarXP1;
    Command1 = ui->Command1;
    Command3 = ui->Command3;
    Command2 = ui->Command2;
    wire();
}

rep_sending_tamin::~rep_sending_tamin() = default;
