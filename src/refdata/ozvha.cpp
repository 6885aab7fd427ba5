/*
 * Describes table aza to the shared reference-table window: its key, code and title fields, the
 * guard over the shipped rows, the save rule, how a typed title behaves and which box a list pick
 * focuses. The constructor builds the form and binds its widgets in one call.
 */
#include "ozvha.h"

#include "ui_ozvha.h"

refdata::ReferenceTableDescription ozvha::describe()
{
    refdata::ReferenceTableDescription d;
    d.table = QStringLiteral("aza");
    d.keyField = QStringLiteral("o_autocode");
    d.codeField = QStringLiteral("o_code");
    d.titleField = QStringLiteral("o_name");
    // The regions that ship with the database have the keys 1 to 17.
    d.guard = {refdata::StandardRowGuard::Reads::Key, 18};
    d.save = refdata::SaveRule::KeyThenCode;
    d.titleTyping = refdata::TitleTyping::FoundShowsElseAdds;
    d.listClickFocus = refdata::Box::Code;
    return d;
}

ozvha::ozvha(QWidget* parent)
    : ReferenceTableWindow(describe(), parent), ui(std::make_unique<Ui::ozvha>())
{
    ui->setupUi(this);
    Textbox1 = ui->Textbox1;
    Text1 = ui->Text1;
    Textbox2 = ui->Textbox2;
    bind({ui->Textbox1, ui->Text1, ui->Textbox2, ui->List1, ui->Command1, ui->Command2,
          ui->Command7, ui->Command8, ui->Lablex});
}

ozvha::~ozvha() = default;
