#pragma once
// The validation-error window: the failed field checks of an entry window's save, with their
// count, blinking to draw the eye. Entry windows fill it through the check protocol below;
// the window itself only shows, blinks and closes.

#include <QColor>
#include <QTimer>

#include "platform/forms.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class error_cheking : public platform::Window {
    Q_OBJECT
public:
    error_cheking();

    void Form_Load() override;

    void Command1_Click();  // back: unloads the window, list and count go with it
    void Timer1_Timer();    // one blink step

    // The check protocol of an entry window's save:
    //   error_cheking::beginCheck();
    //   if (...) error_cheking::addFailure(Label7->text());
    //   if (!error_cheking::finishCheck()) return;   // failures shown, the save stops
    // beginCheck empties the list (loading the window hidden when it is not loaded).
    static void beginCheck();
    // Adds "<caption> بدرستي وارد نشده است" as the next line.
    static void addFailure(const QString& caption);
    // With at least one line: writes the count (always the number of lines), shows the window
    // in front and returns false. With none: unloads the window and returns true.
    static bool finishCheck();

    static QString failureLine(const QString& caption);

    int blinkCounter = 0;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QListWidget* List1;
    QPlainTextEdit* Text1;  // written only by the compact window's older check
    QPushButton* Command1;
    QTimer* Timer1;

    static inline const QColor DarkRed{192, 0, 0};
    static inline const QColor Black{0, 0, 0};
    static inline const QColor PaleRed{255, 192, 192};
    static inline const QColor PaleGreen{230, 242, 232};

private:
    void paint(const QColor& countColour, const QColor& listBackground);
};

// The name the rest of the program uses for it.
using ValidationErrorWindow = error_cheking;
