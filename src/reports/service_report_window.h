#pragma once
// The service-information report window and the income statistics window share one shape:
// insurer, fund and booklet-kind boxes each with its flag, month and year, the period, the
// report choice and "تاييد و گزارش", which runs the builder of service_report.h, prints the
// chosen template and hides the window. Each window is this class with its own .ui.

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "common/database.h"
#include "platform/forms.h"
#include "platform/maskedbox.h"
#include "platform/report_control.h"
#include "platform/xpcombo.h"
#include "reports/service_report.h"
#include "reports/statement.h"

class ServiceReportWindow : public platform::Window {
    Q_OBJECT
public:
    ~ServiceReportWindow() override;

    void Form_Load() override;
    void Form_Unload() override;

    void MonthToPeriod();
    // A pick in a filter box ticks its flag.
    void XPCombo1_Click();
    void XPCombo9_Click();
    void XPCombo4_Click();
    void Command3_Click();  // "تاييد و گزارش"

    // The fund-word pair of these windows (nothing calls them).
    static QString bk_s2n(const QString& word) { return statement::fund_s2n(word); }
    static QString bk_n2s(const QString& code) { return statement::fund_n2s(code); }

    std::unique_ptr<clinic::Connection> db;

    platform::XPCombo* XPCombo1 = nullptr;  // insurer
    QCheckBox* Check1 = nullptr;
    platform::XPCombo* XPCombo9 = nullptr;  // fund
    QCheckBox* Check2 = nullptr;
    platform::XPCombo* XPCombo4 = nullptr;  // booklet kind
    QCheckBox* Check3 = nullptr;
    platform::XPCombo* XPCombo2 = nullptr;  // month
    QLineEdit* Text3 = nullptr;             // year
    platform::MaskEdBox* Text1 = nullptr;
    platform::MaskEdBox* Text2 = nullptr;
    QPushButton* Command3 = nullptr;
    QProgressBar* ProgBarXP1 = nullptr;

protected:
    // One report choice: the option that selects it (none: the window's only report), its
    // control and template.
    struct Choice {
        QRadioButton* option;
        platform::ReportControl* control;
        QString templateName;
    };
    ServiceReportWindow(const service_report::Switches& switches, QWidget* parent);
    // Called by the subclass once its controls are set; choices in the order the options are
    // tried (the first selected one prints).
    void wire(const QList<Choice>& choices);

private:
    service_report::Switches m_switches;
    QList<Choice> m_choices;
};
