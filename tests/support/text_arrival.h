#pragma once
// The ways text reaches a box (one-line, masked, several-line or an editable combo) as a user
// puts it there: typed key by key (Enter for a line break, one key for a character of two UTF-16
// units), Ctrl+V or Shift+Insert, the box's own context menu, a middle-click paste of the selection, a drop, an input
// method's pre-edit then its commit, its commit alone, or its pre-edit over the letter before
// the caret. Their list for a test's _data(), and each one done to a box. Keys and input-method
// events go to the focus widget, as the window system sends them (a combo's, not its line
// edit's); the mouse and drops to the line edit under it. What the box refuses simply does not
// arrive (a paste the menu offers greyed, a drop refused).

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QtTest>
#include <memory>
#include <utility>

namespace text_arrival {

enum class Way { Typed, CtrlV, MenuPaste, MiddleClick, Drop, InputMethod, Commit, PreeditOverSelection, DropOffered, ShiftInsert };

// Every way, with its name for a test row.
inline constexpr std::pair<Way, const char*> kWays[] = {
    {Way::Typed, "typed"},           {Way::CtrlV, "Ctrl+V"}, {Way::ShiftInsert, "Shift+Insert"},
    {Way::MenuPaste, "menu paste"},  {Way::MiddleClick, "middle click"}, {Way::Drop, "drop"},
    {Way::InputMethod, "input method"},
};

// Every way, also those that only some tests take: an input method's commit alone, its
// pre-edit over the letter before the caret (then its commit), and a drop whose source
// offers a move or a copy, as another program does (the box's answer is what arrive() gives).
inline constexpr std::pair<Way, const char*> kAllWays[] = {
    {Way::Typed, "typed"},
    {Way::CtrlV, "Ctrl+V"},
    {Way::ShiftInsert, "Shift+Insert"},
    {Way::MenuPaste, "menu paste"},
    {Way::MiddleClick, "middle click"},
    {Way::Drop, "drop"},
    {Way::InputMethod, "input method"},
    {Way::Commit, "input method commit"},
    {Way::PreeditOverSelection, "pre-edit over a selection"},
    {Way::DropOffered, "drop offering a move"},
};

// The line edit that shows an editable combo's text.
inline QWidget* shown(QWidget* box)
{
    if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
        return combo->lineEdit();
    return box;
}

// Where the caret of a box is drawn, in the coordinates of the widget that takes its mouse.
inline QPoint caretPoint(QWidget* box)
{
    box = shown(box);
    const QPoint at = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    if (auto* several = qobject_cast<QPlainTextEdit*>(box))
        return several->viewport()->mapFrom(box, at);
    return at;
}

// The widget that takes a box's mouse and drops.
inline QWidget* mouseArea(QWidget* box)
{
    box = shown(box);
    if (auto* several = qobject_cast<QPlainTextEdit*>(box))
        return several->viewport();
    return box;
}

// The widget the window system gives a box's keys and input method: the focus widget once the
// box has the focus, else (its window not active) the one that takes the box's focus.
inline QWidget* focusWidgetOf(QWidget* box)
{
    if (box->hasFocus() && QApplication::focusWidget())
        return QApplication::focusWidget();
    QWidget* focus = box;
    while (focus->focusProxy())
        focus = focus->focusProxy();
    return focus;
}

// False when this platform has no selection to paste with the middle button, or no drag that
// proposes a move.
inline bool possible(Way way)
{
    if (way == Way::DropOffered)
        return QGuiApplication::platformName() != QLatin1String("offscreen");
    return way != Way::MiddleClick || QApplication::clipboard()->supportsSelection();
}

// A line edit's own context menu, as a right click opens it (its Paste may be the box's own).
inline void pasteFromLineMenu(QLineEdit* box)
{
    QContextMenuEvent open(QContextMenuEvent::Keyboard, caretPoint(box), box->mapToGlobal(caretPoint(box)));
    QApplication::sendEvent(box, &open);
    QMenu* menu = nullptr;
    for (QMenu* m : box->findChildren<QMenu*>())
        if (m->isVisible())
            menu = m;
    QVERIFY(menu);
    // Its Paste is the action that shows the paste keys.
    const QString keys = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().endsWith(u'\t' + keys))
            paste = a;
    QVERIFY(paste);
    if (paste->isEnabled())
        paste->trigger();
    menu->close();
}

