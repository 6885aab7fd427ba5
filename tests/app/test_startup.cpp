// The start-up between main() and the login: the folder's lock first, then the file.
#include <QtTest>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/startup.h"
#include "common/data_folder_lock.h"
#include "common/database.h"
#include "common/schema.h"
#include "layout_check.h"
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

// A data folder whose last name is Persian and holds a blank, as a clinic names one.
const QString kDataFolder = QStringLiteral("فلش/اطلاعات مطب");

// A small disk of its own at `folder` (made), unmounted when the object goes.
struct SmallDisk {
    QByteArray point;
    bool mounted = false;
    SmallDisk(const QString& folder, const char* size)
    {
        QDir().mkpath(folder);
        point = QFile::encodeName(folder);
        mounted = ::mount("tmpfs", point.constData(), "tmpfs", 0, size) == 0;
    }
    bool readOnly() { return ::mount(nullptr, point.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }
    ~SmallDisk()
    {
        if (mounted)
            ::umount2(point.constData(), MNT_DETACH);
    }
};

// The lock file of a program that died holding the folder (its process is gone).
bool deadProgramsLock(const QString& folder)
{
    const pid_t child = fork();
    if (child == 0) {
        auto* lock = new clinic::DataFolderLock(folder);  // never released: the program dies
        _exit(lock->acquire() == clinic::DataFolderLock::Result::Acquired ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && QFileInfo::exists(clinic::DataFolderLock::fileNameIn(folder));
}

// Fills the disk holding `folder` but for about `room` bytes.
void fillDisk(const QString& folder, qint64 room)
{
    QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly))
        return;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    filler.resize(qMax<qint64>(0, filler.size() - room));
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
    void startTextsNameTheFolderWhole_data();
    void startTextsNameTheFolderWhole();
    void readOnlyFolderWithADeadProgramsLock();
    void upgradeOnAFullDisk();
    void fullDiskAtStart_data();
    void fullDiskAtStart();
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

void TestStartup::startTextsNameTheFolderWhole_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("named");  // "folder", "file" or "set aside"
    QTest::newRow("another program holds the folder") << "held" << "folder";
    QTest::newRow("the folder cannot be made") << "not made" << "folder";
    QTest::newRow("the folder cannot be written") << "read-only disk" << "folder";
    QTest::newRow("a table missing") << "incomplete" << "file";
    QTest::newRow("another program's file") << "not ours" << "file";
    QTest::newRow("a file of a newer program") << "newer" << "file";
    QTest::newRow("a file cut short") << "damaged" << "file";
    QTest::newRow("a log that belongs to no file") << "stale log" << "set aside";
}

// Every text the start shows that names the data folder or its file, in its box as the user sees
// it, names the whole path as written: a last name of two Persian words is not cut at its blank.
void TestStartup::startTextsNameTheFolderWhole()
{
    QFETCH(QString, kind);
    QFETCH(QString, named);
    QTemporaryDir dir;
    const QString folder = dir.filePath(kDataFolder);
    const QString file = folder + QStringLiteral("/kavosin.db");
    std::unique_ptr<SmallDisk> disk;
    std::unique_ptr<clinic::DataFolderLock> running;
    if (kind == QLatin1String("not made")) {
        QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else if (kind == QLatin1String("read-only disk")) {
        disk = std::make_unique<SmallDisk>(folder, "size=64k");
        if (!disk->mounted)
            QSKIP("a disk cannot be mounted here");
        QVERIFY(disk->readOnly());
    } else {
        QVERIFY(QDir().mkpath(folder));
        if (kind != QLatin1String("stale log")) {
            QVERIFY(Startup::prepare({folder, {}}));
            clinic::DataFolder::set(QString());
        }
        if (kind == QLatin1String("held")) {
            running = std::make_unique<clinic::DataFolderLock>(folder);
            QCOMPARE(running->acquire(), clinic::DataFolderLock::Result::Acquired);
        } else if (kind == QLatin1String("incomplete")) {
            clinic::Connection c(file);
            c.exec(QStringLiteral("DROP TABLE users"));
        } else if (kind == QLatin1String("newer")) {
            clinic::Connection c(file);
            c.exec(QStringLiteral("PRAGMA user_version = %1").arg(clinic::SchemaVersion + 1));
        } else if (kind == QLatin1String("not ours")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(8192, 'n'));
        } else if (kind == QLatin1String("damaged")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::Append));
            f.write(QByteArray(100, '\0'));
        } else if (kind == QLatin1String("stale log")) {
            QFile log(file + QStringLiteral("-wal"));
            QVERIFY(log.open(QIODevice::WriteOnly));
            log.write(QByteArray(8192, '\x11'));
        }
    }
    Messages::reset();
    const auto lock = Startup::prepare({folder, {}});
    QCOMPARE(bool(lock), kind == QLatin1String("stale log"));
    QCOMPARE(Messages::shown().size(), 1);
    const layout::MessageRead read = layout::readMessage(Messages::shown().first());
    QVERIFY2(read.faults.isEmpty(), qPrintable(read.faults.join(QLatin1Char('\n'))));
    QCOMPARE(read.paths.size(), 1);
    if (named == QLatin1String("folder"))
        QCOMPARE(read.paths.first(), QDir::toNativeSeparators(folder));
    else if (named == QLatin1String("file"))
        QCOMPARE(read.paths.first(), QDir::toNativeSeparators(file));
    else
        QVERIFY2(read.paths.first().startsWith(QDir::toNativeSeparators(file) + QStringLiteral("-wal.stale-")),
                 qPrintable(read.paths.first()));
    if (kind == QLatin1String("read-only disk"))
        QCOMPARE(Messages::shown().first(), clinic::folderReadOnlyMessage(folder));
}

