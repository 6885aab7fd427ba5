#include "platform/typing.h"

#include <QEvent>
#include <QLineEdit>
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
    connect(box, &QLineEdit::textChanged, this, [this] { m_last = m_box->text(); });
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
    if (m_box->isUndoAvailable() && !withinLimit(int(m_last.size()), int(input.size()), m_limit))
        return Invalid;
    return m_inner ? m_inner->validate(input, pos) : Acceptable;
}

void TypingRules::fixup(QString &input) const
{
    if (m_inner)
        m_inner->fixup(input);
}

// QLineEdit accepts a drop as the drag proposed it even when these rules refuse the text: a
// text moved from another box would be gone from both. A drop the box did not take is refused.
bool TypingRules::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_box || event->type() != QEvent::Drop)
        return QValidator::eventFilter(watched, event);
    const QString before = m_box->text();
    static_cast<QObject *>(m_box)->event(event);  // the box's own drop
    if (m_box->text() == before)
        event->ignore();
    return true;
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
