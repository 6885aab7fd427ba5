// The backup logic without windows: folder and file names, and a consistent copy of a
// database that other connections are writing.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "app/backup.h"
#include "common/database.h"
#include "test_database.h"

using clinic::DatabaseBackup;

namespace {

// Opens a copy on its own connection and answers what the tests ask of it.
struct Copy {
    // Each Copy holds its own connection, separate from any the test opened on the source, so
    // checks read only what was actually written into the copied file.
    explicit Copy(const QString& file) : conn(std::make_unique<clinic::Connection>(file)) {}
    // SQLite's integrity_check yields the single text "ok" when it finds no damage, so the tests
    // compare against that exact string.
    QString integrity() { return conn->scalar(QStringLiteral("PRAGMA integrity_check")).toString(); }
    qint64 count(const QString& table)
    {
        // The table name is spliced in with arg because SQL placeholders cannot bind identifiers;
        // only names written in the tests reach here.
        return conn->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong();
    }
    std::unique_ptr<clinic::Connection> conn;
};

// Inserts n colleagues named prefix plus index, with national numbers from 1000 upward. For
// example, prefix "later " and n=3 give "later 0" to "later 2" with 1000 to 1002. Each row is its
// own exec on the given connection, so it joins whatever transaction that connection has open.
void addColleagues(clinic::Connection& c, const QString& prefix, int n)
{
    for (int i = 0; i < n; ++i)
        c.exec(QStringLiteral("INSERT INTO hamkar (h_namfam, h_melli) VALUES (?, ?)"),
               {prefix + QString::number(i), QString::number(1000 + i)});
}

// Gives an empty array when the file cannot be opened for reading, so byte comparisons need no
// error handling.
QByteArray readAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Each slot builds its own TestDatabase and temporary folders, so no test depends on files left by
// another.
class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void names_data();
    void names();
    void copiesIntoDatedFolder();
    void secondBackupSameDayReplacesCopy();
    void persianFolderNames();
    void emptyTargetIsRelativeToCurrentFolder();
    void missingSourceFails();
    void missingParentFails();
    void landsInsideTheChosenDevice();
    void unpluggedDeviceMakesNothing();
    void leftoversOfAKilledCopyAreRemoved();
    void failureLeavesEarlierCopyIntact();
    void refusesToOverwriteTheLiveFile();
    void copyWhileOthersWriteIsConsistent();
    void copyIsOneSelfContainedFile();
};

// Each row gives a chosen target and a date, with the folder and file expected for them. The
// date's slashes are dropped, so "90/10/11" becomes "901011". A trailing separator or "/" alone
// must not produce a doubled slash, blanks around the target are trimmed, and an empty target
// leaves a relative name.
void TestBackup::names_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");

    QTest::newRow("dated folder inside the chosen one")
        << "/media/usb/backup" << "90/10/11" << "/media/usb/backup/901011"
        << "/media/usb/backup/901011/kavosin.db";
    QTest::newRow("trailing separator: folder inside")
        << "/media/usb/" << "90/10/11" << "/media/usb/901011" << "/media/usb/901011/kavosin.db";
    QTest::newRow("root of a drive") << "/" << "90/10/11" << "/901011" << "/901011/kavosin.db";
    QTest::newRow("blanks around the target are trimmed")
        << "  /mnt/b  " << "03/01/09" << "/mnt/b/030109" << "/mnt/b/030109/kavosin.db";
    QTest::newRow("empty target: relative name")
        << "" << "99/12/29" << "991229" << "991229/kavosin.db";
}

// Besides the table rows, this checks that the source folder is also trimmed before the database
// name is appended.
void TestBackup::names()
{
    QFETCH(QString, target);
    QFETCH(QString, date);
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QCOMPARE(DatabaseBackup::datedFolder(target, date), folder);
    QCOMPARE(DatabaseBackup::targetFile(target, date), file);
    QCOMPARE(DatabaseBackup::sourceFile(QStringLiteral(" /data/clinic ")),
             QStringLiteral("/data/clinic/kavosin.db"));
}

