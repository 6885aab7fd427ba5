// The start-up between main() and the login: the folder's lock first, then the file.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/startup.h"
#include "common/data_folder_lock.h"
#include "common/database.h"
#include "platform/messages.h"

using platform::Messages;

namespace {

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray fileBytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init() { Messages::reset(); }
    void cleanup() { clinic::DataFolder::set(QString()); }

    void firstStartMakesTheFileAndHoldsTheFolder();
    void secondStartEndsBeforeOpeningTheFile_data();
    void secondStartEndsBeforeOpeningTheFile();
    void nextStartAfterTheFirstEnds();
    void staleLogIsSetAsideAndSaid();
    void refusedFileEndsTheStart();
    void folderThatCannotBeMade();
    void interruptedClaimFilesAreUndone();
};

// A claim export killed while it renamed its files: the start puts the earlier files back and
// removes the temporary ones.
void TestStartup::interruptedClaimFilesAreUndone()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString claims = dir.filePath(QStringLiteral("claims"));
    QVERIFY(QDir().mkpath(data));
    QVERIFY(QDir().mkpath(claims));
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // NOS1 set aside and the new one in its place; NOS2 (new, no earlier file) not yet renamed.
    write(claims + QStringLiteral("/~claim-old-NOS1.TXT"), "earlier NOS1\r\n");
    write(claims + QStringLiteral("/NOS1.TXT"), "new NOS1\r\n");
    write(claims + QStringLiteral("/~claim-new-NOS2.TXT"), "new NOS2\r\n");
    write(claims + QStringLiteral("/~claim-journal"), "claim-files 1\nNOS1.TXT\t1\nNOS2.TXT\t0\n");
    write(data + QStringLiteral("/claim-folders.pending"), QFileInfo(claims).absoluteFilePath().toUtf8() + "\n");

    const auto lock = Startup::prepare({data, {}});
    QVERIFY(lock);
    QCOMPARE(entries(claims), QStringList{QStringLiteral("NOS1.TXT")});
    QCOMPARE(fileBytes(claims + QStringLiteral("/NOS1.TXT")), QByteArray("earlier NOS1\r\n"));
    QVERIFY(!QFile::exists(data + QStringLiteral("/claim-folders.pending")));
}

void TestStartup::firstStartMakesTheFileAndHoldsTheFolder()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data"));
    const auto lock = Startup::prepare({folder, {}});
    QVERIFY(lock);
    QVERIFY(lock->isHeld());
    QCOMPARE(clinic::DataFolder::path(), folder);
    QVERIFY(QFileInfo(folder + QStringLiteral("/kavosin.db")).isFile());
    QVERIFY(Messages::shown().isEmpty());
    QCOMPARE(entries(folder), (QStringList{"kavosin.db", "kavosin.lock"}));
}

void TestStartup::secondStartEndsBeforeOpeningTheFile_data()
{
    QTest::addColumn<bool>("fileThere");
    QTest::newRow("file there") << true;
    QTest::newRow("first start still running") << false;
}

void TestStartup::secondStartEndsBeforeOpeningTheFile()
{
    QFETCH(bool, fileThere);
    QTemporaryDir dir;
    if (fileThere) {
        const auto first = Startup::prepare({dir.path(), {}});
        QVERIFY(first);
    }
    // The running program holds the folder.
    clinic::DataFolderLock running(dir.path());
    QCOMPARE(running.acquire(), clinic::DataFolderLock::Result::Acquired);
    const QStringList before = entries(dir.path());
    const QByteArray bytes = fileBytes(dir.filePath(QStringLiteral("kavosin.db")));
    clinic::DataFolder::set(QString());

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is in use by process")));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral(".*")));
    const auto second = Startup::prepare({dir.path(), {}});

    QVERIFY(!second);
    QCOMPARE(Messages::shown(), QStringList{Startup::secondProgramMessage(dir.path())});
    QVERIFY(Messages::shown().first().contains(QStringLiteral("باز است")));
    QVERIFY(Messages::shown().first().contains(QDir::toNativeSeparators(dir.path())));
    // The file was not touched, not even made: no log, no index, no new file.
    QCOMPARE(entries(dir.path()), before);
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("kavosin.db"))), bytes);
    QVERIFY(clinic::DataFolder::path() != dir.path());
}

void TestStartup::nextStartAfterTheFirstEnds()
{
    QTemporaryDir dir;
    {
        const auto first = Startup::prepare({dir.path(), {}});
        QVERIFY(first);
    }
    QVERIFY(!QFileInfo::exists(clinic::DataFolderLock::fileNameIn(dir.path())));
    const auto next = Startup::prepare({dir.path(), {}});
    QVERIFY(next);
    QVERIFY(Messages::shown().isEmpty());
}

void TestStartup::staleLogIsSetAsideAndSaid()
{
    QTemporaryDir dir;
    QFile log(dir.filePath(QStringLiteral("kavosin.db-wal")));
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.write(QByteArray(8192, '\x11'));
    log.close();

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("set aside .*")));
    const auto lock = Startup::prepare({dir.path(), {}});

    QVERIFY(lock);
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY(Messages::shown().first().contains(QStringLiteral("کنار گذاشته شد")));
    QVERIFY(Messages::shown().first().contains(QStringLiteral("kavosin.db-wal.stale-")));
    clinic::Connection c;
    QCOMPARE(c.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

void TestStartup::refusedFileEndsTheStart()
{
    QTemporaryDir dir;
    {
        const auto first = Startup::prepare({dir.path(), {}});
        QVERIFY(first);
        clinic::Connection c;
        c.exec(QStringLiteral("DROP TABLE users"));
    }
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral(".*users.*")));
    const auto second = Startup::prepare({dir.path(), {}});
    QVERIFY(!second);
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY(Messages::shown().first().contains(QStringLiteral("users")));
    // A refused start holds nothing: the next one is not told another program runs.
    QVERIFY(!QFileInfo::exists(clinic::DataFolderLock::fileNameIn(dir.path())));
}

void TestStartup::folderThatCannotBeMade()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("data")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral(".*")));
    QVERIFY(!Startup::prepare({blocker.fileName(), {}}));
    QCOMPARE(Messages::shown().size(), 1);
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