// `text` put into the box, at its caret, the way a user does it. For a drop: the action the
// box answered while the drag moved over it (Qt::IgnoreAction when it refused the drag).
inline Qt::DropAction arrive(QWidget* box, Way way, const QString& text)
{
    box->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    Qt::DropAction answered = Qt::IgnoreAction;
    QWidget* const focus = focusWidgetOf(box);
    switch (way) {
    case Way::Typed:
        for (const char32_t c : text.toUcs4()) {
            if (c == U'\n')
                QTest::keyClick(focus, Qt::Key_Return);
            else
                QTest::sendKeyEvent(QTest::KeyAction::Click, focus, Qt::Key_unknown, QString::fromUcs4(&c, 1),
                                    Qt::NoModifier);
        }
        break;
    case Way::CtrlV:
        QApplication::clipboard()->setText(text);
        QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
        break;
    case Way::ShiftInsert:
        QApplication::clipboard()->setText(text);
        QTest::keyClick(focus, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Way::MenuPaste: {
        QApplication::clipboard()->setText(text);
        if (auto* line = qobject_cast<QLineEdit*>(shown(box))) {
            pasteFromLineMenu(line);
            break;
        }
        auto* several = qobject_cast<QPlainTextEdit*>(box);
        std::unique_ptr<QMenu> menu(several->createStandardContextMenu());
        QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
        if (!paste) {
            QTest::qFail("no paste in the menu", __FILE__, __LINE__);
            break;
        }
        if (paste->isEnabled())
            paste->trigger();
        break;
    }
    case Way::MiddleClick: {
        QApplication::clipboard()->setText(text, QClipboard::Selection);
        QTest::mouseClick(mouseArea(box), Qt::MiddleButton, Qt::NoModifier, caretPoint(box));
        break;
    }
    case Way::Drop:
    case Way::DropOffered: {
        QMimeData data;
        data.setText(text);
        const Qt::DropActions offered = way == Way::Drop ? Qt::CopyAction : Qt::CopyAction | Qt::MoveAction;
        // Shift proposes the move that a drag of another program proposes without a key.
        const Qt::KeyboardModifiers keys = way == Way::Drop ? Qt::NoModifier : Qt::ShiftModifier;
        const QPoint at = caretPoint(box);
        QWidget* area = mouseArea(box);
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, keys);
        QApplication::sendEvent(area, &enter);
        QDragMoveEvent move(at, offered, &data, Qt::LeftButton, keys);
        QApplication::sendEvent(area, &move);
        if (move.isAccepted()) {
            answered = move.dropAction();
            QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, keys);
            QApplication::sendEvent(area, &drop);
            if (!drop.isAccepted())
                answered = Qt::IgnoreAction;
            else if (drop.dropAction() != answered)
                QTest::qFail("the drop's action differs from the one answered while the drag moved",
                             __FILE__, __LINE__);
        }
        break;
    }
    case Way::InputMethod:
    case Way::Commit:
    case Way::PreeditOverSelection: {
        if (way == Way::PreeditOverSelection) {
            // The letter before the caret, whichever way the text runs.
            if (auto* line = qobject_cast<QLineEdit*>(shown(box))) {
                line->cursorBackward(true, 1);
            } else {
                auto* several = qobject_cast<QPlainTextEdit*>(box);
                QTextCursor c = several->textCursor();
                c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
                several->setTextCursor(c);
            }
        }
        if (way != Way::Commit) {
            QInputMethodEvent preedit(text, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(text.size()), 1)});
            QApplication::sendEvent(focus, &preedit);
        }
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(focus, &commit);
        break;
    }
    }
    QCoreApplication::processEvents();
    return answered;
}

}  // namespace text_arrival
