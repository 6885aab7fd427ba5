#pragma once
// A several-line text box whose length limits the user's text only (typing.h). What the user
// puts in is taken where Qt lets a box take it (keys, an input method's pre-edit and commit,
// pastes, the middle-click paste, drops) and is refused, or shortened to what still fits,
// before it enters. What the box holds, typed or written by the program and however long, is
// never cut, so undo and redo give back exactly what was there.

#include <QPlainTextEdit>
#include <utility>

#include "platform/text_gate.h"

namespace platform {

class TextBox : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)
public:
    explicit TextBox(QWidget *parent = nullptr);

    int maxLength() const { return m_maxLength; }  // 0: no limit
    void setMaxLength(int length) { m_maxLength = length; }

    QString text() const { return toPlainText(); }
    void setText(const QString &text) { setPlainText(text); }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    int length() const;
    int selectedLength() const;
    QString typedText(const QKeyEvent *e) const;
    QString fitting(const QString &arriving, int freed) const;
    TextGate gate() const { return {TextGate::Kind::SeveralLine, m_maxLength, false}; }
    Qt::DropAction dropDecision(const QDropEvent *e) const;

    int m_maxLength = 0;
    int m_moving = 0;  // the length of the text a drag inside the box took out for its drop
    int m_dragFreed = 0;   // the selection a drag inside the box takes out
    std::pair<int, int> m_heldSelection{-1, -1};  // anchor, position: kept under a pre-edit
};

} // namespace platform
