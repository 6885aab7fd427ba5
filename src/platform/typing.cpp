#include "platform/typing.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace platform {

namespace {

constexpr int kQtLargest = 32767;  // QLineEdit's maxLength when nothing limits it

} // namespace

int digitValue(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    if (c >= 0x06F0 && c <= 0x06F9)
        return int(c - 0x06F0);
    if (c >= 0x0660 && c <= 0x0669)
        return int(c - 0x0660);
    return -1;
}

QString asciiDigits(QString text)
{
    for (QChar &c : text) {
        const int d = c.unicode() >= 0x80 ? digitValue(c.unicode()) : -1;
        if (d >= 0)
            c = QChar(u'0' + d);
    }
    return text;
}

bool withinLimit(int before, int after, int limit)
{
    return limit <= 0 || after <= std::max(limit, before);
}

QString fittingStart(const QString &arriving, int length, int freed, int limit)
{
    const int rest = length - freed;
    if (withinLimit(length, rest + int(arriving.size()), limit))
        return arriving;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, arriving);
    qsizetype kept = 0;
    for (qsizetype next = characters.toNextBoundary(); next > 0 && withinLimit(length, rest + int(next), limit);
         next = characters.toNextBoundary())
        kept = next;
    return arriving.left(kept);
}

TypingRules::TypingRules(QLineEdit *box, const QValidator *inner)
    : QValidator(box), m_box(box), m_inner(const_cast<QValidator *>(inner)), m_last(box->text())
{
    connect(box, &QLineEdit::textChanged, this, [this] {
        m_last = m_box->text();
        m_redoBefore = m_box->isRedoAvailable();
        if (!m_box->isUndoAvailable() && !m_redoBefore)
            m_held.clear();  // written by the program: nothing before it comes back
        m_held.insert(m_last);
    });
    m_held.insert(m_last);
    box->installEventFilter(this);
}

TypingRules *TypingRules::of(QLineEdit *box)
{
    if (auto *rules = qobject_cast<TypingRules *>(const_cast<QValidator *>(box->validator())))
        return rules;
    auto *rules = new TypingRules(box, box->validator());
    if (box->inputMask().isEmpty() && box->maxLength() < kQtLargest) {
        rules->m_limit = box->maxLength();
        box->setMaxLength(kQtLargest);
    }
    box->setValidator(rules);
    return rules;
}

void TypingRules::setLimit(int length)
{
    m_limit = length;
    if (m_box->inputMask().isEmpty())
        m_box->setMaxLength(kQtLargest);
}

void TypingRules::setDigits(bool on)
{
    m_digits = on;
    if (on) {
        const QString ascii = asciiDigits(m_box->text());
        if (ascii != m_box->text())
            m_box->setText(ascii);
    }
}

QValidator::State TypingRules::validate(QString &input, int &pos) const
{
    if (m_digits)
        input = asciiDigits(input);  // one character for one: the caret stays where it is
    // Qt validates what is set as well as what is typed; only an edit leaves something to
    // undo (setting a text clears the undo history), and only an edit is limited. Text that
    // does not grow (a deletion in a long stored value, the text as it stands) always passes.
    // An undo or a redo gives back a text the box held: it passes, so that the box never
    // counts it as refused (Qt then stops undoing refused edits, and the limit would open).
    // Which one it is, Qt tells only by what is left to redo: an edit leaves nothing.
    const bool givenBack = m_box->isRedoAvailable() || (m_redoBefore && m_held.contains(input));
    // While an input method composes, the room is what the box held when it began: its
    // pre-edit may already have taken a selection out that its commit takes the place of.
    const int before = m_isComposing ? std::max(int(m_last.size()), int(m_composing.size())) : int(m_last.size());
    if (m_box->isUndoAvailable() && !givenBack && !withinLimit(before, int(input.size()), m_limit))
        return Invalid;
    return m_inner ? m_inner->validate(input, pos) : Acceptable;
}

void TypingRules::fixup(QString &input) const
{
    if (m_inner)
        m_inner->fixup(input);
}

