#pragma once
// The backup window: copies the database into a folder named by the chosen path and today's
// Persian date.

#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "platform/forms.h"

namespace Ui {
class bkp_form;
}

class bkp_form : public platform::Window {
    Q_OBJECT
public:
    explicit bkp_form(QWidget* parent = nullptr);
    ~bkp_form() override;

    void Form_Load() override;

    // Makes the dated folder, copies the database into it and reports the outcome.
    void CopyMove();
    void Command1_Click();  // CopyMove
    void Command3_Click();  // the folder picker

    QLineEdit* Text1;  // the folder that holds the database
    QLineEdit* Text2;  // the target path
    QPushButton* Command1;
    QPushButton* Command3;

private:
    std::unique_ptr<Ui::bkp_form> ui;
};
