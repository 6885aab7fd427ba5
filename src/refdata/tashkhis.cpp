/*
 * Describes the diagnoses table to the shared reference-table window, with its own messages, then
 * binds its key, code and title boxes, list and buttons.
 */
#include "tashkhis.h"

#include "ui_tashkhis.h"

refdata::ReferenceTableDescription tashkhis::describe()
{
    refdata::ReferenceTableDescription d;
    d.table = QStringLiteral("tashkhis");
    d.keyField = QStringLiteral("t_autocode");
    d.codeField = QStringLiteral("t_code");
    d.titleField = QStringLiteral("t_name");
    // The diagnoses that ship with the database have the codes 1 to 18.
    d.guard = {refdata::StandardRowGuard::Reads::Code, 19};
    // Save here follows the unique-title rule, while the specialties window edits by key or adds.
    d.save = refdata::SaveRule::UniqueTitle;
    d.titleTyping = refdata::TitleTyping::ChangeEntersEdit;
    d.listClickFocus = refdata::Box::Title;
    // Unlike the specialties window, a list click here enters editing, and leaving the code box
    // shows the matching row.
    d.listClickEntersEdit = true;
    d.codeLeaveShowsRow = true;
    // The four message texts are set only in this description; the specialties window sets none.
    d.texts.mainEmpty = QStringLiteral("موارد اصلي نبايد خالي باشد!");
    d.texts.titleKnown = QStringLiteral("اين عنوان قبلا ثبت شده است");
    d.texts.renameQuestion = QStringLiteral("اين کد قبلا براي عنوان ديگري ثبت شده است. آيا مي خواهيد عنوان اصلاح شود");
    d.texts.saved = QStringLiteral("ثبت شد ");
    return d;
}

tashkhis::tashkhis(QWidget* parent)
    : ReferenceTableWindow(describe(), parent), ui(std::make_unique<Ui::tashkhis>())
{
    ui->setupUi(this);
    Textbox1 = ui->Textbox1;
    TextBox3 = ui->TextBox3;
    Textbox2 = ui->Textbox2;
    // Unlike the specialties window, TextBox3 fills the code slot.
    bind({ui->Textbox1, ui->TextBox3, ui->Textbox2, ui->List1, ui->Command1, ui->Command2,
          ui->Command7, ui->Command8, ui->Lablex});
}

tashkhis::~tashkhis() = default;
