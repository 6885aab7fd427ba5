/*
 * Lets the login ask for a larger display mode. Command1_Click acts only on screens narrower than
 * MinimumWidth and reads the wanted width and height from Text1 and Text2. ChangeResolution then
 * asks for that mode and unloads the window.
 */
#include "changeresulation.h"

#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "common/text_services.h"
#include "platform/box_number.h"
#include "platform/shell.h"
#include "ui_changeresulation.h"

changeresulation::changeresulation()
{
    Ui::changeresulation ui;
    ui.setupUi(this);
    Text1 = ui.Text1;
    Text2 = ui.Text2;
    Command1 = ui.Command1;
    connect(Command1, &QPushButton::clicked, this, &changeresulation::Command1_Click);
}

void changeresulation::Command1_Click()
{
    // On a wide enough screen nothing is asked and the window is not unloaded.
    if (platform::Display::screenWidth() >= MinimumWidth)
        return;
    ChangeResolution(float(platform::numberInBox(Text1)), float(platform::numberInBox(Text2)));
}

void changeresulation::ChangeResolution(float width, float height)
{
    // Halves go to the even neighbour, as the size fields were filled on the old platform.
    const int w = int(std::nearbyint(width));
    // With the default rounding mode, 1023.5 gives 1024 and 1024.5 also gives 1024.
    const int h = int(std::nearbyint(height));
    // A zero or negative size skips the request, but the window is still unloaded.
    if (w > 0 && h > 0)
        platform::Display::changeMode(w, h);
    platform::Forms::unload<changeresulation>();
}
