// The start-up between main() and the login: the folder's lock first, then the file.
#include <QtTest>

#include <QCryptographicHash>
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
    void untrustedClaimRecordIsToldAndLeft();
};

// A claim export killed while it renamed its files: the start puts the earlier files back and
// removes the temporary ones, from the run's record in the data folder; the user's files, an
// earlier version's journal among them, stay as they are.
void TestStartup::interruptedClaimFilesAreUndone()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString claims = dir.filePath(QStringLiteral("claims"));
    QVERIFY(QDir().mkpath(data + QStringLiteral("/claim-runs")));
    QVERIFY(QDir().mkpath(claims));
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    auto sha = [](const QByteArray& b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex(); };
    const QString token = QStringLiteral("00112233445566778899aabbccddeeff");
    // NOS1 set aside and the new one in its place; NOS2 (new, no earlier file) not yet renamed.
    write(claims + QStringLiteral("/~claim-%1-old-NOS1.TXT").arg(token), "earlier NOS1\r\n");
    write(claims + QStringLiteral("/NOS1.TXT"), "new NOS1\r\n");
    write(claims + QStringLiteral("/~claim-%1-new-NOS2.TXT").arg(token), "new NOS2\r\n");
    // The user's: an earlier version's journal and a look-alike of a temporary name.
    write(claims + QStringLiteral("/~claim-journal"), "claim-files 1\nNOS1.TXT\t1\nNOS2.TXT\t0\n");
    write(claims + QStringLiteral("/~claim-new-NOS2.TXT"), "mine\r\n");
    // The run's mark, and its record with the new NOS1's write time.
    write(claims + QStringLiteral("/~claim-%1.run").arg(token), token.toLatin1() + "\n");
    const QByteArray written = QByteArray::number(
        QFileInfo(claims + QStringLiteral("/NOS1.TXT")).fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch());
    write(data + QStringLiteral("/claim-runs/%1.run").arg(token),
          "claim-run 3\nfolder\t" + QFileInfo(claims).absoluteFilePath().toUtf8() + "\ntoken\t" + token.toLatin1() +
              "\nstate\treplacing\n"
              "file\tNOS1.TXT\t10\t" + sha("new NOS1\r\n") + "\t" + written + "\t14\t" + sha("earlier NOS1\r\n") + "\n"
              "file\tNOS2.TXT\t10\t" + sha("new NOS2\r\n") + "\t" + written + "\t-\t-\nend\n");

    const auto lock = Startup::prepare({data, {}});
    QVERIFY(lock);
    QVERIFY(Messages::shown().isEmpty());
    QCOMPARE(entries(claims), (QStringList{"NOS1.TXT", "~claim-journal", "~claim-new-NOS2.TXT"}));
    QCOMPARE(fileBytes(claims + QStringLiteral("/NOS1.TXT")), QByteArray("earlier NOS1\r\n"));
    QCOMPARE(fileBytes(claims + QStringLiteral("/~claim-new-NOS2.TXT")), QByteArray("mine\r\n"));
    QCOMPARE(entries(data + QStringLiteral("/claim-runs")), QStringList{});
}

// A record that names a file outside its folder: the start touches nothing, says so in
// Persian and goes on.
void TestStartup::untrustedClaimRecordIsToldAndLeft()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString claims = dir.filePath(QStringLiteral("claims"));
    QVERIFY(QDir().mkpath(data + QStringLiteral("/claim-runs")));
    QVERIFY(QDir().mkpath(claims));
    const QString victim = dir.filePath(QStringLiteral("victim.TXT"));
    QFile v(victim);
    QVERIFY(v.open(QIODevice::WriteOnly));
    v.write("elsewhere\r\n");
    v.close();
    const QString token = QStringLiteral("00112233445566778899aabbccddeeff");
    const QString record = data + QStringLiteral("/claim-runs/%1.run").arg(token);
    const QByteArray text = "claim-run 3\nfolder\t" + QFileInfo(claims).absoluteFilePath().toUtf8() + "\ntoken\t" +
                            token.toLatin1() + "\nstate\twriting\nfile\t../victim.TXT\nend\n";
    QFile r(record);
    QVERIFY(r.open(QIODevice::WriteOnly));
    r.write(text);
    r.close();

    const auto lock = Startup::prepare({data, {}});
    QVERIFY(lock);
    QCOMPARE(Messages::shown(),
             QStringList{QStringLiteral("سابقه يک انتقال نيمه کاره فايلهاي بيمه به پوشه %1 خوانده نمي شود؛ برنامه به هيچ "
                                        "فايلي از پوشه دست نزد. فايلهاي بيمه اين پوشه ممکن است از دو انتقال باشند؛ "
                                        "آنها را همين گونه که هستند براي بيمه نفرستيد.\nبراي رفع آن، انتقال را دوباره "
                                        "به همين پوشه انجام دهيد و کنار گذاشتن سابقه انتقال نيمه کاره را بپذيريد؛ "
                                        "برنامه فايلهاي بيمه را از نو مي نويسد و به فايلهايي که نامشان با "
                                        "\u202A~claim-\u202C آغاز مي شود دست نمي زند: فايلهاي پيشين پوشه ممکن است "
                                        "در ميان آنها باشند.")
                             .arg(QChar(0x202A) + QDir::toNativeSeparators(QFileInfo(claims).absoluteFilePath()) +
                                  QChar(0x202C))});
    QCOMPARE(fileBytes(victim), QByteArray("elsewhere\r\n"));
    QCOMPARE(fileBytes(record), text);
    QCOMPARE(entries(claims), QStringList{});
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
