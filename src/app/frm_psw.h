#pragma once
// The login: the start-up window. Its OK button switches a narrow display, checks the account
// against table users and, on success, names the clinic in the main window, shows it and hides
// itself (staying loaded, hidden, for the rest of the run).

#include "platform/forms.h"

class QLabel;
class QLineEdit;
class QPushButton;

class frm_psw : public platform::Window {
    Q_OBJECT
public:
    frm_psw();

    void Command2_Click();   // OK
    void Command3_Click();   // "?": the about window
    void Picture1_Click();   // the organisation's web page

    QLineEdit* usn;
    QLineEdit* psw;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Picture1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
};
