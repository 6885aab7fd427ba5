#pragma once
// The Medical Services monthly statement: the period's prescriptions of the insurer named in
// the insurer box, counted by the patient's fund into four rows, shown in boxes the user may
// correct, then written back and printed from "fm0201.rpt". Rules in statement.h.

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <memory>
#include <optional>

#include "common/database.h"
#include "platform/forms.h"
#include "platform/maskedbox.h"
#include "platform/report_control.h"
#include "platform/xpcombo.h"
#include "reports/statement.h"
#include "reports/statement_window_support.h"

namespace Ui {
class rep_sending;
}

class rep_sending : public platform::Window {
    Q_OBJECT
public:
    explicit rep_sending(QWidget* parent = nullptr);
    ~rep_sending() override;

    void Form_Load() override;
    void Form_Unload() override;

    void MonthToPeriod();
    void Command1_Click();  // "ثبت": compute
    void Command3_Click();  // "تاييد و گزارش": write the boxes back and print
    void Command2_Click();  // "خروج"

    // The fund-word pair of this window (nothing calls them).
    static QString bk_s2n(const QString& word) { return statement::fund_s2n(word); }
    static QString bk_n2s(const QString& code) { return statement::fund_n2s(code); }

    std::unique_ptr<clinic::Connection> db;
    platform::ReportControl Cr1;
    // The row of the last compute that found prescriptions; the print writes it.
    std::optional<statement::Row> computed;

    platform::XPCombo* XPCombo1;  // insurer
    platform::XPCombo* XPCombo2;  // month
    QLineEdit* Text3;             // year
    platform::MaskEdBox* Text1;   // first day
    platform::MaskEdBox* Text2;   // last day
    QLineEdit *Text4, *Text5, *Text6, *Text7, *text8, *Text9, *Text10, *Text11, *Text12, *Text13;
    QProgressBar* ProgBarXP1;
    QPushButton* Command1;
    QPushButton* Command3;
    QPushButton* Command2;

private:
    // Which figure each box shows and reads back.
    statement_window::FigureBoxes figureBoxes() const;

    std::unique_ptr<Ui::rep_sending> ui;
};
