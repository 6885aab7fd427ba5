#include "text_box.h"

#include <QKeyEvent>
#include <QMimeData>

namespace clinical {

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
}

int TextBox::room() const
{
    if (m_maxLength <= 0)
        return std::numeric_limits<int>::max();
    const int length = static_cast<int>(toPlainText().size());
    const int selected = static_cast<int>(textCursor().selectedText().size());
    // A stored text longer than the limit may be edited, never lengthened.
    return std::max(m_maxLength, length) - (length - selected);
}

void TextBox::keyPressEvent(QKeyEvent* event)
{
    QString typed = event->text();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        typed = QStringLiteral("\n");
    const bool inserts = (!typed.isEmpty() && typed.at(0).isPrint()) || typed == QLatin1String("\n");
    if (inserts && !(event->modifiers() & Qt::ControlModifier) && typed.size() > room())
        return;
    QPlainTextEdit::keyPressEvent(event);
}

void TextBox::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasText())
        return;
    insertPlainText(source->text().left(std::max(0, room())));
}

}  // namespace clinical
