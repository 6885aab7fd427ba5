#include "platform/typing.h"

#include "platform/maskedbox.h"
#include "platform/xpcombo.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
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

// A character typed now would begin the box's value.
bool insertsAtStart(const QLineEdit *box)
{
    return (box->hasSelectedText() ? box->selectionStart() : box->cursorPosition()) == 0;
}

} // namespace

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

void TypingRules::setKind(ValueKind kind)
{
    m_kind = kind;
    setDigits(isNumeric(kind) || kind == ValueKind::Code || kind == ValueKind::Date);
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
    if (m_box->isUndoAvailable() && !givenBack
        && !withinLimit(limitedLength(m_last, m_kind), limitedLength(input, m_kind), m_limit))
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
    auto *combo = qobject_cast<QComboBox *>(box->parentWidget());
    if (combo && combo->lineEdit() == box) {
        m_combo = combo;
        if (!qobject_cast<XPCombo *>(combo))
            combo->installEventFilter(this);
    }
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(box->parentWidget())) {
        m_spin = spin;
        spin->installEventFilter(this);
        // Qt's spin box takes no drop; through the gate it takes one as its keys and pastes.
        box->setAcceptDrops(true);
    }
}

bool LineArrivals::atCombo(QEvent *event)
{
    if (!m_combo || m_combo->lineEdit() != m_box || m_box->isReadOnly())
        return false;
    if (event->type() == QEvent::KeyPress)
        return key(static_cast<QKeyEvent *>(event), true);
    if (event->type() == QEvent::InputMethod)
        return inputMethod(static_cast<QInputMethodEvent *>(event), true);
    return false;
}

bool comboArrival(QComboBox *combo, QEvent *event)
{
    QLineEdit *edit = combo ? combo->lineEdit() : nullptr;
    auto *arrivals = edit ? edit->findChild<LineArrivals *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return arrivals && arrivals->atCombo(event);
}

