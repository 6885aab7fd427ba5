/*
 * Opens the program's SQLite database through Qt's QSQLITE driver and decides where its file
 * lives. DataFolder picks the folder and also points the report control at the same file. Each
 * Connection registers its own named Qt connection and runs statements in one of two ways. exec,
 * tryExec and scalar go through QSqlQuery. keys and keyedTexts go straight to the engine handle to
 * read rows of integer keys and texts. Every failure is thrown as DbError, and only tryExec turns
 * it into false.
 */
#include "connection.h"

#include <QAtomicInt>
#include <QDir>
#include <QSqlDriver>
#include <QSqlError>
#include <QStandardPaths>
#include <sqlite3.h>

#include "platform/report_control.h"

namespace clinic {

using detail::engineCode;
using detail::queryError;

namespace {
QString g_dataFolder;

// A report's failed read of its table, in the words every window uses.
QString reportReadFailure(const QSqlError& e)
{
    // Wraps the Qt error's text and engine code in a DbError and passes it through failureText
    // with the "report" context.
    return failureText(DbError(e.text(), engineCode(e)), "report");
}
}  // namespace

// ---------------------------------------------------------------------------------------------
namespace DataFolder {
void set(const QString& folder)
{
    g_dataFolder = folder;
    // The report templates read their work tables from the same file.
    platform::ReportControl::setDatabaseLocator(&databaseFile);
    platform::ReportControl::setReadFailureWords(&reportReadFailure);
}

QString path()
{
    // Precedence: a folder given to set, then CLINIC_DATA_DIR, then the app data location. For
    // example, with no set and CLINIC_DATA_DIR=/data, the file becomes /data/kavosin.db.
    if (!g_dataFolder.isEmpty())
        return g_dataFolder;
    const QString env = qEnvironmentVariable("CLINIC_DATA_DIR");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString databaseFile() { return QDir(path()).filePath(QStringLiteral("kavosin.db")); }
}  // namespace DataFolder

// ---------------------------------------------------------------------------------------------
Connection::Connection(const QString& file) : m_file(file)
{
    static QAtomicInt counter;
    // A fresh name per object, because addDatabase with a name already in use replaces that
    // connection. With this, several windows can each hold a Connection at the same time.
    m_name = QStringLiteral("clinic-%1").arg(counter.fetchAndAddRelaxed(1));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(file);
    // Qt's SQLite option: a locked database is retried for up to 5000 ms before a statement fails.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_db.open())
        throw DbError(QStringLiteral("cannot open %1: %2").arg(file, m_db.lastError().text()),
                      engineCode(m_db.lastError()));
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
}

Connection::~Connection()
{
    m_db.close();
    // Releases this object's copy of the handle before removeDatabase, which Qt expects once no
    // QSqlDatabase still refers to the connection.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

Query Connection::exec(const QString& sql, const QVariantList& params)
{
    QSqlQuery q(m_db);
    // Forward-only: rows can be read once, in order, which is all that Query's next() walk needs.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw queryError(q, sql);
    // Values bind by position, in the order of the ? marks in sql.
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec())
        throw queryError(q, sql);
    return Query(std::move(q));
}

bool Connection::tryExec(const QString& sql, const QVariantList& params)
{
    try {
        exec(sql, params);
        return true;
    } catch (const DbError&) {
        // Only DbError becomes false; any other exception still propagates.
        return false;
    }
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params)
{
    Query q = exec(sql, params);
    // The first column of the first row, or a null QVariant when there is no row.
    return q.next() ? q.value(0) : QVariant();
}

namespace {
// Prepares `sql` on the engine's handle and binds `params` in order; throws DbError.
sqlite3_stmt* preparedWith(sqlite3* h, const QString& sql, const QVariantList& params)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(h, text.constData(), static_cast<int>(text.size()), &st, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("%1 [%2]").arg(QString::fromUtf8(sqlite3_errmsg(h)), sql));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& p = params[i];
        int rc = SQLITE_OK;
        // A null QVariant binds as SQL NULL whatever its type. Integer types and Bool bind as
        // 64-bit integers, so true is stored as 1.
        switch (p.isNull() ? QMetaType::UnknownType : p.typeId()) {
        case QMetaType::UnknownType:
            rc = sqlite3_bind_null(st, i + 1);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(st, i + 1, p.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(st, i + 1, p.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = p.toByteArray();
            // SQLITE_TRANSIENT makes the engine copy the bytes, since b and s go away at the end
            // of their case.
            rc = sqlite3_bind_blob(st, i + 1, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray s = p.toString().toUtf8();
            rc = sqlite3_bind_text(st, i + 1, s.constData(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
        }
        // The statement is finalized before the throw, so a failed bind does not leave it open.
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            throw DbError(QStringLiteral("cannot bind a value [%1]").arg(sql));
        }
    }
    return st;
}
}  // namespace

QVector<qint64> Connection::keys(const QString& sql, const QVariantList& params)
{
    // The Qt driver's handle holds a pointer to the sqlite3 connection, so this uses the same open
    // database and its settings.
    sqlite3* h = *static_cast<sqlite3**>(m_db.driver()->handle().data());
    sqlite3_stmt* st = preparedWith(h, sql, params);
    QVector<qint64> out;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        out.append(sqlite3_column_int64(st, 0));
    // Finalized before the result code is checked, so the statement is released on the error path
    // as well.
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw DbError(QStringLiteral("%1 [%2]").arg(QString::fromUtf8(sqlite3_errmsg(h)), sql));
    return out;
}

QVector<Connection::KeyedText> Connection::keyedTexts(const QString& sql, const QVariantList& params)
{
    sqlite3* h = *static_cast<sqlite3**>(m_db.driver()->handle().data());
    sqlite3_stmt* st = preparedWith(h, sql, params);
    QVector<KeyedText> out;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        KeyedText row;
        row.key = sqlite3_column_int64(st, 0);
        // Kept apart from text, so a NULL column and an empty string stay distinguishable.
        row.null = sqlite3_column_type(st, 1) == SQLITE_NULL;
        if (!row.null) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            // sqlite3_column_bytes is read after sqlite3_column_text, so it gives the UTF-8 length
            // of that text.
            row.text = QString::fromUtf8(text, sqlite3_column_bytes(st, 1));
        }
        out.append(std::move(row));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw DbError(QStringLiteral("%1 [%2]").arg(QString::fromUtf8(sqlite3_errmsg(h)), sql));
    return out;
}

}  // namespace clinic
