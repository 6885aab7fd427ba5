#pragma once
// Kinds of expense: the window over table hazinehha (the expense register's haz_code codes).

#include <array>

#include "refdata/reference_table_window.h"

namespace Ui {
class haz;
}

class haz : public ReferenceTableWindow {
    Q_OBJECT
public:
    explicit haz(QWidget* parent = nullptr);
    ~haz() override;

    static refdata::ReferenceTableDescription describe();

    // Code box (h_code), title box (h_name), hidden key box (h_AUTOcode).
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
    std::unique_ptr<Ui::haz> ui;
};
