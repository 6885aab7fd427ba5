#pragma once
// The getting-started window: opens the short guide that ships beside the program, or goes
// on to the main window.

#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <memory>

#include "platform/forms.h"

namespace Ui {
class frm_help;
}

class frm_help : public platform::Window {
    Q_OBJECT
public:
    explicit frm_help(QWidget* parent = nullptr);
    ~frm_help() override;

    // Opens the guide with the desktop's viewer, then closes this window.
    void Command1_Click();
    // Shows the main window; this window stays open.
    void Command2_Click();

    // The guide beside the executable.
    static QString guideFile();

    // Shows the window the first time a login succeeds on this database's folder; later
    // logins go straight on. Returns true when it was shown.
    static bool offerAtFirstLogin();

    // Where the window stands beside the main window (frame `main`) on a screen's free area:
    // below it when there is room, else at the screen's foot, so it never covers the main
    // window's menu bar or toolbar. Centred on the main window, kept on the screen.
    static QPoint placeBeside(const QRect& screen, const QRect& main, const QSize& size);

    QPushButton* Command1;
    QPushButton* Command2;

private:
    std::unique_ptr<Ui::frm_help> ui;
};
