// The checks made on the database file at start-up, before any window opens it: side files
// that belong to no file, leftovers of a killed first start, missing tables, damage, and
// folders or files the program may not write.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/database.h"
#include "common/database_file.h"
#include "common/schema.h"

using namespace clinic;

namespace {

// The whole file's contents, or an empty array when the file cannot be opened, so a missing file
// and an empty one read the same.
QByteArray fileBytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only if the file opened and every byte was written. Opening with WriteOnly truncates a file
// that already exists.
bool writeBytes(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A database file of ours in `folder`, made once per test program and copied (each new
// file costs a password hash).
QString newFile(const QString& folder)
{
    // Built on the first call and kept for the whole program. qFatal stops the run if
    // prepareDatabase does not answer Created.
    static QTemporaryDir dir;
    static const QString made = [] {
        const QString f = dir.filePath(QStringLiteral("kavosin.db"));
        if (prepareDatabase(f, nullptr) != OpenResult::Created)
            qFatal("template not made");
        return f;
    }();
    // Each call removes any kavosin.db already in the folder, copies the template there and makes
    // the copy owner read-write, so every test starts from the same file and the same mode.
    const QString file = QDir(folder).filePath(QStringLiteral("kavosin.db"));
    QFile::remove(file);
    if (!QFile::copy(made, file))
        qFatal("cannot copy the template");
    QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file;
}

// A raw connection that keeps its write-ahead log: what a program that stops without
// closing (a crash, a power cut) leaves beside the file.
struct RawWriter {
    sqlite3* db = nullptr;
    explicit RawWriter(const QString& file)
    {
        sqlite3_open(file.toUtf8().constData(), &db);
        // In WAL mode with automatic checkpoints off, every commit stays in the -wal file and none
        // is moved into the main file, so the log alone holds the new rows.
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA wal_autocheckpoint=0");
    }
    ~RawWriter() { sqlite3_close(db); }
    // Any result other than SQLITE_OK fails the current test. QCOMPARE returns only from this
    // helper, so the caller's next calls still run.
    void exec(const char* sql) { QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK); }
    // Inserts n rows into hamkar inside one transaction, so they commit together into the log.
    void addColleagues(int n)
    {
        exec("BEGIN");
        for (int i = 0; i < n; ++i)
            exec("INSERT INTO hamkar (h_namfam, h_melli) VALUES ('from the log', '1')");
        exec("COMMIT");
    }
};

// The log a crashed program left: `n` colleagues committed only in "<file>-wal".
QByteArray crashLog(const QString& folder, int n)
{
    const QString file = newFile(folder);
    RawWriter w(file);
    w.addColleagues(n);
    // The log is read while w is still open, because closing the last connection to a WAL file
    // normally checkpoints the log and removes it.
    const QByteArray log = fileBytes(file + QStringLiteral("-wal"));
    return log;
}

QStringList entries(const QString& folder)
{
    // Plain file names, hidden ones included, sorted by name so that lists can be compared
    // directly.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

int count(const QString& file, const QString& table)
{
    Connection c(file);
    return c.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
}

// The first value of integrity_check, which is "ok" for an undamaged file.
QString integrity(const QString& file)
{
    Connection c(file);
    return c.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
}

int pageSize(const QString& file)
{
    // Bytes 16 and 17 of the SQLite header hold the page size, high byte first; for example, 0x10
    // 0x00 gives 4096.
    const QByteArray h = fileBytes(file).left(18);
    return (quint8(h.at(16)) << 8) | quint8(h.at(17));
}

// Runs `check` as an ordinary user when the tests run as root (root writes anywhere, so a
// folder or file without write permission would not stop it). The exit code is its answer.
int asOrdinaryUser(const std::function<int()>& check)
{
    // When not running as root, the check runs in this process and its return value is the answer.
    if (geteuid() != 0)
        return check();
    // As root, the check runs in a forked child that gives up root first. Exit 120 means giving it
    // up failed, and 121 means the child did not exit normally.
    const pid_t child = fork();
    if (child == 0) {
        // setgid must come first, because once setuid has given up root, changing the group is no
        // longer allowed.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(120);
        _exit(check());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 121;
}

}  // namespace

class TestDatabaseFile : public QObject {
    Q_OBJECT
private slots:
    void staleSideFilesBesideNoFile_data();
    void staleSideFilesBesideNoFile();
    void staleLogBesideRestoredBackup();
    void logOfACrashIsKept();
    void journalBesideLogFormFileIsSetAside();
    void leftoversOfAKilledFirstStart_data();
    void leftoversOfAKilledFirstStart();
    void missingTableIsRefused_data();
    void missingTableIsRefused();
    void missingColumnIsRefused();
    void damagedFileIsRefused_data();
    void damagedFileIsRefused();
    void readOnlyPlaces_data();
    void readOnlyPlaces();
    void refusedWriteHasPersianWords();
};

void TestDatabaseFile::staleSideFilesBesideNoFile_data()
{
    QTest::addColumn<bool>("emptyFile");  // false: kavosin.db is missing
    QTest::addColumn<QStringList>("sides");
    QTest::newRow("missing, log") << false << QStringList{"-wal"};
    QTest::newRow("missing, log and index") << false << QStringList{"-wal", "-shm"};
    QTest::newRow("missing, journal") << false << QStringList{"-journal"};
    QTest::newRow("empty, log and index") << true << QStringList{"-wal", "-shm"};
    QTest::newRow("empty, all three") << true << QStringList{"-wal", "-shm", "-journal"};
}

// A real log holding 40 colleagues from another folder, and filler files for the index and the
// journal, are placed beside a missing or empty kavosin.db. prepareDatabase must create a fresh
// file and set each side file aside under a dated name, with its bytes unchanged.
void TestDatabaseFile::staleSideFilesBesideNoFile()
{
    QFETCH(bool, emptyFile);
    QFETCH(QStringList, sides);
    QTemporaryDir old;
    const QByteArray log = crashLog(old.path(), 40);
    // Over 4096 bytes, so the log carries committed pages that would add rows if it were merged.
    QVERIFY(log.size() > 4096);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kavosin.db"));
    QHash<QString, QByteArray> bytes;
    for (const QString& side : sides) {
        // A real log of an earlier file; the index and journal are any bytes of theirs.
        bytes[side] = side == QLatin1String("-wal") ? log : QByteArray(32768, char(side.size()));
        QVERIFY(writeBytes(file + side, bytes[side]));
    }
    if (emptyFile)
        QVERIFY(writeBytes(file, {}));

    QString message;
    QStringList aside;
    // One warning is expected for each side file set aside: one here, plus one more for each
    // further side in the loop.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("set aside .*")));
    for (int i = 1; i < sides.size(); ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("set aside .*")));
    // The answer is Created even when the file exists, because an empty file counts as a missing
    // one.
    QCOMPARE(prepareDatabase(file, &message, {}, &aside), OpenResult::Created);

    // Each side file is kept under a dated name, whole; none is left under its own name.
    QCOMPARE(aside.size(), sides.size());
    for (const QString& side : sides) {
        const QString kept = aside.filter(QStringLiteral("kavosin.db") + side + QStringLiteral(".stale-")).value(0);
        QVERIFY2(!kept.isEmpty(), qPrintable(aside.join(' ')));
        QVERIFY(QRegularExpression(QStringLiteral("\\.stale-\\d{8}-\\d{6}$")).match(kept).hasMatch());
        QCOMPARE(fileBytes(kept), bytes[side]);
        QVERIFY(!QFileInfo::exists(file + side));
    }
    const QString notice = setAsideNotice(aside);
    QVERIFY(notice.contains(QStringLiteral("کنار گذاشته شد")));
    QVERIFY(notice.contains(QDir::toNativeSeparators(aside.first())));

    // The new file is whole: nothing of the old log was merged into it.
    QCOMPARE(integrity(file), QStringLiteral("ok"));
    // The new file has 17 rows in aza and none in hamkar, so none of the old log's 40 colleagues
    // got in.
    QCOMPARE(count(file, QStringLiteral("aza")), 17);
    QCOMPARE(count(file, QStringLiteral("hamkar")), 0);
    // Now that the file is whole, a second prepare answers Ok.
    QCOMPARE(prepareDatabase(file, &message), OpenResult::Ok);
}

// The template is still in rollback-journal form. Its 60 colleagues go into the log, then the old
// bytes are written back over the file and the log is placed beside it again. prepareDatabase must
// set the log aside and leave the file byte for byte, with hamkar empty.
void TestDatabaseFile::staleLogBesideRestoredBackup()
{
    // A backup (a file in rollback-journal form, as the backup writes it) copied over the
    // file of a program that stopped without closing: the old log belongs to the old file.
    QTemporaryDir dir;
    const QString file = newFile(dir.path());
    const QByteArray backup = fileBytes(file);
    // Header byte 18 is 1 for a file in rollback-journal form and 2 for one in write-ahead form.
    QCOMPARE(int(backup.at(18)), 1);
    QByteArray log;
    {
        RawWriter w(file);
        w.addColleagues(60);
        log = fileBytes(file + QStringLiteral("-wal"));
    }
    // Closing w at the end of the block may merge and remove its log, so the file is overwritten
    // and the saved log is written back only afterwards.
    QVERIFY(writeBytes(file, backup));
    QVERIFY(writeBytes(file + QStringLiteral("-wal"), log));

    QStringList aside;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("set aside .*-wal")));
    QCOMPARE(prepareDatabase(file, nullptr, {}, &aside), OpenResult::Ok);
    QCOMPARE(aside.size(), 1);
    QCOMPARE(fileBytes(aside.first()), log);
    QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")));
    QCOMPARE(fileBytes(file), backup);
    QCOMPARE(integrity(file), QStringLiteral("ok"));
    QCOMPARE(count(file, QStringLiteral("hamkar")), 0);
}

