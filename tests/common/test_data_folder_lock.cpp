// One program per data folder. The other program is this test program started again as a
// child that takes the lock and waits (CLINIC_TEST_LOCK_HOLDER names the folder).
#include <QtTest>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "common/data_folder_lock.h"

using clinic::DataFolderLock;

namespace {

const char kHolderVariable[] = "CLINIC_TEST_LOCK_HOLDER";

// The child: take the lock, say so, and hold it until killed or until stdin closes.
int holdLock(const QString& folder)
{
    DataFolderLock lock(folder);
    if (lock.acquire() != DataFolderLock::Result::Acquired) {
        std::puts("refused");
        return 3;
    }
    std::puts("locked");
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    return 0;  // a clean end releases the lock
}

// Another program holding `folder` until the object goes (killed with `signal`).
struct OtherProgram {
    QProcess process;
    explicit OtherProgram(const QString& folder)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kHolderVariable), folder);
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(), {});
    }
    bool holds()
    {
        if (!process.waitForStarted(10000))
            return false;
        while (!process.canReadLine())
            if (!process.waitForReadyRead(10000))
                return false;
        return process.readLine().trimmed() == "locked";
    }
    void kill(int signal)
    {
        ::kill(pid_t(process.processId()), signal);
        process.waitForFinished(10000);
    }
    void endCleanly()
    {
        process.closeWriteChannel();
        process.waitForFinished(10000);
    }
    ~OtherProgram()
    {
        if (process.state() != QProcess::NotRunning)
            kill(SIGKILL);
    }
};

}  // namespace

class TestDataFolderLock : public QObject {
    Q_OBJECT
private slots:
    void secondProgramIsRefused();
    void releasedOnCleanEnd();
    void deadProgramBlocksNobody_data();
    void deadProgramBlocksNobody();
    void heldAllDayStaysHeld();
    void otherFoldersAreFree();
    void readOnlyFolderCannotWrite();
    void readOnlyFolderWithADeadProgramsLock_data();
    void readOnlyFolderWithADeadProgramsLock();
};

void TestDataFolderLock::secondProgramIsRefused()
{
    QTemporaryDir dir;
    OtherProgram other(dir.path());
    QVERIFY(other.holds());

    DataFolderLock second(dir.path());
    QCOMPARE(second.acquire(), DataFolderLock::Result::HeldByAnother);
    QCOMPARE(second.holder(), other.process.processId());
    QVERIFY(!second.isHeld());
    // Asking again changes nothing while the other one runs.
    QCOMPARE(second.acquire(), DataFolderLock::Result::HeldByAnother);
}

void TestDataFolderLock::releasedOnCleanEnd()
{
    QTemporaryDir dir;
    {
        OtherProgram other(dir.path());
        QVERIFY(other.holds());
        other.endCleanly();
        QCOMPARE(other.process.exitCode(), 0);
    }
    QVERIFY(!QFileInfo::exists(DataFolderLock::fileNameIn(dir.path())));
    DataFolderLock next(dir.path());
    QCOMPARE(next.acquire(), DataFolderLock::Result::Acquired);
    QVERIFY(QFileInfo::exists(next.fileName()));
    next.release();
    QVERIFY(!QFileInfo::exists(next.fileName()));
}

void TestDataFolderLock::deadProgramBlocksNobody_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("killed") << int(SIGKILL);
    QTest::newRow("crashed") << int(SIGSEGV);
    QTest::newRow("aborted") << int(SIGABRT);
}

void TestDataFolderLock::deadProgramBlocksNobody()
{
    QFETCH(int, signal);
    QTemporaryDir dir;
    OtherProgram other(dir.path());
    QVERIFY(other.holds());
    other.kill(signal);
    // The dead program's lock file is still there...
    QVERIFY(QFileInfo::exists(DataFolderLock::fileNameIn(dir.path())));

    // ...and the next start takes it over at once.
    DataFolderLock next(dir.path());
    QCOMPARE(next.acquire(), DataFolderLock::Result::Acquired);
    QVERIFY(next.isHeld());
    // And that start in turn keeps a third one out.
    DataFolderLock third(dir.path());
    QCOMPARE(third.acquire(), DataFolderLock::Result::HeldByAnother);
}

