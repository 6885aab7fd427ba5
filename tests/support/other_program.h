#pragma once
// Another program a drag comes from: the test program run again with "--drag-source", showing
// a box of Qt's own holding a text, all selected. The mouse, moved by xdotool under X, drags
// it onto a point of the test's window; that program then says what it keeps, so a test sees
// whether its text was taken from it.

#include <QApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QtTest>
#include <cstdio>
#include <functional>

namespace other_program {

// True when this run is the other program (main() then returns dragSource()).
inline bool isDragSource(int argc, char** argv)
{
    return argc == 5 && qstrcmp(argv[1], "--drag-source") == 0;
}

// The other program: a box holding argv[2], all selected, at argv[3], argv[4]. It says where a
// press starts a drag of it, then on "report" writes its text (base64) and ends.
inline int dragSource(int argc, char** argv)
{
    QApplication app(argc, argv);
    QPlainTextEdit box;
    box.setWindowFlag(Qt::FramelessWindowHint);
    box.setPlainText(QString::fromUtf8(argv[2]));
    box.resize(320, 120);
    box.move(QString::fromUtf8(argv[3]).toInt(), QString::fromUtf8(argv[4]).toInt());
    box.show();
    if (!QTest::qWaitForWindowExposed(&box))
        return 1;
    box.selectAll();
    QTextCursor c(box.document());
    const QPoint first = box.cursorRect(c).center();
    c.movePosition(QTextCursor::End);
    const QPoint middle = box.viewport()->mapToGlobal((first + box.cursorRect(c).center()) / 2);
    std::printf("ready %d %d\n", middle.x(), middle.y());
    std::fflush(stdout);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[64];
        if (!std::fgets(line, sizeof line, stdin) || QByteArray(line).startsWith("report")) {
            std::printf("%s\n", box.toPlainText().toUtf8().toBase64().constData());
            std::fflush(stdout);
            app.quit();
        }
    });
    return app.exec();
}

// `text` dragged from the other program, placed where it covers nothing of `window`, to the
// global point `dropAt`; `dropped` runs once the mouse is released (the test's checks of its
// box); `left` is what the other program keeps.
inline void dragFrom(const QString& text, QWidget* window, QPoint dropAt, const std::function<void()>& dropped,
                     QString* left)
{
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty())
        QFAIL("xdotool is not installed (tools/setup.sh installs it)");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint place(screen.right() - 340, screen.bottom() - 180);
    QVERIFY2(!window->frameGeometry().contains(place), "no room for the other program's window");
    QProcess other;
    other.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--drag-source"), text, QString::number(place.x()), QString::number(place.y())});
    QVERIFY(other.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(other.canReadLine(), 10000);
    const QStringList ready = QString::fromUtf8(other.readLine()).trimmed().split(u' ');
    QCOMPARE(ready.value(0), QStringLiteral("ready"));
    const QPoint pressAt(ready.value(1).toInt(), ready.value(2).toInt());

    auto at = [](QPoint p) { return QStringList{QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())}; };
    const QStringList pause{QStringLiteral("sleep"), QStringLiteral("0.3")};
    QStringList moves = at(pressAt) + pause + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} + pause;
    for (const QPoint p : {pressAt + QPoint(0, 12), pressAt + QPoint(0, 30), dropAt + QPoint(0, 1), dropAt})
        moves += at(p) + pause;
    moves += pause + QStringList{QStringLiteral("mouseup"), QStringLiteral("1")};
    QProcess mouse;
    mouse.start(xdotool, moves);
    QVERIFY(mouse.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(mouse.state() == QProcess::NotRunning, 20000);
    dropped();
    if (QTest::currentTestFailed())
        return;
    QTest::qWait(500);  // the other program hears how its drag ended

    other.write("report\n");
    QTRY_VERIFY_WITH_TIMEOUT(other.canReadLine(), 10000);
    *left = QString::fromUtf8(QByteArray::fromBase64(other.readLine().trimmed()));
    // Its end may wait on this program (it held the X selection): events go on meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(other.state() == QProcess::NotRunning, 20000);
}

}  // namespace other_program
