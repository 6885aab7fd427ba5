#include "platform/maskedbox.h"
#include "platform/typing.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <utility>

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
        if (!m_showing) {
            // Changed by other than the run's keys (a paste, undo, the program).
            m_run.reset();
            m_undoSteps.clear();
            m_redoSteps.clear();
        }
        noteText();
    });
    m_lastText = Text();
    // Whatever arrives, by any way, goes through the gate: digits as ASCII, one undo step; a
    // mask takes only digits, so a drop is a copy.
    new LineArrivals(this, [this] {
        return TextGate{m_mask.isEmpty() ? TextGate::Kind::OneLine : TextGate::Kind::Masked, 0, true, m_mask,
                        ValueKind::Date};
    });
}

MaskEdBox::~MaskEdBox() = default;

void MaskEdBox::noteText()
{
    const QString now = Text();
    if (now != m_lastText) {
        m_lastText = now;
        emit Change();
    }
}

void MaskEdBox::setMask(const QString &mask)
{
    m_run.reset();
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
    if (m_mask.isEmpty())
        return text();
    // Keys being typed: what they mean, which the box shows once they end.
    if (m_run && displayText() == m_run->shown)
        return m_run->value;
    return displayText();
}

void MaskEdBox::setText(const QString &text)
{
    m_run.reset();
    m_undoSteps.clear();
    m_redoSteps.clear();
    QString t = asciiDigits(text);
    if (!m_mask.isEmpty())
        t.replace(promptChar(), QLatin1Char(' '));
    QLineEdit::setText(t);
    if (!m_mask.isEmpty() && Text().indexOf(promptChar()) >= 0)
        setCursorPosition(Text().indexOf(promptChar()));
}

