#include "database_file.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>
#include <filesystem>
#include <system_error>

#include "common/data_folder_lock.h"
#include "common/database.h"
#include "common/password.h"
#include "common/schema.h"
#include "common/text_services.h"

namespace clinic {

namespace {

// Texts shown by main() when the file cannot be used.
const char kCreated[] = "فايل اطلاعات جديد ساخته شد:\n%1";
const char kNewer[] =
    "فايل اطلاعات با نسخه جديدتري از برنامه ساخته شده است (نسخه فايل %1، نسخه برنامه %2) و "
    "اين برنامه آن را باز نمي کند تا اطلاعات آن آسيب نبيند. لطفا نسخه جديد برنامه را نصب کنيد.\n%3";
const char kNotOurs[] =
    "فايل %1 فايل اطلاعات اين برنامه نيست و باز نشد. به فايل دست زده نشد.";
const char kCannotOpen[] = "فايل اطلاعات %1 باز نشد:\n%2";
const char kCannotCreate[] = "فايل اطلاعات %1 ساخته نشد:\n%2";
const char kUpgradeFailed[] =
    "ارتقاي فايل اطلاعات %1 انجام نشد و فايل بدون تغيير ماند:\n%2";
const char kDamaged[] =
    "فايل اطلاعات %1 آسيب ديده است و تا آخر خوانده نمي شود. برنامه آن را باز نمي کند و به آن "
    "دست نزد.\nلطفا آخرين نسخه پشتيبان را به جاي آن بگذاريد.";
const char kIncomplete[] =
    "فايل اطلاعات %1 کامل نيست و برنامه آن را باز نمي کند.%2\n"
    "لطفا آخرين نسخه پشتيبان را به جاي آن بگذاريد.";
const char kMissingTables[] = " اين جدول ها در آن نيست:\n%1";
const char kMissingFields[] = "\nجدول %1 اين فيلدها را ندارد: %2";
const char kFolderReadOnly[] =
    "برنامه بايد در پوشه اطلاعات بنويسد، اما اجازه نوشتن در آن را ندارد:\n%1\n"
    "اجازه نوشتن در اين پوشه را بدهيد يا پوشه ديگري را با گزينه --data نام ببريد.";
const char kFolderFull[] = "برنامه بايد در پوشه اطلاعات بنويسد:\n%1\n%2";
const char kFileReadOnly[] =
    "برنامه بايد در فايل اطلاعات بنويسد، اما فايل فقط خواندني است:\n%1\n"
    "اجازه نوشتن در اين فايل را بدهيد.";
const char kSetAside[] =
    "اين فايل ها کنار فايل اطلاعات مانده بود و به آن تعلق نداشت؛ با نام تازه کنار گذاشته شد و "
    "به فايل اطلاعات دست زده نشد:\n%1";
const char kCannotSetAside[] =
    "فايل %1 کنار فايل اطلاعات مانده است و به آن تعلق ندارد، اما کنار گذاشته نشد. برنامه فايل "
    "اطلاعات را باز نمي کند تا آسيب نبيند.";

QString tr8(const char* s) { return QString::fromUtf8(s); }
// A folder or file a text names: a value held left to right whole, as written (a Persian name
// with a blank in it too).
QString named(const QString& file) { return leftToRightValue(QDir::toNativeSeparators(file)); }

// The tables missing from the file, then each table that lacks fields with those fields.
// `missing` holds "table" or "table.field".
QString incompleteText(const QString& file, const QStringList& missing)
{
    QStringList tables;
    QStringList order;  // tables lacking fields, as listed
    QHash<QString, QStringList> fields;
    for (const QString& m : missing) {
        const qsizetype dot = m.indexOf(QLatin1Char('.'));
        if (dot < 0) {
            tables << m;
            continue;
        }
        const QString table = m.left(dot);
        if (!fields.contains(table))
            order << table;
        fields[table] << m.mid(dot + 1);
    }
    const QString sep = QStringLiteral("، ");
    QString what;
    if (!tables.isEmpty())
        what += tr8(kMissingTables).arg(tables.join(sep));
    for (const QString& table : order)
        what += tr8(kMissingFields).arg(table, fields.value(table).join(sep));
    return tr8(kIncomplete).arg(named(file), what);
}

void say(QString* message, const QString& text)
{
    if (message)
        *message = text;
}

const QStringList& sideSuffixes()
{
    static const QStringList suffixes{QStringLiteral("-wal"), QStringLiteral("-shm"),
                                      QStringLiteral("-journal")};
    return suffixes;
}

quint32 bigEndian(const QByteArray& bytes, int at, int size)
{
    quint32 v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | quint8(bytes.at(at + i));
    return v;
}

// The first 100 bytes of the file, as SQLite lays them out.
struct Header {
    bool sqlite = false;     // the magic text is there
    bool zeroed = false;     // the first page is wiped but later pages look like SQLite's
    int pageSize = 0;
    int writeVersion = 0;    // 1 rollback journal, 2 write-ahead log
    quint32 freePages = 0;   // pages on the free list
};

Header readHeader(const QString& file, qint64 size)
{
    Header h;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return h;
    const QByteArray bytes = f.read(100);
    static const QByteArray magic("SQLite format 3\0", 16);
    if (bytes.size() == 100 && bytes.startsWith(magic)) {
        h.sqlite = true;
        const quint32 page = bigEndian(bytes, 16, 2);
        h.pageSize = page == 1 ? 65536 : int(page);
        h.writeVersion = quint8(bytes.at(18));
        h.freePages = bigEndian(bytes, 36, 4);
        return h;
    }
    // A wiped first page: all zeros, and the next page begins as a b-tree page does.
    if (bytes.size() == 100 && bytes.count('\0') == 100) {
        for (int page = 512; page <= 65536; page *= 2) {
            if (size % page != 0 || size < 2 * qint64(page) || !f.seek(page))
                continue;
            const QByteArray first = f.read(1);
            if (first.size() == 1 && QByteArray("\x02\x05\x0a\x0d", 4).contains(first.at(0))) {
                h.zeroed = true;
                break;
            }
        }
    }
    return h;
}

// The last page of a file with no free pages belongs to a table or index and is never all
// zeros; a wiped one is the damage a cut-off write leaves at the end.
bool lastPageWiped(const QString& file, qint64 size, const Header& h)
{
    if (h.freePages != 0 || h.pageSize <= 0 || size < h.pageSize || size % h.pageSize != 0)
        return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(size - h.pageSize))
        return false;
    const QByteArray page = f.read(h.pageSize);
    return page.size() == h.pageSize && page.count('\0') == h.pageSize;
}

// Page size written in a write-ahead log's header (0 when unreadable).
int walPageSize(const QString& wal)
{
    QFile f(wal);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = f.read(32);
    return bytes.size() == 32 ? int(bigEndian(bytes, 8, 4)) : 0;
}

// Renames the named side files of `file` aside with the date and time. False (and `failed`)
// when one of them stays.
bool setSideFilesAside(const QString& file, const QStringList& suffixes, QStringList* moved,
                       QString* failed)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (const QString& suffix : suffixes) {
        const QString side = file + suffix;
        if (!QFileInfo::exists(side))
            continue;
        QString aside = side + QStringLiteral(".stale-") + stamp;
        for (int n = 2; QFileInfo::exists(aside); ++n)
            aside = side + QStringLiteral(".stale-%1-%2").arg(stamp).arg(n);
        if (!QFile::rename(side, aside)) {
            qWarning("cannot set %s aside", qPrintable(side));
            *failed = side;
            return false;
        }
        qWarning("set aside %s as %s: it belongs to no database file", qPrintable(side),
                 qPrintable(aside));
        if (moved)
            moved->append(aside);
    }
    return true;
}

