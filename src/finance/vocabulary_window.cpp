/*
 * Builds the three fixed descriptions of the expense vocabularies and the window that shows any
 * one of them. Each description function makes its one static instance on first call and returns
 * it by reference. The constructor hands the table and field names to the base window's
 * description, then sets up the form, writes the three captions, points the public members at the
 * form's widgets and binds them to the base window.
 */
#include "vocabulary_window.h"

#include "ui_vocabulary_window.h"

#include "finance/expense_vocabulary.h"

namespace finance {

const Vocabulary& staffVocabulary()
{
    // The strings go in the order of Vocabulary's fields: table, key, code, title, then heading,
    // code caption, title caption.
    static const Vocabulary v{QStringLiteral("karkonan"), QStringLiteral("k_autocode"), QStringLiteral("k_code"),
                              QStringLiteral("k_name"), QStringLiteral("کارکنان فيزيوتراپي"),
                              QStringLiteral("کد کارمند"), QStringLiteral("نام خانوادگي و نام")};
    return v;
}

const Vocabulary& placeVocabulary()
{
    static const Vocabulary v{QStringLiteral("hazin_mahal"), QStringLiteral("h_AUTOcode"), QStringLiteral("h_code"),
                              QStringLiteral("h_name"), QStringLiteral("محل هزينه کرد"),
                              QStringLiteral("کد محل"), QStringLiteral("عنوان محل هزينه")};
    return v;
}

const Vocabulary& kindVocabulary()
{
    static const Vocabulary v{QStringLiteral("hazinehha"), QStringLiteral("h_AUTOcode"), QStringLiteral("h_code"),
                              QStringLiteral("h_name"), QStringLiteral("انواع هزينه"),
                              QStringLiteral("کد هزينه"), QStringLiteral("عنوان هزينه")};
    return v;
}

}  // namespace finance

VocabularyWindow::VocabularyWindow(const finance::Vocabulary& v, QWidget* parent)
    : ReferenceTableWindow(finance::vocabularyDescription(v.table, v.keyField, v.codeField, v.titleField), parent),
      ui(std::make_unique<Ui::VocabularyWindow>())
{
    ui->setupUi(this);
    ui->Label9->setText(v.heading);
    ui->lable8_1->setText(v.codeCaption);
    ui->lable8_0->setText(v.titleCaption);
    Text1 = ui->Text1;
    Textbox2 = ui->Textbox2;
    Textbox1 = ui->Textbox1;
    Command15 = ui->Command15;
    Label9 = ui->Label9;
    // Index 0 takes the title label and index 1 the code label, matching the captions written
    // above.
    lable8 = {ui->lable8_0, ui->lable8_1};
    // The key is the window's own business.
    Textbox1->hide();
    ui->Label3->hide();
    bind({ui->Textbox1, ui->Text1, ui->Textbox2, ui->List1, ui->Command1, ui->Command2,
          ui->Command7, ui->Command8, ui->Lablex});
}

VocabularyWindow::~VocabularyWindow() = default;
