#pragma once
// Physicians' specialties: the window over table doctor_takhasos. No code box and no
// protected rows; typing a new title renames the specialty on show.

#include "reference_table_window.h"

namespace Ui {
class takhasos;
}

class takhasos : public ReferenceTableWindow {
    Q_OBJECT
public:
    explicit takhasos(QWidget* parent = nullptr);
    ~takhasos() override;

    static refdata::ReferenceTableDescription describe();

    // Key box (dt_code), title box (dt_name).
    QLineEdit* Textbox1 = nullptr;
    QLineEdit* Textbox2 = nullptr;

    void Textbox2_KeyPress() { titleBoxKeyPress(); }

private:
    std::unique_ptr<Ui::takhasos> ui;
};