// Temporary files of a first start that was killed while it built the file.
void removeLeftovers(const QString& file)
{
    const QFileInfo info(file);
    QDir folder = info.absoluteDir();
    const QString base = info.fileName() + QStringLiteral(".??????.new");
    for (const QString& name :
         folder.entryList({base, base + QStringLiteral("-*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (QFile::remove(folder.filePath(name)))
            qInfo("removed %s, left by a start that did not finish", qPrintable(folder.filePath(name)));
    }
}

// What a read-only look at an existing file found.
struct Inspection {
    enum Kind { Database, NotDatabase, Damaged, Unreadable } kind = Unreadable;
    int version = 0;
    int tables = 0;
    QStringList missing;  // tables (or table.column) of the file's version that are not there
    QString error;
    int code = 0;         // the engine's primary result code of the failed read
};

// The tables a file of `version` holds: those of version 1 and those the steps below it add.
QList<TableDef> tablesOfVersion(int version)
{
    QList<TableDef> all = fileTables();
    for (const UpgradeStep& s : upgradeSteps())
        if (s.from < version)
            all.append(s.tables);
    return all;
}

Inspection inspect(const QString& file, qint64 size, const Header& header)
{
    Inspection result;
    // With no pending write-ahead log the file alone is the whole database: read it as
    // immutable, which takes no locks and makes no side files. Otherwise (a program that
    // stopped without closing, or another connection open) an ordinary read-only look sees it.
    const QFileInfo wal(file + QStringLiteral("-wal"));
    const bool pendingLog = wal.exists() && wal.size() > 0;
    QByteArray uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded();
    uri += pendingLog ? "?mode=ro" : "?immutable=1";

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    auto fail = [&](int code) {
        switch (code & 0xff) {
        case SQLITE_NOTADB:
            result.kind = Inspection::NotDatabase;
            break;
        case SQLITE_CORRUPT:
            result.kind = Inspection::Damaged;
            break;
        default:
            result.kind = Inspection::Unreadable;
        }
        result.error = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
        result.code = code & 0xff;
    };
    auto readInt = [&](const QByteArray& sql, qint64* out) {
        sqlite3_stmt* st = nullptr;
        int r = sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        if (r == SQLITE_OK) {
            r = sqlite3_step(st);
            if (r == SQLITE_ROW) {
                if (out)
                    *out = sqlite3_column_int64(st, 0);
                r = SQLITE_OK;
            } else if (r == SQLITE_DONE) {
                r = SQLITE_OK;
            }
        }
        sqlite3_finalize(st);
        return r;
    };
    qint64 version = 0, tables = 0, pages = 0;
    if (rc == SQLITE_OK)
        rc = readInt("PRAGMA user_version", &version);
    if (rc == SQLITE_OK)
        rc = readInt("SELECT count(*) FROM sqlite_master WHERE type = 'table'", &tables);
    if (rc == SQLITE_OK)
        rc = readInt("PRAGMA page_count", &pages);
    if (rc != SQLITE_OK) {
        fail(rc);
        sqlite3_close(db);
        return result;
    }
    result.version = int(version);
    result.tables = int(tables);
    result.kind = Inspection::Database;

    // Cut short: the file must hold every page its header counts. (With a pending log the
    // later pages may still be in the log; the reads below find the ones that are missing.)
    if (size % header.pageSize != 0 || (!pendingLog && pages * header.pageSize > size)) {
        result.kind = Inspection::Damaged;
        result.error = QStringLiteral("%1 bytes, %2 pages of %3 bytes").arg(size).arg(pages).arg(header.pageSize);
        sqlite3_close(db);
        return result;
    }
    if (version < 1 || version > SchemaVersion) {
        sqlite3_close(db);
        return result;  // not ours, or newer: the caller decides without reading further
    }

    // Every table of the file's version and its columns; the first and the last row of each,
    // which walks its root and both edges: a cut or wiped page there shows at once.
    for (const TableDef& t : tablesOfVersion(int(version))) {
        QStringList present;
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?)", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            const QByteArray name = t.name.toUtf8();
            sqlite3_bind_text(st, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                present << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_OK)
            break;
        if (present.isEmpty()) {
            result.missing << t.name;
            continue;
        }
        for (const QString& column : t.columnNames())
            if (!present.contains(column, Qt::CaseInsensitive))
                result.missing << t.name + QLatin1Char('.') + column;
        // Table names come from our own list, never from the file or the user.
        const QByteArray quoted = '"' + t.name.toUtf8() + '"';
        rc = readInt("SELECT rowid FROM " + quoted + " ORDER BY rowid LIMIT 1", nullptr);
        if (rc == SQLITE_OK)
            rc = readInt("SELECT rowid FROM " + quoted + " ORDER BY rowid DESC LIMIT 1", nullptr);
        if (rc != SQLITE_OK)
            break;
    }
    if (rc != SQLITE_OK) {
        fail(rc);
        // Anything SQLite cannot read past the header here is damage, not another program.
        if (result.kind == Inspection::NotDatabase || (rc & 0xff) == SQLITE_IOERR)
            result.kind = Inspection::Damaged;
    }
    sqlite3_close(db);
    return result;
}

void removeFileAndSideFiles(const QString& file)
{
    QFile::remove(file);
    for (const QString& suffix : sideSuffixes())
        QFile::remove(file + suffix);
}

void writeFirstAccount(Connection& c, const AdminAccount& account)
{
    c.exec(QStringLiteral("INSERT INTO users (u_name, u_password) VALUES (?, ?)"),
           {account.user, hashPassword(account.password)});
}

// Builds the whole file under a temporary name beside `file` and renames it into place only
// when it is complete, so a half-made file never stands under the real name. Side files of
// whatever stood there before are renamed aside first: SQLite would merge them into the new
// file.
OpenResult createNew(const QString& file, QString* message, const AdminOptions& admin,
                     QStringList* setAside)
{
    const QFileInfo target(file);
    const QString folder = target.absolutePath();
    if (!QDir().mkpath(folder)) {
        qWarning("start: the folder %s was not made", qPrintable(folder));
        say(message, tr8(kCannotCreate)
                         .arg(named(file), fileFailureCause(std::make_error_code(std::errc::no_such_file_or_directory))));
        return OpenResult::CannotOpen;
    }
    if (!folderIsWritable(folder)) {
        say(message, tr8(kFolderReadOnly).arg(named(folder)));
        return OpenResult::ReadOnly;
    }
    QString failed;
    if (!setSideFilesAside(file, sideSuffixes(), setAside, &failed)) {
        say(message, tr8(kCannotSetAside).arg(named(failed)));
        return OpenResult::CannotOpen;
    }
    QString temp;
    {
        QTemporaryFile tf(QDir(folder).filePath(target.fileName() + QStringLiteral(".XXXXXX.new")));
        tf.setAutoRemove(false);
        if (!tf.open()) {
            say(message,
                tr8(kCannotCreate).arg(named(file), startFailureText(DbError(tf.errorString()), "start: new file")));
            return OpenResult::CannotOpen;
        }
        temp = tf.fileName();
    }
    try {
        {
            Connection c(temp);
            // A single self-contained file to rename: no write-ahead log beside it.
            c.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
            Transaction t(c);
            createSchema(c);
            writeStandardRows(c);
            writeFirstAccount(c, adminAccount(admin));
            setSchemaVersion(c, 1);
            // Later tables come only from the upgrade steps, for a new file as for an old one.
            runUpgradeSteps(c, 1, SchemaVersion);
            t.commit();
        }
        std::error_code ec;
        std::filesystem::rename(QFile::encodeName(temp).toStdString(),
                                QFile::encodeName(target.absoluteFilePath()).toStdString(), ec);
        if (ec)
            throw DbError(QString::fromLocal8Bit(ec.message().c_str()));
    } catch (const std::exception& e) {
        removeFileAndSideFiles(temp);
        say(message, tr8(kCannotCreate).arg(named(file), startFailureText(e, "start: new file")));
        return OpenResult::CannotOpen;
    }
    say(message, tr8(kCreated).arg(named(file)));
    return OpenResult::Created;
}

OpenResult upgrade(const QString& file, QString* message)
{
    try {
        Connection c(file);
        Transaction t(c);
        runUpgradeSteps(c, schemaVersion(c), SchemaVersion);
        t.commit();
    } catch (const std::exception& e) {
        // The engine's words and the statement go to the log; the user reads the cause and what to do.
        say(message, tr8(kUpgradeFailed).arg(named(file), startFailureText(e, "start: upgrade")));
        return OpenResult::CannotOpen;
    }
    return OpenResult::Ok;
}

}  // namespace

QString folderReadOnlyMessage(const QString& folder) { return tr8(kFolderReadOnly).arg(named(folder)); }
QString folderFullMessage(const QString& folder) { return tr8(kFolderFull).arg(named(folder), diskFullStartText()); }

QString setAsideNotice(const QStringList& setAside)
{
    if (setAside.isEmpty())
        return {};
    QStringList names;
    for (const QString& f : setAside)
        names << named(f);
    return tr8(kSetAside).arg(names.join(QLatin1Char('\n')));
}

AdminAccount adminAccount(const AdminOptions& options)
{
    AdminAccount account{QStringLiteral("admin"), QStringLiteral("admin")};
    const QString envUser = qEnvironmentVariable("CLINIC_ADMIN_USER");
    const QString envPassword = qEnvironmentVariable("CLINIC_ADMIN_PASSWORD");
    if (!envUser.isEmpty())
        account.user = envUser;
    if (!envPassword.isEmpty())
        account.password = envPassword;
    if (!options.user.isEmpty())
        account.user = options.user;
    if (!options.password.isEmpty())
        account.password = options.password;
    return account;
}

OpenResult prepareDatabase(const QString& file, QString* message, const AdminOptions& admin,
                           QStringList* setAside)
{
    if (message)
        message->clear();
    const QFileInfo info(file);
    if (info.exists() && !info.isFile()) {
        say(message,
            tr8(kCannotOpen).arg(named(file), fileFailureCause(std::make_error_code(std::errc::is_a_directory))));
        return OpenResult::CannotOpen;
    }
    const QString folder = info.absolutePath();
    if (QFileInfo(folder).isDir()) {
        if (!folderIsWritable(folder)) {
            say(message, tr8(kFolderReadOnly).arg(named(folder)));
            return OpenResult::ReadOnly;
        }
        removeLeftovers(file);
    }
    // A missing file, or an empty one (which holds nothing to lose), is made anew.
    if (!info.exists() || info.size() == 0)
        return createNew(file, message, admin, setAside);

    {
        QFile probe(file);
        if (!probe.open(QIODevice::ReadWrite)) {
            say(message, tr8(kFileReadOnly).arg(named(file)));
            return OpenResult::ReadOnly;
        }
    }
    const Header header = readHeader(file, info.size());
    if (header.zeroed) {
        qWarning("%s is damaged: its first page is wiped", qPrintable(file));
        say(message, tr8(kDamaged).arg(named(file)));
        return OpenResult::Damaged;
    }
    if (!header.sqlite) {
        say(message, tr8(kNotOurs).arg(named(file)));
        return OpenResult::NotADatabase;
    }
    // Side files that cannot belong to this file: a write-ahead log beside a file in
    // rollback-journal form (our backups are in that form, so a restored copy is one), a log
    // of another page size, a rollback journal beside a file in write-ahead form.
    QStringList stale;
    const QString log = file + QStringLiteral("-wal");
    if (QFileInfo::exists(log) &&
        (header.writeVersion == 1 ||
         (QFileInfo(log).size() >= 32 && walPageSize(log) != header.pageSize)))
        stale << QStringLiteral("-wal") << QStringLiteral("-shm");
    if (header.writeVersion == 2 && QFileInfo::exists(file + QStringLiteral("-journal")))
        stale << QStringLiteral("-journal");
    QString failed;
    if (!setSideFilesAside(file, stale, setAside, &failed)) {
        say(message, tr8(kCannotSetAside).arg(named(failed)));
        return OpenResult::CannotOpen;
    }

    const QFileInfo wal(file + QStringLiteral("-wal"));
    if (!(wal.exists() && wal.size() > 0) && lastPageWiped(file, info.size(), header)) {
        qWarning("%s is damaged: its last page is wiped", qPrintable(file));
        say(message, tr8(kDamaged).arg(named(file)));
        return OpenResult::Damaged;
    }
    const Inspection found = inspect(file, info.size(), header);
    switch (found.kind) {
    case Inspection::Unreadable:
        say(message,
            tr8(kCannotOpen).arg(named(file), startFailureText(DbError(found.error, found.code), "start: read")));
        return OpenResult::CannotOpen;
    case Inspection::NotDatabase:
        say(message, tr8(kNotOurs).arg(named(file)));
        return OpenResult::NotADatabase;
    case Inspection::Damaged:
        qWarning("%s is damaged: %s", qPrintable(file), qPrintable(found.error));
        say(message, tr8(kDamaged).arg(named(file)));
        return OpenResult::Damaged;
    case Inspection::Database:
        break;
    }
    if (found.version > SchemaVersion) {
        say(message, tr8(kNewer).arg(found.version).arg(SchemaVersion).arg(named(file)));
        return OpenResult::NewerVersion;
    }
    if (found.version == 0) {
        // Every file of ours carries its version; an empty SQLite file is made anew, any
        // other database belongs to some other program and is left alone.
        if (found.tables == 0)
            return createNew(file, message, admin, setAside);
        say(message, tr8(kNotOurs).arg(named(file)));
        return OpenResult::NotADatabase;
    }
    if (!found.missing.isEmpty()) {
        say(message, incompleteText(file, found.missing));
        return OpenResult::Incomplete;
    }
    if (found.version < SchemaVersion)
        return upgrade(file, message);
    return OpenResult::Ok;
}

}  // namespace clinic
