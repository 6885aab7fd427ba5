#include "platform/typing.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace platform {

namespace {

constexpr int kQtLargest = 32767;  // QLineEdit's maxLength when nothing limits it

// Limits what the user puts into a several-line box, whichever way it arrives (keys, Ctrl+V,
// the context menu, a middle-click paste, a drop, an input method): the document's own change
// is cut, so no path is missed. What passes the limit (and the text's length before the
// change, for a longer stored text) is taken off the end of what was added, in the same undo
// step. Text the program sets (setPlainText, clear) arrives with undo switched off and stays
// whole.
class PlainTypingLimit : public QObject {
public:
    PlainTypingLimit(QPlainTextEdit *box, int length) : QObject(box), m_box(box), m_limit(length)
    {
        connect(box->document(), &QTextDocument::contentsChange, this, &PlainTypingLimit::changed);
    }
    void setLimit(int length) { m_limit = length; }

private:
    void changed(int position, int removed, int added)
    {
        QTextDocument *doc = m_box->document();
        if (m_limit <= 0 || added <= removed || !doc->isUndoRedoEnabled())
            return;
        // The change counts the last paragraph's end when it reaches it; the text does not.
        const int all = doc->characterCount();
        const int now = all - 1;
        if (now <= m_limit)
            return;
        const int end = std::min(position + added, now);
        const int before = all - added + removed - 1;
        const int keep = std::max(m_limit, before) - (now - (end - position));
        if (position + keep >= end)
            return;
        QTextCursor cut(doc);
        cut.joinPreviousEditBlock();
        cut.setPosition(position + std::max(0, keep));
        cut.setPosition(end, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
        cut.endEditBlock();
    }

    QPlainTextEdit *m_box;
    int m_limit;
};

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

TypingRules::TypingRules(QLineEdit *box, const QValidator *inner)
    : QValidator(box), m_box(box), m_inner(const_cast<QValidator *>(inner)), m_last(box->text())
{
    connect(box, &QLineEdit::textChanged, this, [this] { m_last = m_box->text(); });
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
    if (m_limit > 0 && input.size() > m_limit && input.size() > m_last.size()
        && m_box->isUndoAvailable())
        return Invalid;
    return m_inner ? m_inner->validate(input, pos) : Acceptable;
}

void TypingRules::fixup(QString &input) const
{
    if (m_inner)
        m_inner->fixup(input);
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

void limitTyping(QPlainTextEdit *box, int length)
{
    for (QObject *child : box->children()) {
        if (auto *limit = dynamic_cast<PlainTypingLimit *>(child)) {
            limit->setLimit(length);
            return;
        }
    }
    new PlainTypingLimit(box, length);
}

void digitBox(QLineEdit *box)
{
    TypingRules::of(box)->setDigits(true);
}

} // namespace platform
