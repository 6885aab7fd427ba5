#include "database_file.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>
#include <filesystem>
#include <system_error>

#include "common/database.h"
#include "common/password.h"
#include "common/schema.h"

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

QString tr8(const char* s) { return QString::fromUtf8(s); }
QString native(const QString& file) { return QDir::toNativeSeparators(file); }

void say(QString* message, const QString& text)
{
    if (message)
        *message = text;
}

// What a read-only look at an existing file found.
struct Inspection {
    enum Kind { Database, NotDatabase, Unreadable } kind = Unreadable;
    int version = 0;
    int tables = 0;
    QString error;
};

Inspection inspect(const QString& file)
{
    Inspection result;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        result.error = f.errorString();
        return result;
    }
    const QByteArray header = f.read(100);
    f.close();
    static const QByteArray magic("SQLite format 3\0", 16);
    if (header.size() < 100 || !header.startsWith(magic)) {
        result.kind = Inspection::NotDatabase;
        return result;
    }

    // With no pending write-ahead log the file alone is the whole database: read it as
    // immutable, which takes no locks and makes no side files. Otherwise another instance
    // has it open and its side files exist already; an ordinary read-only look sees them.
    const QFileInfo wal(file + QStringLiteral("-wal"));
    const bool pendingLog = wal.exists() && wal.size() > 0;
    QByteArray uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded();
    uri += pendingLog ? "?mode=ro" : "?immutable=1";

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    auto fail = [&](int code) {
        result.kind = (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) ? Inspection::NotDatabase
                                                                       : Inspection::Unreadable;
        result.error = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    };
    auto readInt = [&](const char* sql, int* out) {
        sqlite3_stmt* st = nullptr;
        int r = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (r == SQLITE_OK) {
            r = sqlite3_step(st);
            if (r == SQLITE_ROW) {
                *out = sqlite3_column_int(st, 0);
                r = SQLITE_OK;
            }
        }
        sqlite3_finalize(st);
        return r;
    };
    if (rc == SQLITE_OK)
        rc = readInt("PRAGMA user_version", &result.version);
    if (rc == SQLITE_OK)
        rc = readInt("SELECT count(*) FROM sqlite_master WHERE type = 'table'", &result.tables);
    if (rc == SQLITE_OK)
        result.kind = Inspection::Database;
    else
        fail(rc);
    sqlite3_close(db);
    return result;
}

void removeFileAndSideFiles(const QString& file)
{
    for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"),
                                  QStringLiteral("-shm")})
        QFile::remove(file + suffix);
}

void writeFirstAccount(Connection& c, const AdminAccount& account)
{
    c.exec(QStringLiteral("INSERT INTO users (u_name, u_password) VALUES (?, ?)"),
           {account.user, hashPassword(account.password)});
}

// Builds the whole file under a temporary name beside `file` and renames it into place only
// when it is complete, so a half-made file never stands under the real name.
OpenResult createNew(const QString& file, QString* message, const AdminOptions& admin)
{
    const QFileInfo target(file);
    const QString folder = target.absolutePath();
    if (!QDir().mkpath(folder)) {
        say(message, tr8(kCannotCreate).arg(native(file), native(folder)));
        return OpenResult::CannotOpen;
    }
    QString temp;
    {
        QTemporaryFile tf(QDir(folder).filePath(target.fileName() + QStringLiteral(".XXXXXX.new")));
        tf.setAutoRemove(false);
        if (!tf.open()) {
            say(message, tr8(kCannotCreate).arg(native(file), tf.errorString()));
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
        say(message, tr8(kCannotCreate).arg(native(file), QString::fromUtf8(e.what())));
        return OpenResult::CannotOpen;
    }
    say(message, tr8(kCreated).arg(native(file)));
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
        say(message, tr8(kUpgradeFailed).arg(native(file), QString::fromUtf8(e.what())));
        return OpenResult::CannotOpen;
    }
    return OpenResult::Ok;
}

}  // namespace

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

OpenResult prepareDatabase(const QString& file, QString* message, const AdminOptions& admin)
{
    if (message)
        message->clear();
    const QFileInfo info(file);
    if (info.exists() && !info.isFile()) {
        say(message, tr8(kCannotOpen).arg(native(file), QStringLiteral("not a file")));
        return OpenResult::CannotOpen;
    }
    // A missing file, or an empty one (which holds nothing to lose), is made anew.
    if (!info.exists() || info.size() == 0)
        return createNew(file, message, admin);

    const Inspection found = inspect(file);
    switch (found.kind) {
    case Inspection::Unreadable:
        say(message, tr8(kCannotOpen).arg(native(file), found.error));
        return OpenResult::CannotOpen;
    case Inspection::NotDatabase:
        say(message, tr8(kNotOurs).arg(native(file)));
        return OpenResult::NotADatabase;
    case Inspection::Database:
        break;
    }
    if (found.version > SchemaVersion) {
        say(message, tr8(kNewer).arg(found.version).arg(SchemaVersion).arg(native(file)));
        return OpenResult::NewerVersion;
    }
    if (found.version == 0) {
        // Every file of ours carries its version; an empty SQLite file is made anew, any
        // other database belongs to some other program and is left alone.
        if (found.tables == 0)
            return createNew(file, message, admin);
        say(message, tr8(kNotOurs).arg(native(file)));
        return OpenResult::NotADatabase;
    }
    if (found.version < SchemaVersion)
        return upgrade(file, message);
    return OpenResult::Ok;
}

}  // namespace clinic