// A program killed while it held the data folder left its lock file; the folder is now on a disk
// that may not be written. The start says the folder cannot be written, never that another
// program has it open.
void TestStartup::readOnlyFolderWithADeadProgramsLock()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(kDataFolder);
    SmallDisk disk(folder, "size=64k");
    if (!disk.mounted)
        QSKIP("a disk cannot be mounted here");
    QVERIFY(deadProgramsLock(folder));
    QVERIFY(disk.readOnly());
    QVERIFY(!Startup::prepare({folder, {}}));
    const QString shown = QStringLiteral("برنامه بايد در پوشه اطلاعات بنويسد، اما اجازه نوشتن در آن را ندارد:\n") +
                          QChar(0x202A) + QDir::toNativeSeparators(folder) + QChar(0x202C) +
                          QStringLiteral("\nاجازه نوشتن در اين پوشه را بدهيد يا پوشه ديگري را با گزينه --data نام ببريد.");
    QCOMPARE(Messages::shown(), QStringList{shown});
    QVERIFY(QFileInfo::exists(clinic::DataFolderLock::fileNameIn(folder)));
}

// The file of an earlier version on a disk with no room for its upgrade: the start says so in
// Persian, with what to do, and the file stays whole at its earlier version.
void TestStartup::upgradeOnAFullDisk()
{
    QTemporaryDir dir;
    const QString earlier = dir.filePath(QStringLiteral("earlier.db"));
    const int patients = 20000;
    {
        clinic::Connection c(earlier);
        clinic::Transaction t(c);
        clinic::createSchema(c);
        clinic::writeStandardRows(c);
        clinic::setSchemaVersion(c, 1);
        QSqlQuery q(c.db());
        q.prepare(QStringLiteral("INSERT INTO sick (s_file, s_family, s_name, s_bimcode) VALUES (?, ?, ?, ?)"));
        for (int i = 0; i < patients; ++i) {
            q.addBindValue(QString::number(i + 1));
            q.addBindValue(QStringLiteral("خانواده بيمار شماره %1").arg(i));
            q.addBindValue(QStringLiteral("نام %1").arg(i));
            q.addBindValue(QStringLiteral("%1").arg(1000000 + i));
            QVERIFY(q.exec());
        }
        t.commit();
    }
    const QString folder = dir.filePath(kDataFolder);
    const QString file = folder + QStringLiteral("/kavosin.db");
    SmallDisk disk(folder, "size=16m");
    if (!disk.mounted)
        QSKIP("a disk cannot be mounted here");
    QVERIFY(QFile::copy(earlier, file));
    fillDisk(folder, 256 * 1024);
    const QByteArray before = fileBytes(file);

    QVERIFY(!Startup::prepare({folder, {}}));
    const QString shown = QStringLiteral("ارتقاي فايل اطلاعات ") + QChar(0x202A) + QDir::toNativeSeparators(file) +
                          QChar(0x202C) +
                          QStringLiteral(" انجام نشد و فايل بدون تغيير ماند:\nجاي خالي ديسک تمام شده است. روي ديسک جا "
                                         "باز کنيد و برنامه را دوباره باز کنيد.");
    QCOMPARE(Messages::shown(), QStringList{shown});
    const layout::MessageRead read = layout::readMessage(shown);
    QVERIFY2(read.faults.isEmpty(), qPrintable(read.faults.join(QLatin1Char('\n'))));
    QCOMPARE(read.paths, QStringList{QDir::toNativeSeparators(file)});

    // The file is whole, at its earlier version, every row there.
    QCOMPARE(fileBytes(file), before);
    QFile::remove(QDir(folder).filePath(QStringLiteral("filler")));
    clinic::Connection c(file);
    QCOMPARE(c.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 1);
    QCOMPARE(c.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM sick")).toInt(), patients);
}

void TestStartup::fullDiskAtStart_data()
{
    QTest::addColumn<bool>("deadLock");  // a killed program's lock file stands in the folder
    QTest::newRow("no lock file") << false;
    QTest::newRow("a killed program's lock") << true;
}

// The data folder's disk is full to its last byte when the program starts. The start says the
// disk is full and what to do, never that the folder may not be written; the file stays as it
// was, and once room is made the next start opens it.
void TestStartup::fullDiskAtStart()
{
    QFETCH(bool, deadLock);
    QTemporaryDir dir;
    const QString folder = dir.filePath(kDataFolder);
    const QString file = folder + QStringLiteral("/kavosin.db");
    SmallDisk disk(folder, "size=2m");
    if (!disk.mounted)
        QSKIP("a disk cannot be mounted here");
    QVERIFY(Startup::prepare({folder, {}}));
    clinic::DataFolder::set(QString());
    if (deadLock)
        QVERIFY(deadProgramsLock(folder));
    fillDisk(folder, 0);
    const QByteArray before = fileBytes(file);
    Messages::reset();

    QVERIFY(!Startup::prepare({folder, {}}));
    const QString shown = QStringLiteral("برنامه بايد در پوشه اطلاعات بنويسد:\n") + QChar(0x202A) +
                          QDir::toNativeSeparators(folder) + QChar(0x202C) +
                          QStringLiteral("\nجاي خالي ديسک تمام شده است. روي ديسک جا باز کنيد و برنامه را دوباره باز کنيد.");
    QCOMPARE(Messages::shown(), QStringList{shown});
    const layout::MessageRead read = layout::readMessage(shown);
    QVERIFY2(read.faults.isEmpty(), qPrintable(read.faults.join(QLatin1Char('\n'))));
    QCOMPARE(read.paths, QStringList{QDir::toNativeSeparators(folder)});
    QCOMPARE(fileBytes(file), before);

    QVERIFY(QFile::remove(QDir(folder).filePath(QStringLiteral("filler"))));
    Messages::reset();
    QVERIFY(Startup::prepare({folder, {}}));
    QCOMPARE(Messages::shown(), QStringList{});
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
