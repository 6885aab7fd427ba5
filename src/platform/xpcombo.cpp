#include "platform/xpcombo.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace platform {

XPCombo::XPCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    hookLineEdit();
    connect(this, &QComboBox::activated, this, [this] { emit Click(); });
    connect(this, &QComboBox::currentTextChanged, this, [this] { textMayHaveChanged(); });
    connect(this, &QComboBox::editTextChanged, this, [this] { textMayHaveChanged(); });
}

void XPCombo::hookLineEdit()
{
    if (QLineEdit *edit = lineEdit())
        edit->installEventFilter(this);
}

void XPCombo::textMayHaveChanged()
{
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
    if (event == m_keyInFlight)
        return false;   // the combo forwarding a key we already reported
    bool handled = false;
    emit KeyDown(event, handled);
    if (handled) {
        event->accept();
        return true;
    }
    return false;
}

void XPCombo::keyPressEvent(QKeyEvent *event)
{
    if (deliverKeyDown(event))
        return;
    const QEvent *outer = m_keyInFlight;
    m_keyInFlight = event;
    QComboBox::keyPressEvent(event);
    m_keyInFlight = outer;
}

bool XPCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress)
        return deliverKeyDown(static_cast<QKeyEvent *>(event));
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
    if (!isVisible()) {   // hidden with its window: nothing to validate against
        m_hasFocus = false;
        return;
    }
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

} // namespace platform
