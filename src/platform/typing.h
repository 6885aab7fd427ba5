#pragma once
// What the user may put into a line box, apart from what the program writes into it.
//
// A box's length limits what the user puts in only: a value that a window shows from the
// database, or that another window writes into the box, is shown whole and saved back
// unchanged. Qt's own maxLength would also cut text that is set, so the rules below take it
// over: the length that Designer gave the box becomes the limit and the box itself takes any
// text. Forms applies them to every window it loads (before Form_Load), so a window gets them
// by giving its boxes a maxLength in its .ui file. Every way text arrives goes through the
// one gate (text_gate.h); a several-line box keeps the same rule as a platform::TextBox.
//
// Number, code and date boxes also read Persian (U+06F0..) and Arabic-Indic (U+0660..)
// digits as ASCII digits, however they arrive or are written, so that what they store is ASCII.

#include <QClipboard>
#include <QPointer>
#include <functional>
#include <QSet>
#include <QString>
#include <utility>
#include <QValidator>

#include "platform/text_gate.h"
#include "platform/value_readers.h"

class QComboBox;
class QContextMenuEvent;
class QMenu;
class QDropEvent;
class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;
class QWidget;

namespace platform {

// The gate at each way text reaches a line box other than through its validator: typed keys
// and an input method (digits made ASCII before they enter), Ctrl+V, the context menu's
// Paste and the middle click (taken by the gate as one undo step of their own, digits made
// ASCII), drops (decided while the drag moves: a copy when not taken whole, refused when
// nothing would be taken), and a pre-edit over a selection (the selection stays until the
// commit takes its place). TypingRules' boxes and the masked boxes each have one.
//
// A combo's line edit gets its keys and input method from the combo (the focus widget), which
// hands them on by calling the line edit's event() directly, past its filters: the gate reads
// them at the combo. A plain QComboBox through a filter; an XPCombo calls comboArrival itself,
// after its KeyDown has seen the key. A spin box's line edit the same: the spin box has the
// focus and hands its keys on past the line edit's filters, so the gate reads them at the spin
// box (a page number pasted with a direction mark is the page).
class LineArrivals : public QObject {
    Q_OBJECT
public:
    LineArrivals(QLineEdit *box, std::function<TextGate()> gate);

    // A key or input-method event arriving at the box's combo: true when the gate took it
    // (the combo must not hand it on).
    bool atCombo(QEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paste(QClipboard::Mode mode);
    bool key(QKeyEvent *e, bool atCombo);
    bool inputMethod(QInputMethodEvent *e, bool atCombo);
    void deliver(QEvent *e, bool atCombo);
    bool drop(QDropEvent *e);
    void contextMenu(QContextMenuEvent *e);
    void takePasteOf(QMenu *menu);
    Qt::DropAction dropDecision(const QDropEvent *e) const;
    int heldLength(const TextGate &gate) const;
    QString takenWhole(const QString &arriving) const;
    bool takeWhole(const QString &arriving);

    QLineEdit *m_box;
    QComboBox *m_combo = nullptr;  // the editable combo whose line edit the box is
    QWidget *m_spin = nullptr;     // the spin box whose line edit the box is
    std::function<TextGate()> m_gate;
    std::pair<int, int> m_heldSelection{0, 0};  // start, length: kept under a pre-edit
    int m_dragFreed = 0;                        // the selection a drag inside the box takes out
    QString m_waitingMarks;                     // direction marks typed at the value's end
    QString m_waitingIn;                        // the box's text and caret when they were typed
    int m_waitingAt = -1;
};

class TypingRules : public QValidator {
    Q_OBJECT
public:
    // The rules of the box, installed when it has none: its maxLength (when set) becomes the
    // typing limit and its maxLength goes back to Qt's largest. A validator the box already
    // had still has its say after these rules.
    static TypingRules *of(QLineEdit *box);

    int limit() const { return m_limit; }  // 0: no limit
    void setLimit(int length);
    bool digits() const { return m_digits; }
    void setDigits(bool on);
    ValueKind kind() const { return m_kind; }
    // A number, code or date kind keeps digits as ASCII.
    void setKind(ValueKind kind);

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

    TextGate gate() const { return {TextGate::Kind::OneLine, m_limit, m_digits, {}, m_kind}; }

private:
    TypingRules(QLineEdit *box, const QValidator *inner);

    QLineEdit *m_box;
    QPointer<QValidator> m_inner;
    int m_limit = 0;
    bool m_digits = false;
    ValueKind m_kind = ValueKind::Line;
    QString m_last;             // the box's text before the change being validated
    bool m_redoBefore = false;  // redo was possible before that change: it may be a redo
    QSet<QString> m_held;       // the texts the box held since the program wrote it
};

// `text` put into a line box at its caret, in place of its selection, as an undo step of its
// own, neither merged with the typing before it nor with the typing after it.
void insertArrival(QLineEdit *box, const QString &text);

// Every line edit under root (combo boxes' included; not a masked box, which has its own gate,
// nor a spin box's) gets the gate: TypingRules when it declares a kind (valueKindOf) or has a
// maxLength of its own (its limit), else the gate of a line of text alone.
void applyTypingRules(QWidget *root);

// A key or input-method event at an editable combo read by its line edit's gate: true when
// the gate took it. False when the line edit has no gate.
bool comboArrival(QComboBox *combo, QEvent *event);

// At most `length` characters typed into the box, whatever the program writes into it.
void limitTyping(QLineEdit *box, int length);

// A box made by code declares its kind at its creation: a number, code or date box reads
// Persian and Arabic-Indic digits as digits and keeps them as ASCII digits.
void declareKind(QLineEdit *box, ValueKind kind);
// A code box (declareKind(box, ValueKind::Code)).
void digitBox(QLineEdit *box);

} // namespace platform
