#pragma once
// Stands for the XP-style combo box: an editable combo with the notifications
// the windows handle. Click: the user picked an item, or settled a text of their
// own (typed, pasted, dropped) with Enter or by leaving the box: a window's pick
// handler reads Text() and answers for it as for a pick, an item's title or not.
// Change: the text really changed (typed, picked or written by code). Validate(cancel): just before
// the focus leaves for another widget of the program; cancel = true keeps the
// focus in the combo. KeyDown(event, handled): every key press, before the
// combo acts on it; handled = true swallows the key.

#include <QComboBox>

class QKeyEvent;

namespace platform {

class XPCombo : public QComboBox {
    Q_OBJECT
public:
    explicit XPCombo(QWidget *parent = nullptr);

    QString Text() const { return currentText(); }
    void setText(const QString &text);

    void AddItem(const QString &text) { addItem(text); }
    void Clear();                        // removes the items and empties the text
    int ListCount() const { return count(); }
    // Index of the item whose text equals Text() (the current item first), -1 when none.
    int ListIndex() const;
    void setListIndex(int index);        // -1 empties the text

    // Settles the text the user put in the box and has not settled yet, as Enter would: for a
    // save run by a key (F2) while the box still has the focus. Nothing when there is none.
    void settle() { settleEdited(); }

signals:
    void Click();
    void Change();
    void Validate(bool &cancel);
    void KeyDown(QKeyEvent *event, bool &handled);
    void GotFocus();
    void LostFocus();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void textMayHaveChanged();
    void hookLineEdit();
    bool deliverKeyDown(QKeyEvent *event);
    void settleEdited();
    // The item `text` names: the one spelt exactly, else the first with its title key; -1 for none.
    int namedItem(const QString &text) const;

    // The text the user last put in the box, until a pick or a settle acts on it.
    QString m_edited;
    bool m_editPending = false;

    QString m_lastText;
    bool m_hasFocus = false;
    bool m_refocusing = false;
    bool m_inserting = false;
    const QEvent *m_fromLineEdit = nullptr;
};

// Settles every combo of `window` holding a text the user has not settled yet (the one with the
// focus, when a key runs a save from it): each does what a pick of it does before the save reads
// the window.
void settleTypedCombos(QWidget *window);

} // namespace platform
