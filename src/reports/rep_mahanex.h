#pragma once
// The filtered service-information window with one template, which no menu opens: fixed
// insurer names, eight booklet words ("ساير" is 8), every filter an equality, rows priced at
// the insurer's rates per K and kept whatever their K, printed from "rep_mahane.rpt".

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <memory>

#include "platform/forms.h"
#include "platform/maskedbox.h"
#include "platform/report_control.h"
#include "platform/xpcombo.h"
#include "reports/statement.h"

namespace Ui {
class rep_mahanex;
}

class rep_mahanex : public platform::Window {
    Q_OBJECT
public:
    explicit rep_mahanex(QWidget* parent = nullptr);
    ~rep_mahanex() override;

    void Form_Load() override;
    void MonthToPeriod();
    void XPCombo1_Click();
    void XPCombo9_Click();
    void XPCombo4_Click();
    void Command3_Click();  // "تاييد و گزارش"
    void Command2_Click();  // "خروج"

    static QString bk_s2n(const QString& word) { return statement::fund_s2n(word); }
    static QString bk_n2s(const QString& code) { return statement::fund_n2s(code); }

    platform::ReportControl Crx1;
    platform::XPCombo* XPCombo1;
    QCheckBox* Check1;
    platform::XPCombo* XPCombo9;
    QCheckBox* Check2;
    platform::XPCombo* XPCombo4;
    QCheckBox* Check3;
    platform::XPCombo* XPCombo2;
    QLineEdit* Text3;
    platform::MaskEdBox* Text1;
    platform::MaskEdBox* Text2;
    QPushButton* Command3;
    QPushButton* Command2;
    QProgressBar* ProgBarXP1;

private:
    std::unique_ptr<Ui::rep_mahanex> ui;
};
