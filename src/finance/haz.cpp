/*
 * Builds the kinds-of-expense window from the shared vocabulary description over hazinehha, with
 * h_AUTOcode as key, h_code as code and h_name as title, and binds its form widgets to
 * ReferenceTableWindow.
 */
#include "haz.h"

#include "ui_haz.h"

#include "finance/expense_vocabulary.h"

refdata::ReferenceTableDescription haz::describe()
{
    return finance::vocabularyDescription(QStringLiteral("hazinehha"), QStringLiteral("h_AUTOcode"),
                                          QStringLiteral("h_code"), QStringLiteral("h_name"));
}

haz::haz(QWidget* parent)
    : ReferenceTableWindow(describe(), parent), ui(std::make_unique<Ui::haz>())
{
    // The ui children exist only after setupUi, so the member pointers are copied after it.
    ui->setupUi(this);
    Text1 = ui->Text1;
    Textbox2 = ui->Textbox2;
    Textbox1 = ui->Textbox1;
    Command15 = ui->Command15;
    Label9 = ui->Label9;
    lable8 = {ui->lable8_0, ui->lable8_1};
    // The key is the window's own business.
    Textbox1->hide();
    ui->Label3->hide();
    bind({ui->Textbox1, ui->Text1, ui->Textbox2, ui->List1, ui->Command1, ui->Command2,
          ui->Command7, ui->Command8, ui->Lablex});
}

haz::~haz() = default;
