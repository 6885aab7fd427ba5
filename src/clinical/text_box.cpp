/*
 * Several-line text box where Tab moves focus; setMaxLength keeps the limit and applies it to
 * typing.
 */
#include "text_box.h"

#include "platform/typing.h"

namespace clinical {

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
}

void TextBox::setMaxLength(int length)
{
    m_maxLength = length;
    platform::limitTyping(this, length);
}

}  // namespace clinical
