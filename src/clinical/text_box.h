#pragma once
// Boxes whose length limits typing only: a text the program writes is shown whole and
// saved back unchanged, while the user cannot type it longer than the box allows.

#include <QPlainTextEdit>

namespace clinical {

// A several-line text box with a typing limit (0: none), kept as every box's is
// (platform::limitTyping).
class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);

    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text); }

private:
    int m_maxLength = 0;
};

}  // namespace clinical