// The chosen folder has to exist beforehand; run only creates the dated folder beneath it.
void TestBackup::copiesIntoDatedFolder()
{
    TestDatabase db;
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("backup"));
    QVERIFY(QDir(out.path()).mkdir(QStringLiteral("backup")));

    const auto r = DatabaseBackup::run(db.folder(), target, QStringLiteral("90/10/11"));

    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.targetFile, out.filePath(QStringLiteral("backup/901011/kavosin.db")));
    QVERIFY(QFileInfo(r.targetFile).isFile());
    // Nothing but the copy is left in the folder: no temporary file, no journal.
    QCOMPARE(QDir(out.filePath(QStringLiteral("backup/901011"))).entryList(QDir::Files),
             QStringList{QStringLiteral("kavosin.db")});
    Copy copy(r.targetFile);
    QCOMPARE(copy.integrity(), QStringLiteral("ok"));
    // The copied aza table must hold the same 17 rows the test database is expected to start with.
    QCOMPARE(copy.count(QStringLiteral("aza")), 17);
}

// The target ends in a separator, yet the expected file path has no doubled slash.
void TestBackup::secondBackupSameDayReplacesCopy()
{
    TestDatabase db;
    QTemporaryDir out;
    const QString target = out.path() + QLatin1Char('/');
    QVERIFY(DatabaseBackup::run(db.folder(), target, QStringLiteral("90/10/11")).ok);

    {
        clinic::Connection c(db.file());
        addColleagues(c, QStringLiteral("later "), 3);
    }
    const auto r = DatabaseBackup::run(db.folder(), target, QStringLiteral("90/10/11"));

    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.targetFile, out.filePath(QStringLiteral("901011/kavosin.db")));
    Copy copy(r.targetFile);
    // Exactly the three rows added in between show that the second run replaced the first copy
    // with a fresh one.
    QCOMPARE(copy.count(QStringLiteral("hamkar")), 3);
}

void TestBackup::persianFolderNames()
{
    TestDatabase db;
    QTemporaryDir out;
    // The name is non-ASCII and contains a space, so paths must survive both without mangling.
    const QString target = out.filePath(QStringLiteral("پشتيبان مطب"));
    QVERIFY(QDir(out.path()).mkdir(QStringLiteral("پشتيبان مطب")));
    const auto r = DatabaseBackup::run(db.folder(), target, QStringLiteral("03/01/09"));
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.targetFile, target + QStringLiteral("/030109/kavosin.db"));
    QVERIFY(QFileInfo(r.targetFile).isFile());
    QCOMPARE(Copy(r.targetFile).integrity(), QStringLiteral("ok"));
}

// A target of blanks trims to empty, so the dated folder is made under the current folder.
void TestBackup::emptyTargetIsRelativeToCurrentFolder()
{
    TestDatabase db;
    QTemporaryDir cwd;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(cwd.path()));
    const auto r = DatabaseBackup::run(db.folder(), QStringLiteral("  "), QStringLiteral("01/02/03"));
    // The current folder is restored before any check, because a failing QVERIFY returns at once
    // and would otherwise leave later tests in the wrong folder.
    QDir::setCurrent(before);

    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY(QFileInfo(cwd.filePath(QStringLiteral("010203/kavosin.db"))).isFile());
}

// The target exists but the source folder holds no database, so the copy must fail without opening
// and thereby creating a database file at either end.
void TestBackup::missingSourceFails()
{
    QTemporaryDir empty;
    QTemporaryDir out;
    const QString target = out.path();

    const auto r = DatabaseBackup::run(empty.path(), target, QStringLiteral("90/10/11"));

    QVERIFY(!r.ok);
    // The folder made for it stays; no database is conjured up at either end.
    QVERIFY(QFileInfo(out.filePath(QStringLiteral("901011"))).isDir());
    QVERIFY(!QFileInfo::exists(out.filePath(QStringLiteral("901011/kavosin.db"))));
    QVERIFY(!QFileInfo::exists(empty.filePath(QStringLiteral("kavosin.db"))));
}

