#include "platform/xpcombo.h"

#include "platform/title_key.h"
#include "platform/typing.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace platform {

XPCombo::XPCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    hookLineEdit();
    connect(this, &QComboBox::activated, this, [this] {
        m_editPending = false;
        emit Click();
    });
    connect(this, &QComboBox::currentTextChanged, this, [this] { textMayHaveChanged(); });
    connect(this, &QComboBox::editTextChanged, this, [this] { textMayHaveChanged(); });

    // Adding the first item makes a QComboBox show it; this combo keeps its
    // text as it was, as the windows expect an item to be chosen, not implied.
    connect(model(), &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { m_inserting = true; });
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] {
        m_inserting = false;
        if (currentText() != m_lastText) {
            const QSignalBlocker quiet(this);
            setCurrentIndex(-1);
            setEditText(m_lastText);
        }
    });
}

void XPCombo::hookLineEdit()
{
    if (QLineEdit *edit = lineEdit()) {
        edit->installEventFilter(this);
        // Only the user's edits (keys, input method, paste, drop, undo): not a text written by code.
        connect(edit, &QLineEdit::textEdited, this, [this](const QString &text) {
            m_edited = text;
            m_editPending = true;
        });
    }
}

// Qt picks a typed text only when it spells an item exactly. Here the text the user put in the
// box runs the pick handler whatever it is (an item's title with another yeh or a blank after
// it, or no item's title at all), once, when the user settles it: Enter, or leaving the box.
// The handler reads it as its window reads a pick; nothing earlier picked stays in force.
void XPCombo::settleEdited()
{
    if (!m_editPending)
        return;
    m_editPending = false;
    const QString text = currentText();
    if (text != m_edited)  // the window has written the box since: nothing of the user's is left
        return;
    // The item the text names becomes the current one, as a pick makes it: the arrow keys and
    // the list then step from it, never from an item picked before (and Qt, seeing an item
    // spelt exactly current, does not pick it a second time). A text that is no item leaves
    // none current. The box keeps the text as the user put it.
    const int named = namedItem(text);
    if (named != currentIndex()) {
        QLineEdit *edit = lineEdit();
        const bool modified = edit && edit->isModified();
        const int caret = edit ? edit->cursorPosition() : 0;
        {
            const QSignalBlocker quiet(this);
            setCurrentIndex(named);
            if (currentText() != text)
                setEditText(text);
        }
        if (edit) {
            edit->setModified(modified);
            edit->setCursorPosition(caret);
        }
    }
    emit Click();
}

int XPCombo::namedItem(const QString &text) const
{
    const int exact = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (exact >= 0)
        return exact;
    const QString key = titleKey(text);
    for (int i = 0; i < count(); ++i)
        if (titleKey(itemText(i)) == key)
            return i;
    return -1;
}

namespace {
bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}
} // namespace

void XPCombo::textMayHaveChanged()
{
    if (m_inserting)
        return;
    const QString now = currentText();
    if (now == m_lastText)
        return;
    m_lastText = now;
    emit Change();
}

void XPCombo::setText(const QString &text)
{
    setEditText(text);
    textMayHaveChanged();
}

void XPCombo::Clear()
{
    clear();
    setEditText(QString());
    textMayHaveChanged();
}

int XPCombo::ListIndex() const
{
    const QString text = currentText();
    const int current = currentIndex();
    if (current >= 0 && itemText(current) == text)
        return current;
    return findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void XPCombo::setListIndex(int index)
{
    if (index < 0 || index >= count()) {
        setCurrentIndex(-1);
        setEditText(QString());
    } else {
        setCurrentIndex(index);
        setEditText(itemText(index));
    }
    textMayHaveChanged();
}

bool XPCombo::deliverKeyDown(QKeyEvent *event)
{
    bool handled = false;
    emit KeyDown(event, handled);
    if (handled) {
        event->accept();
        return true;
    }
    return false;
}

// Keys reach the combo (it is the focus widget; its line edit hands focus to
// it), and the combo passes them to its line edit directly. A key sent to the
// line edit itself is reported by the filter below; if the line edit ignores
// it, Qt hands the same event on to the combo right away, and it is not
// reported twice. QComboBox hands a key to its line edit past the line edit's filters, so
// the line edit's gate reads it here, once KeyDown has seen it.
void XPCombo::keyPressEvent(QKeyEvent *event)
{
    const bool reported = event == m_fromLineEdit;
    m_fromLineEdit = nullptr;
    // Enter settles a typed text before the window's own key handler acts on the value.
    if (!reported && isEnter(event))
        settleEdited();
    if (!reported && deliverKeyDown(event))
        return;
    if (!reported && comboArrival(this, event))
        return;
    QComboBox::keyPressEvent(event);
}

void XPCombo::inputMethodEvent(QInputMethodEvent *event)
{
    if (!comboArrival(this, event))
        QComboBox::inputMethodEvent(event);
}

bool XPCombo::event(QEvent *event)
{
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::FocusOut)
        m_fromLineEdit = nullptr;
    return QComboBox::event(event);
}

bool XPCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit()) {
        switch (event->type()) {
        case QEvent::KeyPress:
            m_fromLineEdit = nullptr;
            if (isEnter(static_cast<QKeyEvent *>(event)))
                settleEdited();
            if (deliverKeyDown(static_cast<QKeyEvent *>(event)))
                return true;
            m_fromLineEdit = event;
            break;
        case QEvent::KeyRelease:
        case QEvent::FocusOut:
            m_fromLineEdit = nullptr;
            break;
        default:
            break;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void XPCombo::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    if (!m_hasFocus && !m_refocusing) {
        m_hasFocus = true;
        if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
            emit GotFocus();
    }
    m_hasFocus = true;
}

void XPCombo::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    // The list popping up or another window coming to the front is not leaving.
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason || !m_hasFocus
        || m_refocusing)
        return;
    // Only leaving for another widget of the same window counts: focus going
    // into the combo's own list or to another window is not leaving.
    const QWidget *to = QApplication::focusWidget();
    if (to && to != this && to->window() != window())
        return;
    if (!isVisible()) {   // hidden with its window: nothing to validate against
        m_hasFocus = false;
        return;
    }
    settleEdited();
    bool cancel = false;
    emit Validate(cancel);
    if (cancel) {
        m_refocusing = true;
        setFocus(Qt::OtherFocusReason);
        m_refocusing = false;
        return;
    }
    m_hasFocus = false;
    emit LostFocus();
}

void settleTypedCombos(QWidget *window)
{
    for (XPCombo *combo : window->findChildren<XPCombo *>())
        combo->settle();
}

} // namespace platform
