#pragma once
// Staff: the window over table karkonan (the expense register's tavasot codes).

#include <array>

#include "refdata/reference_table_window.h"

namespace Ui {
class kelerk;
}

class kelerk : public ReferenceTableWindow {
    Q_OBJECT
public:
    explicit kelerk(QWidget* parent = nullptr);
    ~kelerk() override;

    static refdata::ReferenceTableDescription describe();

    // Code box (k_code), title box (k_name), hidden key box (k_autocode).
    QLineEdit* Text1 = nullptr;
    QLineEdit* Textbox2 = nullptr;
    QLineEdit* Textbox1 = nullptr;
    // The search button: no action.
    QPushButton* Command15 = nullptr;
    QLabel* Label9 = nullptr;
    // lable8[1] names the code box, lable8[0] the title box.
    std::array<QLabel*, 2> lable8{};

    void Textbox2_Change() { titleBoxChanged(); }
    void Textbox2_LostFocus() { titleBoxLostFocus(); }

private:
    std::unique_ptr<Ui::kelerk> ui;
};
