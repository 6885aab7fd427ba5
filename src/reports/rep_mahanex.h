#pragma once
// The filtered service-information window with one template, which no menu opens: fixed
// insurer names, eight booklet words ("ساير" is 8), every filter an equality, rows priced at
// the insurer's rates per K and kept whatever their K, printed from "rep_mahane.rpt". Its run
// and print are the service-information window's; its load and its exit are its own.

#include "reports/service_report_window.h"

namespace Ui {
class rep_mahanex;
}

class rep_mahanex : public ServiceReportWindow {
    Q_OBJECT
public:
    explicit rep_mahanex(QWidget* parent = nullptr);
    ~rep_mahanex() override;

    void Form_Load() override;
    void Command2_Click();  // "خروج"

    platform::ReportControl Crx1;
    QPushButton* Command2;

private:
    std::unique_ptr<Ui::rep_mahanex> ui;
};
