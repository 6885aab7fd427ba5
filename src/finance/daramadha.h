#pragma once
// The income summary: for a period (two dates, or a month chosen by name) the number of
// patients admitted and the amount received, from the daily payment records or from what
// was actually received per prescription.

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "common/database.h"
#include "platform/forms.h"
#include "platform/maskedbox.h"
#include "platform/xpcombo.h"

namespace Ui {
class daramadha;
}

class daramadha : public platform::Window {
    Q_OBJECT
public:
    explicit daramadha(QWidget* parent = nullptr);
    ~daramadha() override;

    void Form_Load() override;
    void Form_Unload() override;

    // The month box's pick: the period of that month of the year box's year.
    void MonthToPeriod();
    // Compute (ComputeIncome).
    void Command1_Click();
    void ComputeIncome();
    // Exit.
    void Command2_Click();

    // Opened afresh by each computation.
    std::unique_ptr<clinic::Connection> db;

    QLineEdit* Text5 = nullptr;            // year, two digits
    platform::XPCombo* XPCombo1 = nullptr; // month
    platform::MaskEdBox* Text1 = nullptr;  // first day
    platform::MaskEdBox* Text2 = nullptr;  // last day
    QRadioButton* Option1 = nullptr;       // daily records
    QRadioButton* Option2 = nullptr;       // actual payments
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QLineEdit* Text3 = nullptr;            // patients admitted
    QLineEdit* Text4 = nullptr;            // amount received
    QProgressBar* ProgBarXP1 = nullptr;
    QLabel* Label6 = nullptr;

private:
    std::unique_ptr<Ui::daramadha> ui;
};