// Both copies are made while w is still open, so the log holds its 25 rows unmerged, as after a
// crash. prepareDatabase must apply the log, set nothing aside, and leave 25 colleagues in the
// file.
void TestDatabaseFile::logOfACrashIsKept()
{
    // The file and the log of a program that died: the log holds committed rows and is the
    // file's own; it must be applied, not set aside.
    QTemporaryDir crashed;
    const QString live = newFile(crashed.path());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kavosin.db"));
    {
        RawWriter w(live);
        w.addColleagues(25);
        QVERIFY(QFile::copy(live, file));
        QVERIFY(QFile::copy(live + QStringLiteral("-wal"), file + QStringLiteral("-wal")));
    }
    QStringList aside;
    QCOMPARE(prepareDatabase(file, nullptr, {}, &aside), OpenResult::Ok);
    QVERIFY(aside.isEmpty());
    QCOMPARE(count(file, QStringLiteral("hamkar")), 25);
    QCOMPARE(integrity(file), QStringLiteral("ok"));
}

void TestDatabaseFile::journalBesideLogFormFileIsSetAside()
{
    QTemporaryDir dir;
    const QString file = newFile(dir.path());
    { Connection c(file); }  // the file is now in write-ahead form
    // The value 2 in header byte 18 marks the write-ahead form.
    QCOMPARE(int(fileBytes(file).at(18)), 2);
    const QByteArray before = fileBytes(file);
    // A journal, filled with a single byte value, placed beside a write-ahead file. It must go
    // aside and leave the file unchanged.
    QVERIFY(writeBytes(file + QStringLiteral("-journal"), QByteArray(4096, '\x5a')));
    QStringList aside;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("set aside .*-journal")));
    QCOMPARE(prepareDatabase(file, nullptr, {}, &aside), OpenResult::Ok);
    QCOMPARE(aside.size(), 1);
    QVERIFY(aside.first().contains(QStringLiteral("kavosin.db-journal.stale-")));
    QCOMPARE(fileBytes(file), before);
}

