#include "backup.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace clinic {

namespace {

// How long a step may wait for a writer that holds the file (rollback-journal files only;
// in WAL mode readers never wait).
constexpr int BusyRetries = 200;
constexpr int BusySleepMs = 50;

QString sqliteError(sqlite3* db, const char* step)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(step),
                                        db ? QString::fromUtf8(sqlite3_errmsg(db))
                                           : QStringLiteral("out of memory"));
}

// Owns an sqlite3 handle.
struct Handle {
    sqlite3* db = nullptr;
    ~Handle() { close(); }
    int close()
    {
        const int rc = db ? sqlite3_close(db) : SQLITE_OK;
        if (rc == SQLITE_OK)
            db = nullptr;
        return rc;
    }
};

bool openHandle(Handle& h, const QString& file, int flags, QString* error)
{
    const QByteArray name = file.toUtf8();  // SQLite takes UTF-8 names on every platform
    if (sqlite3_open_v2(name.constData(), &h.db, flags, nullptr) != SQLITE_OK) {
        *error = sqliteError(h.db, "open");
        return false;
    }
    sqlite3_extended_result_codes(h.db, 1);
    return true;
}

// Runs one statement and gives the first column of its first row.
bool scalar(sqlite3* db, const char* sql, QString* value, QString* error)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        *error = sqliteError(db, sql);
        return false;
    }
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        *value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        rc = SQLITE_DONE;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        *error = sqliteError(db, sql);
        return false;
    }
    return true;
}

void removeSidecars(const QString& file)
{
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(file + QLatin1String(suffix));
}

std::filesystem::path fsPath(const QString& file)
{
    return std::filesystem::path(QDir::toNativeSeparators(file).toStdU16String());
}

// The snapshot into an open destination: one backup step over every page, so the whole
// copy is read in one read transaction of the source.
bool snapshot(sqlite3* src, sqlite3* dst, QString* error)
{
    sqlite3_backup* backup = sqlite3_backup_init(dst, "main", src, "main");
    if (!backup) {
        *error = sqliteError(dst, "backup init");
        return false;
    }
    int rc = SQLITE_OK;
    for (int tries = 0;; ++tries) {
        rc = sqlite3_backup_step(backup, -1);
        const int primary = rc & 0xff;
        if ((primary == SQLITE_BUSY || primary == SQLITE_LOCKED) && tries < BusyRetries) {
            sqlite3_sleep(BusySleepMs);
            continue;
        }
        break;
    }
    const int finish = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE || finish != SQLITE_OK) {
        *error = QStringLiteral("backup step: %1").arg(QString::fromUtf8(
            sqlite3_errstr(rc != SQLITE_DONE ? rc : finish)));
        return false;
    }
    return true;
}

// A copy killed half-way leaves "<name>.XXXXXX.partial" (and its journal) behind.
void removeLeftovers(const QString& folder, const QString& name)
{
    const QStringList found = QDir(folder).entryList(
        {name + QStringLiteral(".??????.partial"), name + QStringLiteral(".??????.partial-*")},
        QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& leftover : found)
        if (!QFile::remove(QDir(folder).filePath(leftover)))
            qWarning("backup: cannot remove the leftover %s", qPrintable(QDir(folder).filePath(leftover)));
}

}  // namespace

QString DatabaseBackup::fileName() { return QStringLiteral("kavosin.db"); }

QString DatabaseBackup::datedFolder(const QString& target, const QString& persianDate)
{
    const QString d = persianDate;
    const QString dated = d.mid(0, 2) + d.mid(3, 2) + d.mid(6, 2);
    QString folder = QDir::fromNativeSeparators(target.trimmed());
    if (folder.isEmpty())
        return dated;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + dated;
}

QString DatabaseBackup::targetFile(const QString& target, const QString& persianDate)
{
    return datedFolder(target, persianDate) + QLatin1Char('/') + fileName();
}

QString DatabaseBackup::sourceFile(const QString& sourceFolder)
{
    return QDir::fromNativeSeparators(sourceFolder.trimmed()) + QLatin1Char('/') + fileName();
}