bool LineArrivals::eventFilter(QObject *watched, QEvent *event)
{
    if (m_combo && watched == m_combo)
        return atCombo(event) || QObject::eventFilter(watched, event);
    // A spin box opens a menu of its own, built on its line edit's: its Paste is taken by the
    // gate as the line edit's is, when the menu is polished to show (its items all there).
    if (m_spin && watched == m_box && event->type() == QEvent::ChildPolished) {
        if (auto *menu = qobject_cast<QMenu *>(static_cast<QChildEvent *>(event)->child()))
            takePasteOf(menu);
        return QObject::eventFilter(watched, event);
    }
    if (m_spin && watched == m_spin) {
        // Handed on as a combo hands its keys on: the spin box's own handling, when the gate
        // leaves a key as it is, still moves its value (Up, Down) and reads Enter.
        if (!m_box->isReadOnly() && event->type() == QEvent::KeyPress && key(static_cast<QKeyEvent *>(event), true))
            return true;
        if (!m_box->isReadOnly() && event->type() == QEvent::InputMethod
            && inputMethod(static_cast<QInputMethodEvent *>(event), true))
            return true;
        return QObject::eventFilter(watched, event);
    }
    if (watched != m_box || m_box->isReadOnly())
        return QObject::eventFilter(watched, event);
    QObject *box = m_box;  // the box's own handling, called from here
    switch (event->type()) {
    case QEvent::KeyPress:
        return key(static_cast<QKeyEvent *>(event), false);
    case QEvent::InputMethod:
        return inputMethod(static_cast<QInputMethodEvent *>(event), false);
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
        m_dragFreed = static_cast<QDropEvent *>(event)->source() == m_box
                          ? limitedLength(m_box->selectedText(), m_gate().value)
                          : 0;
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

// An arrival the gate changed goes on as the original would have: sent to the box, so that
// the window's own filters of the box see it as it enters; at a combo, handed to the line edit
// as the combo hands keys on (the combo's own handlers have seen the original).
void LineArrivals::deliver(QEvent *e, bool atCombo)
{
    if (atCombo)
        static_cast<QObject *>(m_box)->event(e);
    else
        QCoreApplication::sendEvent(m_box, e);
}

// Ctrl+V (any paste key) is taken by the gate; a typed key's digits enter as ASCII.
bool LineArrivals::key(QKeyEvent *e, bool atCombo)
{
    if (e->matches(QKeySequence::Paste)) {
        paste(QClipboard::Clipboard);
        e->accept();
        return true;
    }
    // Keys that edit or move (Backspace, Enter, Tab, Escape) carry control characters: Qt's.
    const QString &text = e->text();
    if (text.isEmpty() || std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return false;
    // A direction mark typed where it would end the value waits for the character it is typed
    // for: a line value never ends with one, and the box shows what it stores.
    const TextGate gate = m_gate();
    const bool atEnd = m_box->cursorPosition() == m_box->text().size()
                       && (!m_box->hasSelectedText() || m_box->selectionEnd() == m_box->text().size());
    if (gate.kind == TextGate::Kind::OneLine && atEnd && std::all_of(text.begin(), text.end(), isDirectionMark)) {
        if (m_box->text() != m_waitingIn || m_box->cursorPosition() != m_waitingAt)
            m_waitingMarks.clear();
        m_waitingMarks += text;
        m_waitingIn = m_box->text();
        m_waitingAt = m_box->cursorPosition();
        e->accept();
        return true;
    }
    QString typing = text;
    if (!m_waitingMarks.isEmpty()) {
        if (m_box->text() == m_waitingIn && m_box->cursorPosition() == m_waitingAt && !m_box->hasSelectedText())
            typing.prepend(m_waitingMarks);
        m_waitingMarks.clear();
    }
    const QString ascii = gate.typed(typing, insertsAtStart(m_box));
    if (ascii == e->text())
        return false;
    if (ascii.isEmpty()) {
        e->accept();  // a control character or a direction mark: nothing of a value
        return true;
    }
    QKeyEvent converted(e->type(), e->key(), e->modifiers(), ascii, e->isAutoRepeat(), ushort(e->count()));
    deliver(&converted, atCombo);
    e->setAccepted(converted.isAccepted());
    return true;
}

void LineArrivals::paste(QClipboard::Mode mode)
{
    const QString text = QGuiApplication::clipboard()->text(mode);
    if (takeWhole(text))
        return;
    const TextGate gate = m_gate();
    insertArrival(m_box, gate.take(text, heldLength(gate), limitedLength(m_box->selectedText(), gate.value)));
}

// The length the box's limit counts of what it holds (its shown text when longer: a mask's).
int LineArrivals::heldLength(const TextGate &gate) const
{
    if (isNumeric(gate.value))
        return limitedLength(m_box->text(), gate.value);
    return int(std::max(m_box->text().size(), m_box->displayText().size()));
}

// Qt's own menu, whose Paste is taken by the gate.
void LineArrivals::contextMenu(QContextMenuEvent *e)
{
    QMenu *menu = m_box->createStandardContextMenu();
    takePasteOf(menu);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

// A menu's Paste, by Qt's own words for it (in the program's language), its keys shown or not.
void LineArrivals::takePasteOf(QMenu *menu)
{
    const QString pasteWords = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction *a : menu->actions()) {
        if (a->text() != pasteWords && !a->text().startsWith(pasteWords + u'\t'))
            continue;
        disconnect(a, &QAction::triggered, nullptr, nullptr);
        connect(a, &QAction::triggered, this, [this] { paste(QClipboard::Clipboard); });
    }
}

// Qt takes a selection out as soon as an input method's pre-edit begins over it, before
// anything is committed: a commit then refused would have lost it. The selection stays in the
// box while the pre-edit lasts, and its commit takes its place in one step, or nothing
// changes. Digits enter as ASCII.
bool LineArrivals::inputMethod(QInputMethodEvent *e, bool atCombo)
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
    // A commit of one character is read as a key is; a longer one as a paste is. One the box
    // takes nothing of (a whole date it has no places for, a line break) changes nothing.
    const TextGate gate = m_gate();
    const QString &committed = e->commitString();
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, committed);
    const bool oneCharacter = characters.toNextBoundary() == committed.size();
    const QString commit = committed.isEmpty() ? committed
                           : oneCharacter      ? gate.typed(committed, insertsAtStart(m_box))
                                               : gate.clean(committed);
    if (e->preeditString().isEmpty() && !committed.isEmpty() && commit.isEmpty()) {
        e->accept();
        return true;
    }
    const QString preedit = gate.digits ? asciiDigits(e->preeditString()) : e->preeditString();
    if (commit == committed && preedit == e->preeditString())
        return false;
    QInputMethodEvent ascii(preedit, e->attributes());
    ascii.setCommitString(commit, e->replacementStart(), e->replacementLength());
    deliver(&ascii, atCombo);
    e->setAccepted(ascii.isAccepted());
    return true;
}

Qt::DropAction LineArrivals::dropDecision(const QDropEvent *e) const
{
    const QString arriving = e->mimeData() && e->mimeData()->hasText() ? e->mimeData()->text() : QString();
    if (arriving.isEmpty())
        return Qt::IgnoreAction;
    const bool moving = e->source() == m_box && e->proposedAction() == Qt::MoveAction;
    const TextGate gate = m_gate();
    const Qt::DropAction action = gate.dropAction(arriving, heldLength(gate), moving ? m_dragFreed : 0, e->proposedAction(),
                                                  e->possibleActions());
    // What the drop would leave in the box must pass its validator too: a drop refused there
    // would have been answered as taken, and its source would lose its text.
    const QValidator *validator = m_box->validator();
    if (action == Qt::IgnoreAction || e->source() == m_box || !validator || !m_box->inputMask().isEmpty()
        || !takenWhole(arriving).isEmpty())
        return action;
    const QString taken = gate.clean(arriving);
    QString after = m_box->text();
    int at = m_box->cursorPositionAt(e->position().toPoint());
    after.insert(std::clamp(at, 0, int(after.size())), taken);
    at += int(taken.size());
    return validator->validate(after, at) == QValidator::Invalid ? Qt::IgnoreAction : action;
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
    taken.setText(m_gate().clean(e->mimeData()->text()));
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
QString LineArrivals::takenWhole(const QString &arriving) const
{
    return m_gate().wholeValue(arriving);
}

bool LineArrivals::takeWhole(const QString &arriving)
{
    const QString whole = takenWhole(arriving);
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
    if (other == caret) {
        // An empty box has no other place; clearing it changes nothing and closes the step
        // (else an arrival after the keys that emptied it is undone with them).
        if (box->text().isEmpty())
            box->clear();
        return;
    }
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
        if (!box->inputMask().isEmpty() || qobject_cast<MaskEdBox *>(box)
            || qobject_cast<QAbstractSpinBox *>(box->parentWidget()))
            continue;
        const ValueKind kind = valueKindOf(box);
        if (kind != ValueKind::Line || box->maxLength() < kQtLargest) {
            TypingRules *rules = TypingRules::of(box);
            if (kind != ValueKind::Line)
                rules->setKind(kind);
        } else if (!qobject_cast<TypingRules *>(const_cast<QValidator *>(box->validator()))) {
            // A line of text with no limit: the gate alone, so that no line end enters it.
            new LineArrivals(box, [] { return TextGate{}; });
        }
    }
}

void limitTyping(QLineEdit *box, int length)
{
    TypingRules::of(box)->setLimit(length);
}

void declareKind(QLineEdit *box, ValueKind kind)
{
    setValueKind(box, kind);
    TypingRules::of(box)->setKind(kind);
}

void digitBox(QLineEdit *box)
{
    declareKind(box, ValueKind::Code);
}

} // namespace platform
