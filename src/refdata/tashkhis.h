#pragma once
// Diagnoses: the window over table tashkhis. Titles are unique, a code held by another title
// is taken over by renaming it, and picking or typing into a row enters edit mode.

#include "reference_table_window.h"

namespace Ui {
class tashkhis;
}

class tashkhis : public ReferenceTableWindow {
    Q_OBJECT
public:
    explicit tashkhis(QWidget* parent = nullptr);
    ~tashkhis() override;

    static refdata::ReferenceTableDescription describe();

    // Key box (t_autocode), code box (t_code), title box (t_name).
    QLineEdit* Textbox1 = nullptr;
    QLineEdit* TextBox3 = nullptr;
    QLineEdit* Textbox2 = nullptr;

    void TextBox3_KeyPress() { codeBoxKeyPress(); }
    void TextBox3_Validate(bool& Cancel) { codeBoxValidate(Cancel); }
    void Textbox2_Change() { titleBoxEditedByUser(); }

private:
    std::unique_ptr<Ui::tashkhis> ui;
};
