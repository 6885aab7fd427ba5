#include "platform/maskedbox.h"
#include "platform/typing.h"

#include <QFocusEvent>
#include <QKeyEvent>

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
    // Whatever arrives, by any way, goes through the gate: digits as ASCII, one undo step; a
    // mask takes only digits, so a drop is a copy.
    new LineArrivals(this, [this] {
        return TextGate{m_mask.isEmpty() ? TextGate::Kind::OneLine : TextGate::Kind::Masked, 0, true, m_mask,
                        ValueKind::Date};
    });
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

} // namespace platform
