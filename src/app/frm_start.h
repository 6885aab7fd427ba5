#pragma once
// Quick access: one booklet number, one button, and another window is driven to that patient
// through its public members, exactly as a user would type and click there.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "platform/forms.h"

namespace Ui {
class frm_start;
}

class frm_start : public platform::Window {
    Q_OBJECT
public:
    explicit frm_start(QWidget* parent = nullptr);
    ~frm_start() override;

    void Form_Load() override;
    void Text1_Change();     // the buttons are usable only with a number that is not all blanks
    void Command3_Click();   // prescription window and the patient's visit history
    void Command4_Click();   // prescription window and the patient's clinical file
    void Command6_Click();   // supplementary-insurance certificate and its visit picker
    void Command2_Click();   // day schedule, and the visit list when a number is typed

    QLabel* Label1;
    QLineEdit* Text1;
    QGroupBox* Frame1;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* Command6;
    QPushButton* Command2;

private:
    std::unique_ptr<Ui::frm_start> ui;
};