BackupResult DatabaseBackup::run(const QString& sourceFolder, const QString& target,
                                 const QString& persianDate)
{
    const QString chosen = target.trimmed();
    if (!chosen.isEmpty() && !QFileInfo(QDir::fromNativeSeparators(chosen)).isDir()) {
        // An unplugged stick: make nothing where its folder would be.
        BackupResult r;
        r.targetFile = QFileInfo(targetFile(target, persianDate)).absoluteFilePath();
        r.error = QStringLiteral("the chosen folder %1 is not there").arg(chosen);
        return r;
    }
    // One level only; an existing folder is not an error here.
    QDir().mkdir(datedFolder(target, persianDate));
    return copyDatabase(sourceFile(sourceFolder), targetFile(target, persianDate));
}

BackupResult DatabaseBackup::copyDatabase(const QString& source, const QString& target)
{
    BackupResult r;
    const QFileInfo targetInfo(target);
    r.targetFile = targetInfo.absoluteFilePath();

    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isFile()) {
        r.error = QStringLiteral("no database file at %1").arg(source);
        return r;
    }
    const QString targetFolder = targetInfo.absolutePath();
    if (!QFileInfo(targetFolder).isDir()) {
        r.error = QStringLiteral("target folder %1 does not exist").arg(targetFolder);
        return r;
    }
    // Renaming a copy over the live file would cut it away from every open connection.
    const QString canonicalTarget =
        QDir(targetFolder).canonicalPath() + QLatin1Char('/') + targetInfo.fileName();
    if (canonicalTarget == sourceInfo.canonicalFilePath()) {
        r.error = QStringLiteral("the target is the database itself");
        return r;
    }
    removeLeftovers(targetFolder, targetInfo.fileName());

    QTemporaryFile partial(targetFolder + QLatin1Char('/') + targetInfo.fileName() +
                           QStringLiteral(".XXXXXX.partial"));
    errno = 0;
    if (!partial.open()) {
        r.cause = std::error_code(errno, std::generic_category());
        r.error = QStringLiteral("cannot write in %1: %2").arg(targetFolder, partial.errorString());
        return r;
    }
    const QString partialName = partial.fileName();
    partial.close();  // empty file: SQLite takes it as a new database

    bool done = false;
    {
        Handle src;
        Handle dst;
        QString value;
        done = openHandle(src, source, SQLITE_OPEN_READONLY, &r.error) &&
               openHandle(dst, partialName, SQLITE_OPEN_READWRITE, &r.error) &&
               snapshot(src.db, dst.db, &r.error) &&
               // One self-contained file, whatever the live file's journal mode.
               scalar(dst.db, "PRAGMA journal_mode=DELETE", &value, &r.error) &&
               scalar(dst.db, "PRAGMA quick_check", &value, &r.error);
        if (done && value != QLatin1String("ok")) {
            r.error = QStringLiteral("the copy does not check: %1").arg(value);
            done = false;
        }
        // The copy's disk full: the engine tells it on the copy's connection.
        if (!done && dst.db && (sqlite3_errcode(dst.db) & 0xff) == SQLITE_FULL)
            r.cause = std::make_error_code(std::errc::no_space_on_device);
        if (dst.close() != SQLITE_OK && done) {
            r.error = sqliteError(dst.db, "close");
            done = false;
        }
    }
    removeSidecars(partialName);
    if (!done)
        return r;  // the temporary file goes with `partial`; the earlier copy stays

    // Sidecar files left by an earlier copy that was opened must not be applied to this one.
    removeSidecars(r.targetFile);
    std::error_code ec;
    std::filesystem::rename(fsPath(partialName), fsPath(r.targetFile), ec);
    if (ec) {
        r.cause = ec;
        r.error = QStringLiteral("rename: %1").arg(QString::fromStdString(ec.message()));
        return r;
    }
    partial.setAutoRemove(false);
    r.ok = true;
    return r;
}

}  // namespace clinic
