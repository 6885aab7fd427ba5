#pragma once
// Places of spending: the window over table hazin_mahal (the expense register's mahal codes).

#include <array>

#include "refdata/reference_table_window.h"

namespace Ui {
class mahhaz;
}

class mahhaz : public ReferenceTableWindow {
    Q_OBJECT
public:
    explicit mahhaz(QWidget* parent = nullptr);
    ~mahhaz() override;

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
    std::unique_ptr<Ui::mahhaz> ui;
};
