#pragma once
// Boxes whose length limits typing only: a text the program writes is shown whole and
// saved back unchanged, while the user cannot type it longer than the box allows.

#include <QPlainTextEdit>

class QLineEdit;

namespace clinical {

// A several-line text box with a typing limit (0: none).
class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length) { m_maxLength = length; }

    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Characters that may still be typed in place of the selection.
    int room() const;
    int m_maxLength = 0;
};

// Writes a text into a one-line box whole, even when it is longer than the box's typing
// limit; the limit then stands at the text's length until a shorter text is written.
void showWhole(QLineEdit* box, const QString& text);

}  // namespace clinical
