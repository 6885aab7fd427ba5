#pragma once
// The service-information report: the month's prescriptions filtered by insurer, fund and booklet kind, one row each in rep_mahane, printed in one of four layouts.

#include "reports/service_report_window.h"

namespace Ui {
class rep_mahane;
}

class rep_mahane : public ServiceReportWindow {
    Q_OBJECT
public:
    explicit rep_mahane(QWidget* parent = nullptr);
    ~rep_mahane() override;

    QRadioButton* Option1;  // "گزارش کامل بدون نرخ خصوصي": Crx2
    QRadioButton* Option2;  // "گزارش کامل با  نرخ خصوصي": Crx1
    QRadioButton* Option3;  // "گزارش خلاصه ": crx3
    QRadioButton* Option4;  // "گزارش تامين اجتماعي": Crx4
    platform::ReportControl Crx1, Crx2, crx3, Crx4;

private:
    std::unique_ptr<Ui::rep_mahane> ui;
};