void MaskEdBox::focusInEvent(QFocusEvent *event)
{
    endRun();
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

void MaskEdBox::focusOutEvent(QFocusEvent *event)
{
    endRun();
    QLineEdit::focusOutEvent(event);
}

void MaskEdBox::mousePressEvent(QMouseEvent *event)
{
    endRun();
    QLineEdit::mousePressEvent(event);
}

namespace {

// A character typed, not a key that edits, moves or only modifies another.
bool isCharacter(const QString &text)
{
    return !text.isEmpty()
           && std::none_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

bool onlyModifies(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
    case Qt::Key_Direction_L:
    case Qt::Key_Direction_R:
        return true;
    default:
        return event->key() == Qt::Key_unknown && event->text().isEmpty();
    }
}

} // namespace

void MaskEdBox::keyPressEvent(QKeyEvent *event)
{
    if (m_mask.isEmpty() || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // As Qt's line edit reads it: with Ctrl (and Shift) a key is a command, not a character.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool command = mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier);
    const QString text = command ? QString() : event->text();
    if (isCharacter(text) && typesDates()) {
        typeKeys(asciiDigits(text));
        event->accept();
        return;
    }
    if (isCharacter(text)) {
        // A mask that is no date's: each key its place, the first one's when the box is empty.
        if (isEmptyBox())
            setCursorPosition(0);
        QKeyEvent ascii(event->type(), event->key(), event->modifiers(), asciiDigits(text), event->isAutoRepeat(),
                        event->count());
        QLineEdit::keyPressEvent(&ascii);
        event->setAccepted(ascii.isAccepted());
        return;
    }
    if (onlyModifies(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Backspace takes the run's last key back: the box shows what the keys before it meant.
    if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier && runGoesOn()
        && !m_run->keys.isEmpty()) {
        Run run = *m_run;
        run.keys.chop(run.keys.size() > 1 && run.keys.back().isLowSurrogate() ? 2 : 1);
        readRun(run);
        event->accept();
        return;
    }
    // Undo and redo give back the texts the box showed; any other key ends the run first.
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        undoOrRedo(event, event->matches(QKeySequence::Undo));
        return;
    }
    endRun();
    QLineEdit::keyPressEvent(event);
}

MaskEdBox::Step MaskEdBox::stepNow() const
{
    Step step{displayText(), m_run, cursorPosition()};
    if (hasSelectedText()) {
        step.selectionStart = selectionStart();
        step.selectionLength = int(selectedText().size());
    }
    return step;
}

void MaskEdBox::restoreStep(const Step &step)
{
    m_run = step.run;
    if (step.selectionLength <= 0)
        setCursorPosition(step.caret);
    else if (step.caret == step.selectionStart)
        setSelection(step.selectionStart + step.selectionLength, -step.selectionLength);
    else
        setSelection(step.selectionStart, step.selectionLength);
}

// The box's undo gives back the text a step of the run found; the run as it stood then comes
// back with it, the caret where its keys had left it (not the whole text selected, as the
// box's undo of a replaced text leaves it), so that the next key goes on from there.
void MaskEdBox::undoOrRedo(QKeyEvent *event, bool undo)
{
    std::vector<Step> &from = undo ? m_undoSteps : m_redoSteps;
    std::vector<Step> &to = undo ? m_redoSteps : m_undoSteps;
    const Step now = stepNow();
    m_showing = true;
    QLineEdit::keyPressEvent(event);
    m_showing = false;
    if (!from.empty() && displayText() != now.text && displayText() == from.back().text) {
        const Step step = from.back();
        from.pop_back();
        to.push_back(now);
        restoreStep(step);
    } else if (displayText() != now.text) {
        m_run.reset();
        m_undoSteps.clear();
        m_redoSteps.clear();
    }
    noteText();
}

// An input method's commit of one character is a key.
void MaskEdBox::inputMethodEvent(QInputMethodEvent *event)
{
    const QString &commit = event->commitString();
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, commit);
    if (!m_mask.isEmpty() && !isReadOnly() && typesDates() && event->preeditString().isEmpty()
        && event->replacementLength() == 0 && isCharacter(commit) && characters.toNextBoundary() == commit.size()) {
        typeKeys(asciiDigits(commit));
        event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

bool MaskEdBox::typesDates() const
{
    return !m_mask.isEmpty() && readers::typedKeys(m_mask, QString(), true).has_value();
}

bool MaskEdBox::isEmptyBox() const
{
    const QString shown = displayText();
    for (qsizetype i = 0; i < m_mask.size() && i < shown.size(); ++i)
        if (m_mask[i] == u'#' && shown[i] != promptChar())
            return false;
    return true;
}

// The next key goes on with the run: the box shows what the run made of it, the caret where
// the run left it.
bool MaskEdBox::runGoesOn() const
{
    return m_run && displayText() == m_run->shown && cursorPosition() == m_run->caretAfter && !hasSelectedText();
}

void MaskEdBox::typeKeys(const QString &keys)
{
    Run run;
    if (runGoesOn()) {
        run = *m_run;
    } else {
        endRun();
        run.base = displayText();
        if (isEmptyBox()) {
            run.caret = 0;  // wherever a click left the caret: the first place
        } else if (hasSelectedText()) {
            // Keys typed over a selection take its places.
            int unused = 0;
            run.caret = selectionStart();
            run.base = placed(run.base, run.caret, QString(), &unused, int(selectedText().size()));
        } else {
            run.caret = cursorPosition();
        }
    }
    run.keys += keys;
    readRun(run);
}

void MaskEdBox::readRun(Run run)
{
    const qsizetype firstPlace = m_mask.indexOf(u'#');
    const std::optional<readers::TypedKeys> read = readers::typedKeys(m_mask, run.keys, run.caret <= firstPlace);
    if (!read)
        return;
    auto textOf = [this, &run](const readers::DateArrival &a, int *caretAfter) {
        switch (a.take) {
        case readers::DateArrival::Take::Whole:
            *caretAfter = int(a.text.size());
            return a.text;
        case readers::DateArrival::Take::Places:
            return placed(run.base, run.caret, a.text, caretAfter);
        case readers::DateArrival::Take::Nothing:
            break;
        }
        *caretAfter = run.caret;
        return run.base;
    };
    run.shown = textOf(read->shown, &run.caretAfter);
    int unused = 0;
    run.value = textOf(read->value, &unused);
    const Step before = stepNow();
    m_run = run;
    showText(run.shown, run.caretAfter);
    m_run->caretAfter = cursorPosition();
    if (displayText() != before.text) {
        m_undoSteps.push_back(before);
        m_redoSteps.clear();
    }
    noteText();  // its value may change where what it shows does not
}

// The run ends: the box shows what its keys mean.
void MaskEdBox::endRun()
{
    if (!m_run)
        return;
    Step before = stepNow();
    const Run run = *std::exchange(m_run, std::nullopt);
    if (displayText() != run.shown || run.value == run.shown)
        return;
    m_showing = true;
    selectAll();
    insertArrival(this, run.value);
    m_showing = false;
    setCursorPosition(before.caret);
    m_undoSteps.push_back(std::move(before));
    m_redoSteps.clear();
}

// The box's text becomes `text`, one undo step, the caret at `caret`.
void MaskEdBox::showText(const QString &text, int caret)
{
    if (text != displayText()) {
        m_showing = true;
        selectAll();
        insertArrival(this, text);
        m_showing = false;
    }
    setCursorPosition(caret);
}

// What the mask makes of `places` typed at `caret` of `base` in place of `freed` characters
// there, and where it leaves the caret.
QString MaskEdBox::placed(const QString &base, int caret, const QString &places, int *caretAfter, int freed) const
{
    if (!m_scratch)
        m_scratch = std::make_unique<QLineEdit>();
    m_scratch->setInputMask(inputMask());
    QString blanks = base;
    m_scratch->setText(blanks.replace(promptChar(), QLatin1Char(' ')));
    m_scratch->setCursorPosition(caret);
    if (freed > 0) {
        m_scratch->setSelection(caret, freed);
        m_scratch->del();
    }
    m_scratch->insert(places);
    *caretAfter = m_scratch->cursorPosition();
    return m_scratch->displayText();
}

} // namespace platform
