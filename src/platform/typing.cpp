#include "platform/typing.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <utility>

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
    new LineArrivals(box, [this] { return gate(); });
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
    if (m_box->isUndoAvailable() && !givenBack && !withinLimit(int(m_last.size()), int(input.size()), m_limit))
        return Invalid;
    return m_inner ? m_inner->validate(input, pos) : Acceptable;
}

void TypingRules::fixup(QString &input) const
{
    if (m_inner)
        m_inner->fixup(input);
}

LineArrivals::LineArrivals(QLineEdit *box, std::function<TextGate()> gate)
    : QObject(box), m_box(box), m_gate(std::move(gate))
{
    box->installEventFilter(this);
}

bool LineArrivals::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_box || m_box->isReadOnly())
        return QObject::eventFilter(watched, event);
    QObject *box = m_box;  // the box's own handling, called from here
    switch (event->type()) {
    case QEvent::KeyPress:
        return key(static_cast<QKeyEvent *>(event));
    case QEvent::InputMethod:
        return inputMethod(static_cast<QInputMethodEvent *>(event));
    case QEvent::ContextMenu:
        contextMenu(static_cast<QContextMenuEvent *>(event));
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::MiddleButton
            || !QGuiApplication::clipboard()->supportsSelection())
            break;
        m_box->deselect();
        paste(QClipboard::Selection);
        return true;
    case QEvent::DragEnter:
        // A drag inside the box takes its text out before the drop puts it back: its room
        // is the box's (Qt may move the caret, and lose the selection, as the drag moves).
        m_dragFreed = static_cast<QDropEvent *>(event)->source() == m_box ? int(m_box->selectedText().size()) : 0;
        [[fallthrough]];
    case QEvent::DragMove: {
        auto *e = static_cast<QDropEvent *>(event);
        const Qt::DropAction action = dropDecision(e);
        if (action == Qt::IgnoreAction) {
            e->ignore();
            return true;
        }
        box->event(event);
        e->setDropAction(action);
        e->accept();
        return true;
    }
    case QEvent::Drop:
        return drop(static_cast<QDropEvent *>(event));
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Ctrl+V is taken by the gate; a typed key's digits enter as ASCII.
bool LineArrivals::key(QKeyEvent *e)
{
    if (e->matches(QKeySequence::Paste)) {
        paste(QClipboard::Clipboard);
        e->accept();
        return true;
    }
    const TextGate gate = m_gate();
    const QString ascii = gate.digits ? asciiDigits(e->text()) : e->text();
    if (ascii == e->text())
        return false;
    // Sent again, so that the window's own filters of the box see the key as it enters.
    QKeyEvent converted(e->type(), e->key(), e->modifiers(), ascii, e->isAutoRepeat(), ushort(e->count()));
    QCoreApplication::sendEvent(m_box, &converted);
    e->setAccepted(converted.isAccepted());
    return true;
}

void LineArrivals::paste(QClipboard::Mode mode)
{
    const QString text = QGuiApplication::clipboard()->text(mode);
    if (takeWhole(text))
        return;
    const int length = int(std::max(m_box->text().size(), m_box->displayText().size()));
    insertArrival(m_box, m_gate().take(text, length, int(m_box->selectedText().size())));
}