void TestDataFolderLock::heldAllDayStaysHeld()
{
    // A lock is never taken as stale by its age: set its file's time a day back.
    QTemporaryDir dir;
    DataFolderLock first(dir.path());
    QCOMPARE(first.acquire(), DataFolderLock::Result::Acquired);
    QFile f(first.fileName());
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    f.close();
    DataFolderLock second(dir.path());
    QCOMPARE(second.acquire(), DataFolderLock::Result::HeldByAnother);
}

void TestDataFolderLock::otherFoldersAreFree()
{
    QTemporaryDir a;
    QTemporaryDir b;
    DataFolderLock first(a.path());
    DataFolderLock second(b.path());
    QCOMPARE(first.acquire(), DataFolderLock::Result::Acquired);
    QCOMPARE(second.acquire(), DataFolderLock::Result::Acquired);
}

void TestDataFolderLock::readOnlyFolderCannotWrite()
{
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther));
    int answer = 0;
    if (geteuid() != 0) {
        DataFolderLock lock(dir.path());
        answer = int(lock.acquire());
    } else {
        // Root writes anywhere: ask as an ordinary user.
        const pid_t child = fork();
        if (child == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(120);
            DataFolderLock lock(dir.path());
            _exit(int(lock.acquire()));
        }
        int status = 0;
        waitpid(child, &status, 0);
        answer = WIFEXITED(status) ? WEXITSTATUS(status) : 121;
    }
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(answer, int(DataFolderLock::Result::CannotWrite));
}

void TestDataFolderLock::readOnlyFolderWithADeadProgramsLock_data()
{
    QTest::addColumn<bool>("disk");  // a read-only disk; else a folder without write permission
    QTest::newRow("folder without write permission") << false;
    QTest::newRow("read-only disk") << true;
}

// A program killed in the folder left its lock file; then the folder was made read-only. The
// lock cannot be taken over there, and no program holds it: the folder cannot be written.
void TestDataFolderLock::readOnlyFolderWithADeadProgramsLock()
{
    QFETCH(bool, disk);
    QTemporaryDir dir;
    const QByteArray point = QFile::encodeName(dir.path());
    if (disk && ::mount("tmpfs", point.constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP("a disk cannot be mounted here");
    const auto unmount = qScopeGuard([&] {
        if (disk)
            ::umount2(point.constData(), MNT_DETACH);
    });
    {
        OtherProgram other(dir.path());
        QVERIFY(other.holds());
        other.kill(SIGKILL);
    }
    const QString lockFile = DataFolderLock::fileNameIn(dir.path());
    QVERIFY(QFileInfo::exists(lockFile));
    const QByteArray before = [&] {
        QFile f(lockFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    int answer = 0;
    if (disk) {
        QCOMPARE(::mount(nullptr, point.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        DataFolderLock lock(dir.path());
        answer = int(lock.acquire());
        QVERIFY(!lock.isHeld());
    } else {
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                      QFileDevice::ReadOther | QFileDevice::ExeOther));
        const auto writable = qScopeGuard([&] {
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        if (geteuid() != 0) {
            DataFolderLock lock(dir.path());
            answer = int(lock.acquire());
        } else {
            // Root writes anywhere: ask as an ordinary user.
            const pid_t child = fork();
            if (child == 0) {
                if (setgid(65534) != 0 || setuid(65534) != 0)
                    _exit(120);
                DataFolderLock lock(dir.path());
                _exit(int(lock.acquire()));
            }
            int status = 0;
            waitpid(child, &status, 0);
            answer = WIFEXITED(status) ? WEXITSTATUS(status) : 121;
        }
    }
    QCOMPARE(answer, int(DataFolderLock::Result::CannotWrite));
    // The dead program's file is left as it was.
    QFile f(lockFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

int main(int argc, char** argv)
{
    const QByteArray holder = qgetenv(kHolderVariable);
    QCoreApplication app(argc, argv);
    if (!holder.isEmpty())
        return holdLock(QString::fromLocal8Bit(holder));
    TestDataFolderLock test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_data_folder_lock.moc"
