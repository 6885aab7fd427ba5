#pragma once
// The income statistics: the month's prescriptions valued at the insurer's tariffs with the colleague who treated them, printed as the overall income report or the colleagues' work report. Its fund and booklet-kind boxes lie below the window's edge, as laid out.

#include "reports/service_report_window.h"

namespace Ui {
class rep_karkerd;
}

class rep_karkerd : public ServiceReportWindow {
    Q_OBJECT
public:
    explicit rep_karkerd(QWidget* parent = nullptr);
    ~rep_karkerd() override;

    QRadioButton* Option1;  // "گزارش کلي درآمد": Crx2
    QRadioButton* Option2;  // "گزارش از کارکرد همکاران": Crx1
    platform::ReportControl Crx1, Crx2;

private:
    std::unique_ptr<Ui::rep_karkerd> ui;
};
