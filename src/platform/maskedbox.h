#pragma once
// Stands for the masked edit box: a line edit with a digit mask such as
// "##/##/##" or "####/##/##". Text() reads with the prompt character "_" in
// every empty digit place ("__/__/__" when empty), as the windows compare and
// store it. Digits fill the places left to right: the box is always laid out
// left to right, also in a right-to-left window, and entering it from the
// keyboard or by code puts the caret on the first empty place (on the first
// digit when the box is full). Persian and Arabic-Indic digits are taken as
// ASCII digits however they arrive (keys, an input method, Ctrl+V, the context
// menu, a middle click, a drop), each arrival one undo step; a drop is always
// a copy, and a drag with no digit is refused, so that its source keeps its
// text (text_gate.h). A whole date ("1405/09/02", "۰۵/۰۹/۰۲") takes the whole
// box, wherever the caret stands; one the mask has no places for ("05/09/02" in
// "####/##/##") changes nothing. setText takes "120131", "12/01/31" or a partly filled
// "12/0_/__". The box stays a QLineEdit: textChanged, textEdited and
// returnPressed work as usual (returnPressed also for a partly typed date).
//
// Keys typed into a date or time box (an input method's commit of one character too) are not
// put a place at a time by the mask: the keys typed since the box was entered or emptied are
// one run, which readers::typedKeys reads as a whole. The box shows the places it gives, each
// key one undo step, and Text() is the run's value: the same characters pasted give the same
// ("1405/09/24", "14050924" typed: 05/09/24; "9:30": 09:30). When the run ends (the focus
// leaves, a click, a key that is no character) the box shows that value. Backspace takes the
// run's last key back, and so does Ctrl+Z (Ctrl+Shift+Z gives it again): the keys typed next go
// on from there, the caret where the key was. A key typed into an empty box fills its first
// place wherever the caret stood.

#include <QLineEdit>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class MaskEdBox : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdBox(QWidget *parent = nullptr);
    ~MaskEdBox() override;

    // "#" is a digit place, every other character is shown as is.
    // An empty mask turns the box into a plain text box.
    void setMask(const QString &mask);
    QString Mask() const { return m_mask; }

    QString Text() const;
    void setText(const QString &text);   // hides QLineEdit::setText on purpose

    static QChar promptChar() { return QLatin1Char('_'); }

signals:
    // Emitted on every real change of Text(), typed or written by code.
    void Change();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // The keys typed since the box was entered or emptied, and what they made of it.
    struct Run {
        QString keys;
        QString base;   // the box's text before the first key
        int caret = 0;  // where the first key went
        QString shown;  // what the box shows of the keys
        QString value;  // what they mean (Text())
        int caretAfter = 0;
    };

    // The box as a step of the run found it or left it: undo and redo give the run back with
    // the text, so that keys typed next go on from it.
    struct Step {
        QString text;
        std::optional<Run> run;
        int caret = 0;
        int selectionStart = -1;
        int selectionLength = 0;
    };

    bool typesDates() const;
    Step stepNow() const;
    void restoreStep(const Step &step);
    void undoOrRedo(QKeyEvent *event, bool undo);
    bool isEmptyBox() const;
    bool runGoesOn() const;
    void typeKeys(const QString &keys);
    void readRun(Run run);
    void endRun();
    void showText(const QString &text, int caret);
    QString placed(const QString &base, int caret, const QString &places, int *caretAfter, int freed = 0) const;
    void noteText();

    QString m_mask;
    QString m_lastText;
    std::optional<Run> m_run;
    std::vector<Step> m_undoSteps;  // before each change the run made, as the box's undo holds them
    std::vector<Step> m_redoSteps;
    bool m_showing = false;  // the run is changing the box's text
    mutable std::unique_ptr<QLineEdit> m_scratch;
};

} // namespace platform
