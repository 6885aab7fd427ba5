#pragma once
// The about window: the program's name, the organisation, the maker's home page.

#include <QLabel>
#include <QPushButton>
#include <memory>

#include "platform/forms.h"

namespace Ui {
class frmAbout;
}

class frmAbout : public platform::Window {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    ~frmAbout() override;

    void cmdOK_Click();      // closes the window
    void Label12_Click();    // the maker's home page
    void Picture1_Click();   // the organisation's page

    QLabel* Label7;
    QLabel* Label12;
    QLabel* Picture1;
    QPushButton* cmdOK;

private:
    std::unique_ptr<Ui::frmAbout> ui;
};
