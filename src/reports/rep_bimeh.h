#pragma once
// The unfinished insurer report window, which no menu opens: a first and a last month of one
// year. "گزارش" does nothing; "بازگشت" closes the window. It reads and prints nothing.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "platform/forms.h"

namespace Ui {
class rep_bimeh;
}

class rep_bimeh : public platform::Window {
    Q_OBJECT
public:
    explicit rep_bimeh(QWidget* parent = nullptr);
    ~rep_bimeh() override;

    void Form_Load() override;
    // A month chosen as the first: the last-month list offers it and the later months. Both
    // boxes take typed text but never add it to their lists: a typed month's name and Enter
    // is that month's pick, any other text is no pick.
    void ComboBox1_Click();
    void Command2_Click();  // "گزارش": nothing
    void Command1_Click();  // "بازگشت"

    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QLineEdit* Text1;  // year
    QPushButton* Command2;
    QPushButton* Command1;

private:
    std::unique_ptr<Ui::rep_bimeh> ui;
};