// Qt's own menu, whose Paste is taken by the gate.
void LineArrivals::contextMenu(QContextMenuEvent *e)
{
    QMenu *menu = m_box->createStandardContextMenu();
    // Its Paste, by Qt's own words for it (in the program's language), its keys shown or not.
    const QString pasteWords = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction *a : menu->actions()) {
        if (a->text() != pasteWords && !a->text().startsWith(pasteWords + u'\t'))
            continue;
        disconnect(a, &QAction::triggered, nullptr, nullptr);
        connect(a, &QAction::triggered, this, [this] { paste(QClipboard::Clipboard); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

// Qt takes a selection out as soon as an input method's pre-edit begins over it, before
// anything is committed: a commit then refused would have lost it. The selection stays in the
// box while the pre-edit lasts, and its commit takes its place in one step, or nothing
// changes. Digits enter as ASCII.
bool LineArrivals::inputMethod(QInputMethodEvent *e)
{
    if (!e->preeditString().isEmpty() && m_box->hasSelectedText() && m_heldSelection.second == 0) {
        m_heldSelection = {m_box->selectionStart(), int(m_box->selectedText().size())};
        m_box->deselect();
    } else if (e->preeditString().isEmpty() && m_heldSelection.second > 0) {
        const auto [start, length] = std::exchange(m_heldSelection, {0, 0});
        if (!e->commitString().isEmpty())
            m_box->setSelection(start, length);
    }
    if (e->preeditString().isEmpty() && takeWhole(e->commitString())) {
        e->accept();
        return true;
    }
    // A commit a mask takes nothing of (a whole date it has no places for) changes nothing.
    const TextGate gate = m_gate();
    if (gate.kind == TextGate::Kind::Masked && e->preeditString().isEmpty() && !e->commitString().isEmpty()
        && gate.take(e->commitString(), 0, 0).isEmpty()) {
        e->accept();
        return true;
    }
    if (!gate.digits)
        return false;
    const QString commit = asciiDigits(e->commitString());
    const QString preedit = asciiDigits(e->preeditString());
    if (commit == e->commitString() && preedit == e->preeditString())
        return false;
    QInputMethodEvent ascii(preedit, e->attributes());
    ascii.setCommitString(commit, e->replacementStart(), e->replacementLength());
    QCoreApplication::sendEvent(m_box, &ascii);
    e->setAccepted(ascii.isAccepted());
    return true;
}

Qt::DropAction LineArrivals::dropDecision(const QDropEvent *e) const
{
    const QString arriving = e->mimeData() && e->mimeData()->hasText() ? e->mimeData()->text() : QString();
    if (arriving.isEmpty())
        return Qt::IgnoreAction;
    const bool moving = e->source() == m_box && e->proposedAction() == Qt::MoveAction;
    const int length = int(std::max(m_box->text().size(), m_box->displayText().size()));
    return m_gate().dropAction(arriving, length, moving ? m_dragFreed : 0, e->proposedAction(),
                               e->possibleActions());
}

// QLineEdit accepts a drop as the drag proposed it even when its validator refuses the text:
// a text moved from another box would be gone from both. The drop keeps the action decided
// while the drag moved, and enters with its digits made ASCII, one undo step.
bool LineArrivals::drop(QDropEvent *e)
{
    const Qt::DropAction decided = dropDecision(e);
    if (decided == Qt::IgnoreAction) {
        e->ignore();
        return true;
    }
    if (takeWhole(e->mimeData()->text())) {
        e->setDropAction(decided);
        e->accept();
        m_box->setFocus(Qt::MouseFocusReason);
        return true;
    }
    const bool elsewhere = e->source() != m_box;
    const QString before = m_box->text();
    QMimeData taken;
    taken.setText(m_gate().digits ? asciiDigits(e->mimeData()->text()) : e->mimeData()->text());
    QDropEvent ascii(e->position(), e->possibleActions(), &taken, e->buttons(), e->modifiers());
    ascii.setDropAction(decided);
    if (elsewhere)
        insertArrival(m_box, QString());  // the typing before it stays a step of its own
    static_cast<QObject *>(m_box)->event(&ascii);
    if (m_box->text() == before) {
        e->ignore();
        return true;
    }
    e->setDropAction(decided);
    e->accept();
    if (elsewhere)
        insertArrival(m_box, QString());
    return true;
}

// A whole date takes the box's whole text, wherever the caret stands, as one undo step.
bool LineArrivals::takeWhole(const QString &arriving)
{
    const QString whole = m_gate().wholeValue(arriving);
    if (whole.isEmpty())
        return false;
    m_box->selectAll();
    insertArrival(m_box, whole);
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