// The ways in that Qt's line edit does not take as a step of their own, or decides after
// the text changed: drops, the middle-click paste and an input method's composing. Keys and
// pastes go through validate() alone.
bool TypingRules::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_box || m_box->isReadOnly())
        return QValidator::eventFilter(watched, event);
    QObject *box = m_box;  // the box's own handling, called from here
    switch (event->type()) {
    case QEvent::DragEnter:
        // A drag inside the box takes its text out before the drop puts it back: its room
        // is the box's (Qt may move the caret, and lose the selection, as the drag moves).
        m_dragFreed = static_cast<QDropEvent *>(event)->source() == m_box ? int(m_box->selectedText().size()) : 0;
        [[fallthrough]];
    case QEvent::DragMove: {
        auto *e = static_cast<QDropEvent *>(event);
        const Qt::DropAction action = dropDecision(m_box, gate(), e, m_dragFreed);
        if (action == Qt::IgnoreAction) {
            e->ignore();
            return true;
        }
        box->event(event);
        e->setDropAction(action);
        e->accept();
        return true;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        // QLineEdit accepts a drop as the drag proposed it even when these rules refuse the
        // text: a text moved from another box would be gone from both.
        const Qt::DropAction decided = dropDecision(m_box, gate(), e, m_dragFreed);
        if (decided == Qt::IgnoreAction) {
            e->ignore();
            return true;
        }
        const bool elsewhere = e->source() != m_box;
        const QString before = m_box->text();
        if (elsewhere)
            insertArrival(m_box, QString());  // the typing before it stays a step of its own
        box->event(event);
        if (m_box->text() == before) {
            e->ignore();
        } else {
            e->setDropAction(decided);
            if (elsewhere)
                insertArrival(m_box, QString());
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection())
            break;
        m_box->deselect();
        insertArrival(m_box, QGuiApplication::clipboard()->text(QClipboard::Selection));
        return true;
    }
    case QEvent::InputMethod:
        return inputMethod(static_cast<QInputMethodEvent *>(event));
    default:
        break;
    }
    return QValidator::eventFilter(watched, event);
}

// A pre-edit over a selection takes the selection out before anything is committed; the
// commit then has the room the box had when the pre-edit began. A commit refused gives the
// selection back, so that nothing is lost and nothing taken.
bool TypingRules::inputMethod(QInputMethodEvent *e)
{
    if (!m_isComposing && !e->preeditString().isEmpty()) {
        m_isComposing = true;
        m_composing = m_box->text();
    }
    const QString before = m_box->text();
    static_cast<QObject *>(m_box)->event(e);
    if (!e->preeditString().isEmpty())
        return true;
    const bool refused = !e->commitString().isEmpty() && m_box->text() == before;
    if (m_isComposing && refused && before != m_composing && m_box->isUndoAvailable())
        m_box->undo();
    m_isComposing = false;
    m_composing.clear();
    return true;
}

namespace {

// Qt's line edit closes an undo step when its caret moves to another place.
void closeUndoStep(QLineEdit *box)
{
    const int caret = box->cursorPosition();
    const int start = box->selectionStart();
    const int selected = int(box->selectedText().size());
    const int other = caret == 0 ? int(box->displayText().size()) : 0;
    if (other == caret)
        return;
    box->setCursorPosition(other);
    if (selected > 0)
        box->setSelection(start == caret ? start + selected : start, start == caret ? -selected : selected);
    else
        box->setCursorPosition(caret);
}

} // namespace

void insertArrival(QLineEdit *box, const QString &text)
{
    closeUndoStep(box);
    if (text.isEmpty())
        return;
    box->insert(text);
    closeUndoStep(box);
}

Qt::DropAction dropDecision(const QLineEdit *box, const TextGate &gate, const QDropEvent *e, int freed)
{
    const QString arriving = e->mimeData() && e->mimeData()->hasText() ? e->mimeData()->text() : QString();
    if (box->isReadOnly() || arriving.isEmpty())
        return Qt::IgnoreAction;
    const bool moving = e->source() == box && e->proposedAction() == Qt::MoveAction;
    const int length = int(std::max(box->text().size(), box->displayText().size()));
    return gate.dropAction(arriving, length, moving ? freed : 0, e->proposedAction(), e->possibleActions());
}

void applyTypingRules(QWidget *root)
{
    if (!root)
        return;
    for (QLineEdit *box : root->findChildren<QLineEdit *>()) {
        if (box->inputMask().isEmpty() && box->maxLength() < kQtLargest)
            TypingRules::of(box);
    }
}

void limitTyping(QLineEdit *box, int length)
{
    TypingRules::of(box)->setLimit(length);
}

void digitBox(QLineEdit *box)
{
    TypingRules::of(box)->setDigits(true);
}

} // namespace platform