void TestDatabaseFile::leftoversOfAKilledFirstStart_data()
{
    QTest::addColumn<bool>("fileThere");
    QTest::newRow("file never made") << false;
    QTest::newRow("file made by a later start") << true;
}

void TestDatabaseFile::leftoversOfAKilledFirstStart()
{
    QFETCH(bool, fileThere);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kavosin.db"));
    if (fileThere)
        newFile(dir.path());
    // Names shaped like kavosin.db.<six characters>.new, with or without -journal, are the
    // program's own temporary files and must go. kavosin.db.new and notes.new lack that shape and
    // must stay.
    for (const QString& name : {QStringLiteral("kavosin.db.aB3dE9.new"),
                                QStringLiteral("kavosin.db.aB3dE9.new-journal"),
                                QStringLiteral("kavosin.db.Qq1Ww2.new"), QStringLiteral("notes.new"),
                                QStringLiteral("kavosin.db.new")})
        QVERIFY(writeBytes(dir.filePath(name), QByteArray(1000, 'n')));

    QString message;
    const OpenResult r = prepareDatabase(file, &message);
    // With no file there, a new one is created; with a file already there, the answer is Ok.
    QCOMPARE(r, fileThere ? OpenResult::Ok : OpenResult::Created);
    // Only our own temporary names go; a user's files that look alike stay.
    QStringList left = entries(dir.path());
    // Side files that a connection may leave behind are left out of the comparison.
    left.removeAll(QStringLiteral("kavosin.db-wal"));
    left.removeAll(QStringLiteral("kavosin.db-shm"));
    QCOMPARE(left, (QStringList{"kavosin.db", "kavosin.db.new", "notes.new"}));
}

