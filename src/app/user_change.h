#pragma once
// Change of user name and password of one account, once its current name and password are
// given.

#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "platform/forms.h"

namespace Ui {
class user_change;
}

class user_change : public platform::Window {
    Q_OBJECT
public:
    explicit user_change(QWidget* parent = nullptr);
    ~user_change() override;

    // Apply: compares the two new passwords, finds the account, stores the new name and the
    // new password's hash.
    void Command2_Click();
    // Closes the window; it opens again with empty boxes.
    void command1_Click();

    QLineEdit* usn;
    QLineEdit* psw;
    QLineEdit* usn2;
    QLineEdit* psw2;
    QLineEdit* XPText1;
    QPushButton* Command2;
    QPushButton* command1;

private:
    std::unique_ptr<Ui::user_change> ui;
};
