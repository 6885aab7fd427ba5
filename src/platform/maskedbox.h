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

#include <QLineEdit>

namespace platform {

class MaskEdBox : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdBox(QWidget *parent = nullptr);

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
    void focusInEvent(QFocusEvent *event) override;

private:
    QString m_mask;
    QString m_lastText;
};

} // namespace platform
