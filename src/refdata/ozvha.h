#pragma once
// Body regions: the window over table aza.

#include "reference_table_window.h"

namespace Ui {
class ozvha;
}

class ozvha : public ReferenceTableWindow {
    Q_OBJECT
public:
    explicit ozvha(QWidget* parent = nullptr);
    ~ozvha() override;

    static refdata::ReferenceTableDescription describe();

    // Key box (o_autocode), code box (o_code), title box (o_name).
    QLineEdit* Textbox1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Textbox2 = nullptr;

    void Text1_KeyPress() { codeBoxKeyPress(); }
    void Textbox2_KeyPress() { titleBoxKeyPress(); }

private:
    std::unique_ptr<Ui::ozvha> ui;
};
