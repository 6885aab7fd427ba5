#pragma once
// Display-mode switch used by the login: a screen narrower than 1024 pixels is asked for
// 1024 x 768 where the window system allows it; otherwise nothing happens. Never fails.

#include "platform/forms.h"

class QLineEdit;
class QPushButton;

class changeresulation : public platform::Window {
    Q_OBJECT
public:
    changeresulation();

    // Switches to the size in Text1 x Text2 when the screen is narrower than 1024 pixels.
    void Command1_Click();
    // Asks for width x height (rounded), then unloads this window. A refusal is ignored.
    void ChangeResolution(float width, float height);

    static constexpr int MinimumWidth = 1024;

    QLineEdit* Text1;
    QLineEdit* Text2;
    QPushButton* Command1;
};
