#pragma once
// Boxes whose length limits typing only: a text the program writes is shown whole and
// saved back unchanged, while the user cannot type it longer than the box allows.

#include <QPlainTextEdit>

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

}  // namespace clinical