void TestDatabaseFile::missingTableIsRefused_data()
{
    // Every table of this version, as the schema and its upgrade steps declare them.
    QTest::addColumn<QString>("table");
    // One data row per table that currentFileTables gives.
    for (const TableDef& t : currentFileTables())
        QTest::newRow(qPrintable(t.name)) << t.name;
}

void TestDatabaseFile::missingTableIsRefused()
{
    QFETCH(QString, table);
    QTemporaryDir dir;
    const QString file = newFile(dir.path());
    {
        Connection c(file);
        c.exec(QStringLiteral("DROP TABLE %1").arg(table));
        // The TRUNCATE checkpoint puts the drop into the file itself, so the bytes saved below are
        // the whole state and any write by prepareDatabase would show.
        c.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    const QByteArray before = fileBytes(file);
    QString message;
    // The answer must be Incomplete, the message must name the table, and the file must stay
    // unchanged.
    QCOMPARE(prepareDatabase(file, &message), OpenResult::Incomplete);
    QVERIFY2(message.contains(table), qPrintable(message));
    QVERIFY(message.contains(QStringLiteral("پشتيبان")));
    QCOMPARE(fileBytes(file), before);
}

void TestDatabaseFile::missingColumnIsRefused()
{
    QTemporaryDir dir;
    const QString file = newFile(dir.path());
    {
        Connection c(file);
        c.exec(QStringLiteral("ALTER TABLE sick DROP COLUMN mob"));
    }
    QString message;
    QCOMPARE(prepareDatabase(file, &message), OpenResult::Incomplete);
    // Named as a field its table lacks, not as a missing table.
    QVERIFY2(message.contains(QStringLiteral("جدول sick اين فيلدها را ندارد: mob")), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("اين جدول ها در آن نيست")), qPrintable(message));
    QVERIFY(message.contains(QStringLiteral("پشتيبان")));
}

void TestDatabaseFile::damagedFileIsRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("last page cut off") << "cut last page";
    QTest::newRow("half a page cut off") << "cut half page";
    QTest::newRow("second half cut off") << "cut half file";
    QTest::newRow("first page wiped") << "zero page 1";
    QTest::newRow("root page of sick wiped") << "zero root sick";
    QTest::newRow("root page of users wiped") << "zero root users";
    QTest::newRow("last page of the file wiped") << "zero last page";
}

// With 400 patients the table spans pages and owns the last one. The damage is applied to a byte
// copy and written back over the file.
void TestDatabaseFile::damagedFileIsRefused()
{
    QFETCH(QString, damage);
    QTemporaryDir dir;
    const QString file = newFile(dir.path());
    {
        // Enough patients that the table spans pages and the last page is theirs.
        Connection c(file);
        Transaction t(c);
        for (int i = 0; i < 400; ++i)
            c.exec(QStringLiteral("INSERT INTO sick (s_file, s_family, s_name) VALUES (?, ?, ?)"),
                   {QString::number(i), QStringLiteral("family %1").arg(i), QStringLiteral("name")});
        t.commit();
    }
    { Connection c(file); c.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")); }
    const int page = pageSize(file);
    QByteArray bytes = fileBytes(file);
    // The table's root page number, read from sqlite_master before any damage is done.
    const auto rootOf = [&](const QString& table) {
        Connection c(file);
        return c.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {table}).toInt();
    };
    // Pages count from 1, so page n starts at byte (n - 1) * page; with 4096-byte pages, page 3
    // covers bytes 8192 to 12287.
    const auto wipe = [&](int pageNumber) { bytes.replace((pageNumber - 1) * page, page, QByteArray(page, '\0')); };
    // The half-file cut rounds down to whole pages. A 25-page file of 4096 bytes a page (102400
    // bytes) keeps 102400 / 2 / 4096 = 12 pages, which is 49152 bytes.
    if (damage == QLatin1String("cut last page"))
        bytes.chop(page);
    else if (damage == QLatin1String("cut half page"))
        bytes.chop(page / 2);
    else if (damage == QLatin1String("cut half file"))
        bytes.truncate(bytes.size() / 2 / page * page);
    else if (damage == QLatin1String("zero page 1"))
        wipe(1);
    else if (damage == QLatin1String("zero root sick"))
        wipe(rootOf(QStringLiteral("sick")));
    else if (damage == QLatin1String("zero root users"))
        wipe(rootOf(QStringLiteral("users")));
    else if (damage == QLatin1String("zero last page"))
        wipe(bytes.size() / page);
    // The log and index are removed, so only the damaged bytes can be read.
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    QVERIFY(writeBytes(file, bytes));

    QString message;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is damaged")));
    // The answer must be Damaged, the message must point to a backup, and the file must be left
    // exactly as it was damaged.
    QCOMPARE(prepareDatabase(file, &message), OpenResult::Damaged);
    QVERIFY2(message.contains(QStringLiteral("آسيب ديده")), qPrintable(message));
    QVERIFY(message.contains(QStringLiteral("پشتيبان")));
    QVERIFY(!message.contains(QStringLiteral("اين برنامه نيست")));
    QCOMPARE(fileBytes(file), bytes);
    // Only kavosin.db may remain: nothing is set aside and no new file is made.
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("kavosin.db")});
}

