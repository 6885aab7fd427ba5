/*
 * Checks the platform layer in test mode. Shell records what it would open or start, Display
 * reports a screen width a test may override and records mode requests, and Pickers answer dialogs
 * from a queue. init clears every record, the override and the queue before each slot. The last
 * slot runs this program again as a child and watches an unanswered picker end it.
 */
#include <QtTest>

#include "platform/shell.h"
#include "platform/testmode.h"

using platform::Display;
using platform::Pickers;
using platform::Shell;

class TestShell : public QObject {
    Q_OBJECT
private slots:
    void init();

    void openIsRecorded_data();
    void openIsRecorded();
    void startDetachedIsRecorded();
    void screenWidthOverride();
    void changeModeRecordsAndSwitchesWidth();
    void pickersTakeQueuedAnswers();
    void pickerWithoutAnswerFailsLoudly();
};

void TestShell::init()
{
    QVERIFY(platform::isTestMode());
    Shell::clearRecorded();
    Display::clearRequests();
    // A width of 0 removes the override.
    Display::setTestWidth(0);
    Pickers::reset();
}

void TestShell::openIsRecorded_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("web address") << QStringLiteral("http://example.org/update");
    QTest::newRow("document") << QStringLiteral("/opt/clinic/myhelp.doc");
}

void TestShell::openIsRecorded()
{
    QFETCH(QString, target);
    QVERIFY(Shell::open(target));
    QCOMPARE(Shell::opened(), QStringList{target});
    QVERIFY(Shell::started().isEmpty());
}

void TestShell::startDetachedIsRecorded()
{
    QVERIFY(Shell::startDetached(QStringLiteral("/opt/clinic/up2date"), {QStringLiteral("-q")}));
    QVERIFY(Shell::startDetached(QStringLiteral("other")));
    QCOMPARE(Shell::started().size(), 2);
    QCOMPARE(Shell::started().at(0), (QStringList{QStringLiteral("/opt/clinic/up2date"), QStringLiteral("-q")}));
    QCOMPARE(Shell::started().at(1), QStringList{QStringLiteral("other")});
    Shell::clearRecorded();
    QVERIFY(Shell::started().isEmpty());
}

void TestShell::screenWidthOverride()
{
    const int real = Display::screenWidth();   // the offscreen screen
    QVERIFY(real > 0);
    Display::setTestWidth(800);
    QCOMPARE(Display::screenWidth(), 800);
    Display::setTestWidth(0);
    QCOMPARE(Display::screenWidth(), real);
}

void TestShell::changeModeRecordsAndSwitchesWidth()
{
    Display::setTestWidth(800);
    QVERIFY(Display::changeMode(1024, 768));
    // A granted mode change is recorded and also sets the reported width, replacing the 800
    // override with 1024.
    QCOMPARE(Display::modeRequests(), QList<QSize>{QSize(1024, 768)});
    QCOMPARE(Display::screenWidth(), 1024);
    Display::clearRequests();
    QVERIFY(Display::modeRequests().isEmpty());
}

void TestShell::pickersTakeQueuedAnswers()
{
    // Any picker kind takes the oldest answer. An empty answer comes back empty, as a cancel.
    Pickers::queue(QStringLiteral("/backup"));
    Pickers::queue(QString());   // the user cancels
    Pickers::queue(QStringLiteral("/tmp/a.pdf"));
    QCOMPARE(Pickers::pending(), 3);
    QCOMPARE(Pickers::folder(QStringLiteral("folder")), QStringLiteral("/backup"));
    QCOMPARE(Pickers::openFile(QStringLiteral("open")), QString());
    QCOMPARE(Pickers::saveFile(QStringLiteral("save"), {}, QStringLiteral("PDF (*.pdf)")), QStringLiteral("/tmp/a.pdf"));
    QCOMPARE(Pickers::pending(), 0);
}

void TestShell::pickerWithoutAnswerFailsLoudly()
{
    // Only the child run reaches here, and its queue is empty.
    if (qEnvironmentVariableIsSet("PICKER_CHILD")) {
        Pickers::folder(QStringLiteral("unanswered"));
        return;
    }
    // The child gets this slot's name as its argument, so only this slot runs, on the offscreen
    // platform. It must crash or exit non-zero, naming Pickers on stderr.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PICKER_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("pickerWithoutAnswerFailsLoudly")});
    QVERIFY(child.waitForFinished(60000));
    QVERIFY(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0);
    QVERIFY(child.readAllStandardError().contains("Pickers:"));
}

QTEST_MAIN(TestShell)
#include "test_shell.moc"
