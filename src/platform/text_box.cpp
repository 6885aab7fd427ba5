#include "platform/text_box.h"

#include "platform/typing.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QDropEvent>
#include <QTextDocument>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace platform {

namespace {

// A pasted Windows line end is one line break in the box, as Qt inserts it.
QString asTheBoxTakesIt(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

TextBox::TextBox(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
}

int TextBox::length() const
{
    return document()->characterCount() - 1;  // without the last paragraph's end
}

int TextBox::selectedLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

QString TextBox::fitting(const QString &arriving, int freed) const
{
    return gate().take(asTheBoxTakesIt(arriving), length(), freed);
}

// What the key puts into the box, as Qt's text control decides it: a line break for Enter
// and Shift+Enter, else the key's text when it is one to insert.
QString TextBox::typedText(const QKeyEvent *e) const
{
    if (e->matches(QKeySequence::InsertParagraphSeparator) || e->matches(QKeySequence::InsertLineSeparator))
        return QStringLiteral("\n");
    const QString text = e->text();
    if (text.isEmpty())
        return {};
    const QChar c = text.front();
    if (c.category() == QChar::Other_Format)  // ZWNJ and the direction marks, whatever the modifiers
        return text;
    const Qt::KeyboardModifiers m = e->modifiers();
    if (m == Qt::ControlModifier || m == (Qt::ShiftModifier | Qt::ControlModifier))
        return {};
    if (c.isPrint() || c.category() == QChar::Other_PrivateUse || (c == u'\t' && !tabChangesFocus()))
        return text;
    if (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate())
        return text;
    return {};
}

void TextBox::keyPressEvent(QKeyEvent *e)
{
    const QString typed = isReadOnly() ? QString() : typedText(e);
    if (typed.isEmpty())
        return QPlainTextEdit::keyPressEvent(e);
    const QString kept = fitting(typed, selectedLength());
    if (kept == typed)
        return QPlainTextEdit::keyPressEvent(e);
    e->accept();  // refused: the box takes the key and nothing enters
    if (kept.isEmpty())
        return;
    QKeyEvent shorter(e->type(), e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                      e->nativeModifiers(), kept, e->isAutoRepeat(), ushort(kept.size()));
    QPlainTextEdit::keyPressEvent(&shorter);
}

// Qt takes a selection out as soon as an input method's pre-edit begins over it, before
// anything is committed: a commit then refused would have lost it. The selection stays in the
// box while the pre-edit lasts, and its commit takes its place in one step.
void TextBox::inputMethodEvent(QInputMethodEvent *e)
{
    if (isReadOnly())
        return QPlainTextEdit::inputMethodEvent(e);
    if (!e->preeditString().isEmpty() && textCursor().hasSelection() && m_heldSelection.first < 0) {
        QTextCursor c = textCursor();
        m_heldSelection = {c.anchor(), c.position()};
        c.setPosition(std::min(c.anchor(), c.position()));
        setTextCursor(c);
    } else if (e->preeditString().isEmpty() && m_heldSelection.first >= 0) {
        const auto [anchor, position] = std::exchange(m_heldSelection, {-1, -1});
        if (!e->commitString().isEmpty()) {
            QTextCursor c = textCursor();
            c.setPosition(anchor);
            c.setPosition(position, QTextCursor::KeepAnchor);
            setTextCursor(c);
        }
    }
    // The commit takes the place of the selection and of what the event says it replaces
    // next to the caret (once the selection is gone).
    const QTextCursor c = textCursor();
    const int selected = selectedLength();
    // A selection held under the pre-edit is room for it.
    int freed = selected + (m_heldSelection.first >= 0 ? std::abs(m_heldSelection.first - m_heldSelection.second) : 0);
    if (e->replacementLength() > 0) {
        const int rest = length() - selected;
        const int from = std::clamp(c.selectionStart() + e->replacementStart(), 0, rest);
        const int to = std::clamp(c.selectionStart() + e->replacementStart() + e->replacementLength(), 0, rest);
        freed += to - from;
    }
    const QString kept = fitting(e->commitString(), freed);
    // A pre-edit is shown only while at least one more character would still fit.
    const bool roomAfter = withinLimit(length(), length() - freed + int(kept.size()) + 1, m_maxLength);
    const bool hidePreedit = !roomAfter && !e->preeditString().isEmpty();
    if (kept == e->commitString() && !hidePreedit)
        return QPlainTextEdit::inputMethodEvent(e);

    QList<QInputMethodEvent::Attribute> attributes;
    for (QInputMethodEvent::Attribute a : e->attributes()) {
        if (hidePreedit && a.type == QInputMethodEvent::TextFormat)
            continue;
        if (hidePreedit && a.type == QInputMethodEvent::Cursor)
            a.start = 0;
        attributes.append(a);
    }
    QInputMethodEvent taken(hidePreedit ? QString() : e->preeditString(), attributes);
    if (!kept.isEmpty())
        taken.setCommitString(kept, e->replacementStart(), e->replacementLength());
    QPlainTextEdit::inputMethodEvent(&taken);
    e->setAccepted(taken.isAccepted());
}

Qt::DropAction TextBox::dropDecision(const QDropEvent *e) const
{
    const QString arriving = e->mimeData() && e->mimeData()->hasText() ? asTheBoxTakesIt(e->mimeData()->text())
                                                                       : QString();
    if (isReadOnly() || arriving.isEmpty())
        return Qt::IgnoreAction;
    const bool moving = e->source() == viewport() && e->proposedAction() == Qt::MoveAction;
    return gate().dropAction(arriving, length(), moving ? m_dragFreed : 0, e->proposedAction(), e->possibleActions());
}

void TextBox::dragEnterEvent(QDragEnterEvent *e)
{
    m_dragFreed = e->source() == viewport() ? selectedLength() : 0;
    const Qt::DropAction action = dropDecision(e);
    if (action == Qt::IgnoreAction)
        return e->ignore();
    QPlainTextEdit::dragEnterEvent(e);
    if (e->isAccepted())
        e->setDropAction(action);
}

// Decided while the drag moves over the box, so that a source in another program, told the
// action before the drop, keeps what the box does not take whole.
void TextBox::dragMoveEvent(QDragMoveEvent *e)
{
    const Qt::DropAction action = dropDecision(e);
    if (action == Qt::IgnoreAction)
        return e->ignore();
    QPlainTextEdit::dragMoveEvent(e);
    if (e->isAccepted())
        e->setDropAction(action);
}

// Text dragged to another place in the box is taken out before the drop puts it back: its
// room is still the box's, so a longer stored text does not lose it. Text dragged in from
// elsewhere that the box takes only in part is copied, not moved, so that its source keeps it.
void TextBox::dropEvent(QDropEvent *e)
{
    const Qt::DropAction decided = dropDecision(e);
    if (decided == Qt::IgnoreAction)
        return e->ignore();
    const bool moving = e->dropAction() == Qt::MoveAction && e->source() == viewport();
    m_moving = moving ? selectedLength() : 0;
    QPlainTextEdit::dropEvent(e);
    m_moving = 0;
    if (e->isAccepted())
        e->setDropAction(decided);
}

bool TextBox::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasText() && !fitting(source->text(), selectedLength()).isEmpty();
}

// Pastes (keys and menu), the middle-click paste and drops all arrive here, in place of the
// selection when there is one (a drop has none: Qt moves the caret to it first). The box
// takes them as plain text typed in one step: Qt's own fragment paste, undone at the
// start of the box, leaves the caret on the next line.
void TextBox::insertFromMimeData(const QMimeData *source)
{
    const QString kept = fittingStart(asTheBoxTakesIt(source->text()), length() + m_moving,
                                      m_moving + selectedLength(), m_maxLength);
    if (kept.isEmpty() || isReadOnly())
        return;
    QTextCursor c = textCursor();
    c.beginEditBlock();  // one undo step, apart from the typing before and after it
    c.insertText(kept);
    c.endEditBlock();
    setTextCursor(c);
    ensureCursorVisible();
}

} // namespace platform
