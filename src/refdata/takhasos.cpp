/*
 * Describes the specialties table to the shared reference-table window, then binds the form's
 * boxes, list and buttons to it.
 */
#include "takhasos.h"

#include "ui_takhasos.h"

refdata::ReferenceTableDescription takhasos::describe()
{
    refdata::ReferenceTableDescription d;
    d.table = QStringLiteral("doctor_takhasos");
    d.keyField = QStringLiteral("dt_code");
    d.titleField = QStringLiteral("dt_name");
    d.save = refdata::SaveRule::KeyThenCode;  // without a code: edit the key's row or add
    d.titleTyping = refdata::TitleTyping::FoundShowsElseEdits;
    // A click in the list puts the focus in the title box.
    d.listClickFocus = refdata::Box::Title;
    return d;
}

takhasos::takhasos(QWidget* parent)
    : ReferenceTableWindow(describe(), parent), ui(std::make_unique<Ui::takhasos>())
{
    ui->setupUi(this);
    Textbox1 = ui->Textbox1;
    Textbox2 = ui->Textbox2;
    // The second slot is the code box, and this form has none.
    bind({ui->Textbox1, nullptr, ui->Textbox2, ui->List1, ui->Command1, ui->Command2,
          ui->Command7, ui->Command8, ui->Lablex});
}

takhasos::~takhasos() = default;
