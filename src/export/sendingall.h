#pragma once
// The claim export window: the insurer, the fund, the period (typed, or a month and a year),
// the merge choice and the folder of an insurer's claim files, and the run's progress.

#include <QCheckBox>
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

namespace claim_window {
struct Controls;
}

namespace Ui {
class sendingall;
}

class sendingall : public platform::Window {
    Q_OBJECT
public:
    explicit sendingall(QWidget* parent = nullptr);
    ~sendingall() override;

    void Form_Load() override;
    void Form_Unload() override;

    // The month box's pick: the period of that month of the year box's year.
    void MonthToPeriod();
    // The folder picker; a chosen folder goes into the folder box.
    void Dir1_Click();
    void Dir1_Change(const QString& folder);
    // Transfer: the claim export run.
    void Command1_Click();
    // Exit.
    void Command2_Click();

    std::unique_ptr<clinic::Connection> db;

    platform::XPCombo* XPCombo1;  // insurer
    platform::XPCombo* XPCombo2;  // fund (locked)
    QCheckBox* Check1;            // all funds
    QLineEdit* Text4;             // year
    platform::XPCombo* XPCombo3;  // month
    platform::MaskEdBox* Text1;   // first day of the period
    platform::MaskEdBox* Text2;   // last day of the period
    QProgressBar* ProgBarXP1;
    QRadioButton* Option1;        // merge like services of the same region
    QRadioButton* Option2;        // merge like services of any region
    QLabel* Label8;
    QLabel* Label9;
    QLineEdit* Text3;             // folder of the claim files
    QPushButton* Dir1;
    QPushButton* Command1;
    QPushButton* Command2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    claim_window::Controls controls() const;

    std::unique_ptr<Ui::sendingall> ui;
};