void TestDatabaseFile::readOnlyPlaces_data()
{
    QTest::addColumn<QString>("place");
    QTest::newRow("folder, file there") << "folder";
    QTest::newRow("folder, no file yet") << "empty folder";
    QTest::newRow("file") << "file";
}

// The folder, or only the file, loses write permission, and prepareDatabase runs as an ordinary
// user. The answer is 0 for ReadOnly with the right message, 2 for a wrong message, and 10 plus
// the result for any other result.
void TestDatabaseFile::readOnlyPlaces()
{
    QFETCH(QString, place);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kavosin.db"));
    if (place != QLatin1String("empty folder"))
        newFile(dir.path());
    const auto all = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther |
                     QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    const auto write = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    const auto read = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // In the "file" case the folder stays writable and only the file is made read-only; otherwise
    // the folder loses write permission.
    QVERIFY(QFile::setPermissions(dir.path(), place == QLatin1String("file") ? all | write : all));
    // In the "empty folder" case there is no file to change.
    if (QFileInfo::exists(file))
        QVERIFY(QFile::setPermissions(file, read));
    const QStringList before = entries(dir.path());

    const int answer = asOrdinaryUser([&] {
        QString message;
        const OpenResult r = prepareDatabase(file, &message);
        if (r != OpenResult::ReadOnly)
            return 10 + int(r);
        const QString where = place == QLatin1String("file") ? QStringLiteral("در فايل اطلاعات بنويسد")
                                                             : QStringLiteral("در پوشه اطلاعات بنويسد");
        // The message must name the place that refused the write, the file or the folder, written
        // with native separators.
        return message.contains(where) && message.contains(QDir::toNativeSeparators(
                                              place == QLatin1String("file") ? file : dir.path()))
                   ? 0
                   : 2;
    });
    // Owner write is restored so that QTemporaryDir can remove the folder. It comes before the
    // QCOMPARE, because a failed QCOMPARE returns at once.
    QFile::setPermissions(dir.path(), all | QFileDevice::WriteOwner);
    QCOMPARE(answer, 0);
    // The refusal must leave the folder's entries exactly as they were.
    QCOMPARE(entries(dir.path()), before);
}

void TestDatabaseFile::refusedWriteHasPersianWords()
{
    QTemporaryDir dir;
    const QString file = newFile(dir.path());
    Connection c(file);
    // query_only makes the connection refuse writes with SQLITE_READONLY without any change to
    // file permissions.
    c.exec(QStringLiteral("PRAGMA query_only = 1"));
    try {
        c.exec(QStringLiteral("INSERT INTO hamkar (h_namfam) VALUES ('x')"));
        QFAIL("the write went through");
    } catch (const DbError& e) {
        QCOMPARE(e.code(), SQLITE_READONLY);
        // failureText logs a warning that starts with the given context and contains the engine's
        // text, so the expected message is registered before the call.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^save: .*readonly")));
        const QString text = failureText(e, "save");
        QVERIFY(text.contains(QStringLiteral("اجازه نوشتن")));
        // The text shown in a window must contain no Latin letter.
        QVERIFY(!text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))));
    }
    // Any other failure still reads in Persian.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^database: boom")));
    // An exception that is not a DbError also goes through failureText, and it is logged under
    // "database:".
    const QString other = failureText(std::runtime_error("boom"));
    QVERIFY(!other.isEmpty());
    QVERIFY(!other.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))));
}

QTEST_GUILESS_MAIN(TestDatabaseFile)
#include "test_database_file.moc"
