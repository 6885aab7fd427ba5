#pragma once
// The unmerged claim export window: the insurer, the fund (Medical Services), the period
// (typed, or a month and a year) and the folder of an insurer's claim files, with one claim
// line per stored service row. No menu entry opens it.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <memory>

#include "common/database.h"
#include "platform/forms.h"
#include "platform/maskedbox.h"
#include "platform/xpcombo.h"

namespace claim_window {
struct Controls;
}

namespace Ui {
class sending;
}

class sending : public platform::Window {
    Q_OBJECT
public:
    explicit sending(QWidget* parent = nullptr);
    ~sending() override;

    void Form_Load() override;
    void Form_Unload() override;

    // The month box's pick: the period of that month of the year box's year.
    void MonthToPeriod();
    // The folder picker (in place of the drive and folder lists); a chosen folder goes into
    // the folder box.
    void Dir1_Click();
    void Dir1_Change(const QString& folder);
    // Transfer: the unmerged claim export run.
    void Command1_Click();
    // Exit.
    void Command2_Click();

    std::unique_ptr<clinic::Connection> db;

    platform::XPCombo* XPCombo1;  // insurer
    platform::XPCombo* XPCombo2;  // fund
    QCheckBox* Check1;            // all funds
    QLineEdit* Text4;             // year
    platform::XPCombo* XPCombo3;  // month
    platform::MaskEdBox* Text1;   // first day of the period
    platform::MaskEdBox* Text2;   // last day of the period
    QProgressBar* ProgBarXP1;
    QLabel* Label5;
    QLineEdit* Text3;             // folder of the claim files
    QPushButton* Dir1;
    QPushButton* Command1;
    QPushButton* Command2;

private:
    claim_window::Controls controls() const;

    std::unique_ptr<Ui::sending> ui;
};
