#pragma once
// The ways text reaches a several-line box as a user puts it there: typed key by key (Enter
// for a line break, one key for a character of two UTF-16 units), Ctrl+V, the box's own
// context menu, a middle-click paste of the selection, a drop, an input method's pre-edit
// then its commit. Their list for a test's _data(), and each one done to a box. What
// the box refuses simply does not arrive (a paste the menu offers greyed, a drop refused).

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QtTest>
#include <memory>
#include <utility>

namespace text_arrival {

enum class Way { Typed, CtrlV, MenuPaste, MiddleClick, Drop, InputMethod };

// Every way, with its name for a test row.
inline constexpr std::pair<Way, const char*> kWays[] = {
    {Way::Typed, "typed"},           {Way::CtrlV, "Ctrl+V"}, {Way::MenuPaste, "menu paste"},
    {Way::MiddleClick, "middle click"}, {Way::Drop, "drop"},  {Way::InputMethod, "input method"},
};

// False when this platform has no selection to paste with the middle button.
inline bool possible(Way way)
{
    return way != Way::MiddleClick || QApplication::clipboard()->supportsSelection();
}

// `text` put into the box, at its caret, the way a user does it.
inline void arrive(QPlainTextEdit* box, Way way, const QString& text)
{
    box->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    switch (way) {
    case Way::Typed:
        for (const char32_t c : text.toUcs4()) {
            if (c == U'\n')
                QTest::keyClick(box, Qt::Key_Return);
            else
                QTest::sendKeyEvent(QTest::KeyAction::Click, box, Qt::Key_unknown, QString::fromUcs4(&c, 1),
                                    Qt::NoModifier);
        }
        break;
    case Way::CtrlV:
        QApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        break;
    case Way::MenuPaste: {
        QApplication::clipboard()->setText(text);
        std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
        QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
        QVERIFY(paste);
        if (paste->isEnabled())
            paste->trigger();
        break;
    }
    case Way::MiddleClick: {
        QApplication::clipboard()->setText(text, QClipboard::Selection);
        const QPoint at = box->cursorRect().center();
        QTest::mouseClick(box->viewport(), Qt::MiddleButton, Qt::NoModifier, at);
        break;
    }
    case Way::Drop: {
        QMimeData data;
        data.setText(text);
        const QPointF at = box->cursorRect().center();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box->viewport(), &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box->viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        if (move.isAccepted())
            QApplication::sendEvent(box->viewport(), &drop);
        break;
    }
    case Way::InputMethod: {
        QInputMethodEvent preedit(text, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(text.size()), 1)});
        QApplication::sendEvent(box, &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(box, &commit);
        break;
    }
    }
    QCoreApplication::processEvents();
}

}  // namespace text_arrival