// Only the last level, the dated folder, may be created; missing parents must not be made, so "no"
// must never appear.
void TestBackup::missingParentFails()
{
    TestDatabase db;
    QTemporaryDir out;
    const auto r = DatabaseBackup::run(db.folder(), out.filePath(QStringLiteral("no/such/x")),
                                       QStringLiteral("90/10/11"));
    QVERIFY(!r.ok);
    QVERIFY(!QFileInfo::exists(out.filePath(QStringLiteral("no"))));
}

// The copy must go under the mount point itself, with nothing created beside it.
void TestBackup::landsInsideTheChosenDevice()
{
    // A stick mounted at <out>/usb: the copy goes onto it, nothing beside it.
    TestDatabase db;
    QTemporaryDir out;
    QVERIFY(QDir(out.path()).mkdir(QStringLiteral("usb")));
    const QString mount = out.filePath(QStringLiteral("usb"));

    const auto r = DatabaseBackup::run(db.folder(), mount, QStringLiteral("90/10/11"));

    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.targetFile, mount + QStringLiteral("/901011/kavosin.db"));
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("usb")});
    QCOMPARE(QDir(mount).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("901011")});
    QCOMPARE(Copy(r.targetFile).integrity(), QStringLiteral("ok"));
}

// Unlike a missing source, here the target folder itself is absent, and not even the dated folder
// may be created.
void TestBackup::unpluggedDeviceMakesNothing()
{
    TestDatabase db;
    QTemporaryDir out;
    const QString mount = out.filePath(QStringLiteral("usb"));  // not there

    const auto r = DatabaseBackup::run(db.folder(), mount, QStringLiteral("90/10/11"));

    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// Files named like the database plus a random part and ".partial" or ".partial-journal" are
// removed, while "notes.partial" does not match that pattern and must survive.
void TestBackup::leftoversOfAKilledCopyAreRemoved()
{
    TestDatabase db;
    QTemporaryDir out;
    QVERIFY(QDir(out.path()).mkdir(QStringLiteral("901011")));
    const QString dated = out.filePath(QStringLiteral("901011"));
    // What a copy killed half-way leaves, and a file of the user's that only looks alike.
    const QStringList leftovers = {QStringLiteral("kavosin.db.a1B2c3.partial"),
                                   QStringLiteral("kavosin.db.Zz9Yy8.partial-journal")};
    // The loop writes both kinds of leftover plus the user's look-alike file.
    for (const QString& name : leftovers + QStringList{QStringLiteral("notes.partial")}) {
        QFile f(QDir(dated).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("half a copy");
    }

    const auto r = DatabaseBackup::run(db.folder(), out.path(), QStringLiteral("90/10/11"));

    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(QDir(dated).entryList(QDir::Files),
             (QStringList{QStringLiteral("kavosin.db"), QStringLiteral("notes.partial")}));
}

// The first run provides a good copy for the same date, which the failed second run must leave
// byte for byte.
void TestBackup::failureLeavesEarlierCopyIntact()
{
    TestDatabase db;
    QTemporaryDir out;
    const QString target = out.path();
    const auto first = DatabaseBackup::run(db.folder(), target, QStringLiteral("90/10/11"));
    QVERIFY(first.ok);
    const QByteArray earlier = readAll(first.targetFile);

    // A source folder whose database file is not a database at all.
    QTemporaryDir broken;
    QFile junk(broken.filePath(QStringLiteral("kavosin.db")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // 8192 bytes of 'x' lack SQLite's file header, so the source cannot be read as a database.
    junk.write(QByteArray(8192, 'x'));
    junk.close();

    const auto r = DatabaseBackup::run(broken.path(), target, QStringLiteral("90/10/11"));

    QVERIFY(!r.ok);
    QCOMPARE(readAll(first.targetFile), earlier);
    // No temporary file or journal from the failed attempt may remain beside the earlier copy.
    QCOMPARE(QDir(out.filePath(QStringLiteral("901011"))).entryList(QDir::Files),
             QStringList{QStringLiteral("kavosin.db")});
}

// The second path spells the same file differently through "/./", so a plain string comparison
// would not catch it. The copy must refuse, leaving the live bytes and the open connection's rows
// untouched.
void TestBackup::refusesToOverwriteTheLiveFile()
{
    TestDatabase db;
    clinic::Connection c(db.file());
    addColleagues(c, QStringLiteral("live "), 2);
    const QByteArray live = readAll(db.file());

    const auto r = DatabaseBackup::copyDatabase(db.file(), db.folder() + QStringLiteral("/./kavosin.db"));

    QVERIFY(!r.ok);
    QCOMPARE(readAll(db.file()), live);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM hamkar")).toInt(), 2);
}

// Three situations run at once during the backup: rows committed but perhaps only in the
// write-ahead log, an uncommitted transaction, and a reader halfway through a query.
void TestBackup::copyWhileOthersWriteIsConsistent()
{
    TestDatabase db;
    clinic::Connection writer(db.file());
    clinic::Connection other(db.file());
    clinic::Connection reader(db.file());
    // Committed just before the backup: in WAL mode these rows are still in the log.
    addColleagues(writer, QStringLiteral("committed "), 50);
    // An open transaction on another connection, with rows not committed.
    QVERIFY(other.db().transaction());
    addColleagues(other, QStringLiteral("pending "), 20);
    // A reader in the middle of a query.
    auto walk = reader.exec(QStringLiteral("SELECT * FROM aza"));
    QVERIFY(walk.next());

    QTemporaryDir out;
    const auto r = DatabaseBackup::run(db.folder(), out.path(), QStringLiteral("90/10/11"));
    QVERIFY2(r.ok, qPrintable(r.error));
    // The commit comes only after the backup, so the 20 pending rows were never committed while it
    // ran and must be absent: 50, not 70.
    QVERIFY(other.db().commit());

    Copy copy(r.targetFile);
    QCOMPARE(copy.integrity(), QStringLiteral("ok"));
    QCOMPARE(copy.count(QStringLiteral("hamkar")), 50);
    QCOMPARE(copy.conn->scalar(QStringLiteral("SELECT count(*) FROM hamkar WHERE h_namfam LIKE "
                                              "'committed %'")).toInt(), 50);
    QCOMPARE(copy.count(QStringLiteral("aza")), 17);
    // The users table is expected to hold the test database's single starting row.
    QCOMPARE(copy.count(QStringLiteral("users")), 1);
}

// Only the main file is carried elsewhere, so every committed row must already be inside it rather
// than in a separate log beside it.
void TestBackup::copyIsOneSelfContainedFile()
{
    TestDatabase db;
    clinic::Connection writer(db.file());
    addColleagues(writer, QStringLiteral("n"), 5);
    QTemporaryDir out;
    const auto r = DatabaseBackup::run(db.folder(), out.path(), QStringLiteral("90/10/11"));
    QVERIFY(r.ok);

    // Another place that receives only the one file (a memory stick) still has every row.
    QTemporaryDir elsewhere;
    const QString moved = elsewhere.filePath(QStringLiteral("kavosin.db"));
    QVERIFY(QFile::copy(r.targetFile, moved));
    Copy copy(moved);
    QCOMPARE(copy.integrity(), QStringLiteral("ok"));
    QCOMPARE(copy.count(QStringLiteral("hamkar")), 5);
}

// Generates a main with a QCoreApplication only, since the backup logic needs no windows.
QTEST_GUILESS_MAIN(TestBackup)
#include "test_backup.moc"
