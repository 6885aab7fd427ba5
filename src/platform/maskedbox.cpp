#include "platform/maskedbox.h"
#include "platform/typing.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

namespace platform {

namespace {

// "##/##/##" -> QLineEdit input mask "00/00/00;_". "0" is a digit that may be
// left blank, so a partly typed date still counts as acceptable input and
// returnPressed / editingFinished keep working.
QString inputMaskFor(const QString &mask)
{
    static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}");
    QString out;
    for (QChar c : mask) {
        if (c == QLatin1Char('#'))
            out += QLatin1Char('0');
        else if (special.contains(c))
            out += QLatin1Char('\\') + c;
        else
            out += c;
    }
    return out + QLatin1Char(';') + MaskEdBox::promptChar();
}

} // namespace

MaskEdBox::MaskEdBox(QWidget *parent) : QLineEdit(parent)
{
    setLayoutDirection(Qt::LeftToRight);
    connect(this, &QLineEdit::textChanged, this, [this] {
        const QString now = Text();
        if (now != m_lastText) {
            m_lastText = now;
            emit Change();
        }
    });
    m_lastText = Text();
}

void MaskEdBox::setMask(const QString &mask)
{
    const QString before = Text();
    const bool wasMasked = !m_mask.isEmpty();
    m_mask = mask;
    setInputMask(mask.isEmpty() ? QString() : inputMaskFor(mask));
    if (mask.isEmpty()) {
        // Taking the mask off keeps the text as it was shown (Qt would empty it).
        if (wasMasked)
            QLineEdit::setText(before);
    } else {
        setCursorPosition(0);
    }
}

QString MaskEdBox::Text() const
{
    return m_mask.isEmpty() ? text() : displayText();
}

void MaskEdBox::setText(const QString &text)
{
    QString t = asciiDigits(text);
    if (!m_mask.isEmpty())
        t.replace(promptChar(), QLatin1Char(' '));
    QLineEdit::setText(t);
    if (!m_mask.isEmpty() && Text().indexOf(promptChar()) >= 0)
        setCursorPosition(Text().indexOf(promptChar()));
}

void MaskEdBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (m_mask.isEmpty() || reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason
        || reason == Qt::ActiveWindowFocusReason)
        return;
    // Entered from the keyboard or by the program: typing starts at the first
    // empty place, or overwrites from the start when the box is full.
    const int blank = Text().indexOf(promptChar());
    setCursorPosition(blank >= 0 ? blank : 0);
}

void MaskEdBox::keyPressEvent(QKeyEvent *event)
{
    if (masked() && event->matches(QKeySequence::Paste)) {
        pasteFrom(QClipboard::Clipboard);
        event->accept();
        return;
    }
    const QString converted = asciiDigits(event->text());
    if (converted != event->text()) {
        QKeyEvent ascii(event->type(), event->key(), event->modifiers(), converted,
                        event->isAutoRepeat(), event->count());
        QLineEdit::keyPressEvent(&ascii);
        event->setAccepted(ascii.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// What arrives other than by a key goes through the gate: digits as ASCII, one undo step.
void MaskEdBox::pasteFrom(int clipboardMode)
{
    const TextGate gate{TextGate::Kind::Masked, 0, true};
    insertArrival(this, gate.take(QGuiApplication::clipboard()->text(QClipboard::Mode(clipboardMode)), 0, 0));
}

void MaskEdBox::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = asciiDigits(event->commitString());
    const QString preedit = asciiDigits(event->preeditString());
    if (commit == event->commitString() && preedit == event->preeditString())
        return QLineEdit::inputMethodEvent(event);
    QInputMethodEvent ascii(preedit, event->attributes());
    ascii.setCommitString(commit, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&ascii);
    event->setAccepted(ascii.isAccepted());
}

// Qt's own menu, whose Paste goes through the gate.
void MaskEdBox::contextMenuEvent(QContextMenuEvent *event)
{
    if (!masked())
        return QLineEdit::contextMenuEvent(event);
    QMenu *menu = createStandardContextMenu();
    if (QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"))) {
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, [this] { pasteFrom(QClipboard::Clipboard); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void MaskEdBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (masked() && event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        pasteFrom(QClipboard::Selection);
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

namespace {

Qt::DropAction maskedDrop(const MaskEdBox *box, const QDropEvent *e)
{
    return dropDecision(box, TextGate{TextGate::Kind::Masked, 0, true}, e, 0);
}

} // namespace

void MaskEdBox::dragEnterEvent(QDragEnterEvent *event)
{
    if (!masked())
        return QLineEdit::dragEnterEvent(event);
    dragMoveEvent(event);
}

// Decided while the drag moves, so that any source, this program or another, keeps its text.
void MaskEdBox::dragMoveEvent(QDragMoveEvent *event)
{
    if (!masked())
        return QLineEdit::dragMoveEvent(event);
    const Qt::DropAction action = maskedDrop(this, event);
    if (action == Qt::IgnoreAction)
        return event->ignore();
    QLineEdit::dragMoveEvent(event);
    event->setDropAction(action);
    event->accept();
}

void MaskEdBox::dropEvent(QDropEvent *event)
{
    if (!masked())
        return QLineEdit::dropEvent(event);
    const Qt::DropAction action = maskedDrop(this, event);
    if (action == Qt::IgnoreAction)
        return event->ignore();
    QMimeData ascii;
    ascii.setText(asciiDigits(event->mimeData()->text()));
    QDropEvent taken(event->position(), event->possibleActions(), &ascii, event->buttons(), event->modifiers());
    taken.setDropAction(action);
    insertArrival(this, QString());
    QLineEdit::dropEvent(&taken);
    insertArrival(this, QString());
    event->setDropAction(action);
    event->setAccepted(taken.isAccepted());
}

} // namespace platform
