#include "database.h"

#include <QAtomicInt>
#include <QDir>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QStandardPaths>
#include <algorithm>
#include <cstdlib>

#include <sqlite3.h>

#include "text_services.h"
#include "platform/report_control.h"

namespace clinic {

namespace {
QString g_dataFolder;

QString errorText(const QSqlQuery& q, const QString& sql)
{
    return QStringLiteral("%1 [%2]").arg(q.lastError().text(), sql);
}

// SQLite's primary result code of a failed step (the driver gives it as text).
int engineCode(const QSqlError& e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : 0;
}

DbError queryError(const QSqlQuery& q, const QString& sql)
{
    return DbError(errorText(q, sql), engineCode(q.lastError()));
}

// Rows are fetched this many at a time when a recordset is walked.
constexpr int PageSize = 200;
}  // namespace

// ---------------------------------------------------------------------------------------------
QString failureText(const std::exception& e, const char* procedure)
{
    qWarning("%s: %s", procedure ? procedure : "database", e.what());
    const auto* db = dynamic_cast<const DbError*>(&e);
    switch (db ? db->code() : 0) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("اطلاعات ذخيره نشد: برنامه اجازه نوشتن در فايل اطلاعات را ندارد.");
    case SQLITE_FULL:
        return QStringLiteral("اطلاعات ذخيره نشد: جاي خالي ديسک تمام شده است.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("فايل اطلاعات در دست کار ديگري است؛ چند لحظه بعد دوباره امتحان کنيد.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("فايل اطلاعات آسيب ديده است؛ لطفا آخرين نسخه پشتيبان را به جاي آن بگذاريد.");
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        return QStringLiteral("فايل اطلاعات خوانده يا نوشته نشد؛ ديسک يا پوشه اطلاعات را بررسي کنيد.");
    default:
        return QStringLiteral("کار با فايل اطلاعات انجام نشد.");
    }
}

// ---------------------------------------------------------------------------------------------
namespace DataFolder {
void set(const QString& folder)
{
    g_dataFolder = folder;
    // The report templates read their work tables from the same file.
    platform::ReportControl::setDatabaseLocator(&databaseFile);
}

QString path()
{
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
    m_name = QStringLiteral("clinic-%1").arg(counter.fetchAndAddRelaxed(1));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(file);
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
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

QSqlQuery Connection::exec(const QString& sql, const QVariantList& params)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw queryError(q, sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec())
        throw queryError(q, sql);
    return q;
}

bool Connection::tryExec(const QString& sql, const QVariantList& params)
{
    try {
        exec(sql, params);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params)
{
    QSqlQuery q = exec(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

// ---------------------------------------------------------------------------------------------
Criteria Criteria::text(const QString& field, const QString& value)
{
    // Both sides fold the yeh and kaf forms: the field in SQL (the expression the text-key
    // indexes are built on), the value here.
    return {foldSql(QStringLiteral("trim(%1)").arg(field)) + QStringLiteral(" = trim(?) COLLATE NOCASE"),
            {clinic::foldLetters(value)}};
}

Criteria Criteria::number(const QString& field, const QString& typed)
{
    return number(field, LeadingNumber(asciiDigits(typed.trimmed())));
}

Criteria Criteria::number(const QString& field, double value)
{
    // Whole numbers are bound as integers so they also match text columns holding "10".
    const bool whole = value == static_cast<double>(static_cast<qint64>(value));
    return {QStringLiteral("%1 = ?").arg(field),
            {whole ? QVariant(static_cast<qint64>(value)) : QVariant(value)}};
}

Criteria Criteria::equals(const QString& field, const QVariant& value)
{
    return {QStringLiteral("%1 = ?").arg(field), {value}};
}

Criteria Criteria::raw(const QString& sql, const QVariantList& params) { return {sql, params}; }

Criteria Criteria::operator&&(const Criteria& other) const
{
    if (isEmpty())
        return other;
    if (other.isEmpty())
        return *this;
    return {QStringLiteral("(%1) AND (%2)").arg(sql, other.sql), params + other.params};
}

// ---------------------------------------------------------------------------------------------
Recordset::Recordset(Connection& connection, const QString& table, const Criteria& where,
                     const QString& orderBy)
    : m_conn(connection), m_table(table), m_where(where), m_order(orderBy)
{
    m_columns = m_conn.db().record(m_table);
    if (m_columns.isEmpty())
        throw DbError(QStringLiteral("no such table: %1").arg(m_table));
    load();
}

QString Recordset::whereSql(const Criteria& extra) const
{
    const Criteria all = m_where && extra;
    return all.isEmpty() ? QString() : QStringLiteral(" WHERE ") + all.sql;
}

QVariantList Recordset::whereParams(const Criteria& extra) const { return (m_where && extra).params; }

void Recordset::load()
{
    QString sql = QStringLiteral("SELECT rowid FROM %1%2").arg(m_table, whereSql({}));
    // Without an order of its own the set comes in table order; SQLite alone might walk an
    // index instead.
    sql += QStringLiteral(" ORDER BY ") + (m_order.isEmpty() ? QStringLiteral("rowid") : m_order);
    QSqlQuery q = m_conn.exec(sql, whereParams({}));
    m_keys.clear();
    m_index.clear();
    while (q.next())
        m_keys.append(q.value(0).toLongLong());
    m_index.reserve(m_keys.size());
    for (int i = 0; i < m_keys.size(); ++i)
        m_index.insert(m_keys[i], i);
    m_cache.clear();
    m_lastRead = -2;
    m_editMode = None;
    m_pos = m_keys.isEmpty() ? -1 : 0;
}

void Recordset::requery() { load(); }

// Jumps forget the rows read before, so a row reached by a jump is read fresh.
void Recordset::moveFirst()
{
    m_cache.clear();
    m_pos = m_keys.isEmpty() ? -1 : 0;
}

void Recordset::moveLast()
{
    m_cache.clear();
    m_pos = m_keys.isEmpty() ? -1 : m_keys.size() - 1;
}

void Recordset::moveNext()
{
    if (m_pos < m_keys.size())
        ++m_pos;
}

void Recordset::movePrevious()
{
    if (m_pos >= 0)
        --m_pos;
}

bool Recordset::moveToKey(qint64 key)
{
    const auto it = m_index.constFind(key);
    if (it == m_index.constEnd())
        return false;
    m_cache.clear();
    m_pos = it.value();
    return true;
}

QSqlQuery& Recordset::statement(const QString& sql) const
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        QSqlQuery q(const_cast<Connection&>(m_conn).db());
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw queryError(q, sql);
        it = m_statements.insert(sql, q);
    }
    return it.value();
}

namespace {
void runPrepared(QSqlQuery& q, const QVariantList& params)
{
    q.finish();
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    if (!q.exec())
        throw queryError(q, q.lastQuery());
}
}  // namespace

// Reads rows selected as "rowid AS rowid__, *" into the cache.
void Recordset::cacheRows(QSqlQuery& q) const
{
    while (q.next()) {
        QSqlRecord r = q.record();
        const qint64 k = r.value(0).toLongLong();
        r.remove(0);
        m_cache.insert(k, r);
    }
    q.finish();
}

int Recordset::firstMatchAfter(const Criteria& criteria, int after, bool last)
{
    // The matching rows come with their values, so reading the found row costs nothing more.
    QSqlQuery& q = statement(
        QStringLiteral("SELECT rowid AS rowid__, * FROM %1%2").arg(m_table, whereSql(criteria)));
    runPrepared(q, whereParams(criteria));
    int best = -1;
    QSqlRecord bestRow;
    while (q.next()) {
        const auto it = m_index.constFind(q.value(0).toLongLong());
        if (it == m_index.constEnd() || it.value() <= after)
            continue;
        if (best < 0 || (last ? it.value() > best : it.value() < best)) {
            best = it.value();
            bestRow = q.record();
        }
    }
    q.finish();
    if (best >= 0) {
        m_cache.clear();
        bestRow.remove(0);
        m_cache.insert(m_keys[best], bestRow);
        m_lastRead = best;
    }
    return best;
}

bool Recordset::findFirst(const Criteria& criteria)
{
    const int at = firstMatchAfter(criteria, -1);
    m_noMatch = at < 0;
    if (!m_noMatch)
        m_pos = at;
    return !m_noMatch;
}

bool Recordset::findNext(const Criteria& criteria)
{
    const int at = firstMatchAfter(criteria, std::max(m_pos, -1));
    m_noMatch = at < 0;
    if (!m_noMatch)
        m_pos = at;
    return !m_noMatch;
}

bool Recordset::findLast(const Criteria& criteria)
{
    const int at = firstMatchAfter(criteria, -1, true);
    m_noMatch = at < 0;
    if (!m_noMatch)
        m_pos = at;
    return !m_noMatch;
}

void Recordset::requireCurrent(const char* what) const
{
    if (!hasCurrent())
        throw DbError(QStringLiteral("%1: no current row in %2").arg(QLatin1String(what), m_table));
}

const QSqlRecord& Recordset::currentRecord() const
{
    requireCurrent("read");
    const qint64 key = m_keys[m_pos];
    auto it = m_cache.constFind(key);
    if (it == m_cache.constEnd()) {
        const bool walking = std::abs(m_pos - m_lastRead) == 1;
        if (m_cache.size() > 4 * PageSize)
            m_cache.clear();
        if (walking) {
            // Read the page ahead in the direction of the walk.
            const bool forward = m_pos > m_lastRead;
            const int from = forward ? m_pos : std::max(0, m_pos - PageSize + 1);
            const int to = forward ? std::min<int>(m_keys.size(), m_pos + PageSize) : m_pos + 1;
            QStringList marks;
            QVariantList keys;
            for (int i = from; i < to; ++i) {
                marks << QStringLiteral("?");
                keys << m_keys[i];
            }
            QSqlQuery& q = statement(QStringLiteral("SELECT rowid AS rowid__, * FROM %1 WHERE rowid IN (%2)")
                                         .arg(m_table, marks.join(QLatin1Char(','))));
            runPrepared(q, keys);
            cacheRows(q);
        } else {
            QSqlQuery& q =
                statement(QStringLiteral("SELECT rowid AS rowid__, * FROM %1 WHERE rowid = ?").arg(m_table));
            runPrepared(q, {key});
            cacheRows(q);
        }
        it = m_cache.constFind(key);
        if (it == m_cache.constEnd()) {
            // Deleted by another window since the keyset was read: reads as an empty row.
            QSqlRecord empty = m_columns;
            empty.clearValues();
            it = m_cache.insert(key, empty);
        }
    }
    m_lastRead = m_pos;
    return it.value();
}

QVariant Recordset::value(const QString& field) const
{
    if (m_editMode != None) {
        const int i = m_buffer.indexOf(field);
        if (i < 0)
            throw DbError(QStringLiteral("no field %1 in %2").arg(field, m_table));
        return m_buffer.value(i);
    }
    const QSqlRecord& r = currentRecord();
    const int i = r.indexOf(field);
    if (i < 0)
        throw DbError(QStringLiteral("no field %1 in %2").arg(field, m_table));
    return r.value(i);
}

QString Recordset::text(const QString& field) const
{
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

qint64 Recordset::key() const
{
    requireCurrent("key");
    return m_keys[m_pos];
}

void Recordset::addNew()
{
    m_buffer = m_columns;
    m_buffer.clearValues();
    m_changes.clear();
    m_editMode = Adding;
}

void Recordset::edit()
{
    requireCurrent("edit");
    m_buffer = currentRecord();
    m_changes.clear();
    m_editMode = Editing;
}

void Recordset::setValue(const QString& field, const QVariant& value)
{
    if (m_editMode == None)
        throw DbError(QStringLiteral("setValue without addNew or edit on %1").arg(m_table));
    const int i = m_buffer.indexOf(field);
    if (i < 0)
        throw DbError(QStringLiteral("no field %1 in %2").arg(field, m_table));
    m_buffer.setValue(i, value);
    // Keep the field's own spelling so the statement names the real column.
    m_changes.insert(m_buffer.fieldName(i), value);
}

qint64 Recordset::update()
{
    if (m_editMode == None)
        throw DbError(QStringLiteral("update without addNew or edit on %1").arg(m_table));
    QStringList names;
    QVariantList values;
    for (auto it = m_changes.cbegin(); it != m_changes.cend(); ++it) {
        names << it.key();
        values << it.value();
    }
    qint64 key = -1;
    if (m_editMode == Adding) {
        QString sql;
        if (names.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table);
        } else {
            QStringList marks(names.size(), QStringLiteral("?"));
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(m_table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
        QSqlQuery q = m_conn.exec(sql, values);
        key = q.lastInsertId().toLongLong();
        // The new row comes last; the current row stays (past the end stays past the end).
        const bool wasEof = m_pos >= m_keys.size();
        m_keys.append(key);
        m_index.insert(key, m_keys.size() - 1);
        if (wasEof)
            m_pos = m_keys.size();
    } else {
        key = m_keys[m_pos];
        if (!names.isEmpty()) {
            QStringList sets;
            for (const QString& n : names)
                sets << n + QStringLiteral(" = ?");
            values << key;
            m_conn.exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                            .arg(m_table, sets.join(QLatin1Char(','))),
                        values);
        }
    }
    m_cache.remove(key);
    m_editMode = None;
    m_changes.clear();
    m_lastModified = key;
    return key;
}

void Recordset::cancelUpdate()
{
    m_editMode = None;
    m_changes.clear();
}

void Recordset::reindexFrom(int from)
{
    for (int i = from; i < m_keys.size(); ++i)
        m_index[m_keys[i]] = i;
}

void Recordset::remove()
{
    requireCurrent("delete");
    const qint64 key = m_keys[m_pos];
    m_conn.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(m_table), {key});
    m_keys.remove(m_pos);
    m_index.remove(key);
    m_cache.remove(key);
    reindexFrom(m_pos);
    if (m_keys.isEmpty())
        m_pos = -1;
}

// ---------------------------------------------------------------------------------------------
Transaction::Transaction(Connection& connection) : m_conn(connection)
{
    if (!m_conn.db().transaction())
        throw DbError(QStringLiteral("cannot begin a transaction: %1").arg(m_conn.db().lastError().text()),
                      engineCode(m_conn.db().lastError()));
}

Transaction::~Transaction()
{
    if (!m_done)
        m_conn.db().rollback();
}

void Transaction::commit()
{
    if (!m_conn.db().commit())
        throw DbError(QStringLiteral("commit failed: %1").arg(m_conn.db().lastError().text()),
                      engineCode(m_conn.db().lastError()));
    m_done = true;
}

// ---------------------------------------------------------------------------------------------
void deleteWhere(Connection& c, const QString& table, const Criteria& criteria)
{
    QString sql = QStringLiteral("DELETE FROM %1").arg(table);
    if (!criteria.isEmpty())
        sql += QStringLiteral(" WHERE ") + criteria.sql;
    c.exec(sql, criteria.params);
}

void insertSelect(Connection& c, const QString& target, const QString& source,
                  const Criteria& criteria)
{
    QString sql = QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(target, source);
    if (!criteria.isEmpty())
        sql += QStringLiteral(" WHERE ") + criteria.sql;
    c.exec(sql, criteria.params);
}

bool dropTable(Connection& c, const QString& table)
{
    return c.tryExec(QStringLiteral("DROP TABLE %1").arg(table));
}

bool tableExists(Connection& c, const QString& table)
{
    return c.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND "
                                   "lower(name)=lower(?)"),
                    {table})
               .toInt() > 0;
}

QStringList columnNames(Connection& c, const QString& table)
{
    QStringList names;
    QSqlQuery q = c.exec(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QString FieldDef::sqlType() const
{
    switch (type) {
    case Integer: return QStringLiteral("SMALLINT");
    case Long: return QStringLiteral("INTEGER");
    case Single: return QStringLiteral("REAL");
    case Double: return QStringLiteral("DOUBLE");
    case Currency: return QStringLiteral("NUMERIC");
    case Text: return QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(size > 0 ? size : 255);
    case Memo: return QStringLiteral("TEXT COLLATE NOCASE");
    case Date: return QStringLiteral("DATETIME");
    case Boolean: return QStringLiteral("BOOLEAN");
    }
    return QStringLiteral("TEXT");
}

void rebuildWorkTable(Connection& c, const QString& table, const QList<FieldDef>& fields)
{
    dropTable(c, table);
    QStringList cols;
    for (const FieldDef& f : fields)
        cols << f.name + QLatin1Char(' ') + f.sqlType();
    c.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, cols.join(QStringLiteral(", "))));
}

namespace {
void appendFields(const QString& file, const QList<FieldDef>& fields)
{
    try {
        Connection c(file);
        for (const FieldDef& f : fields) {
            if (!c.tryExec(QStringLiteral("ALTER TABLE sick ADD COLUMN %1 %2").arg(f.name, f.sqlType())))
                return;  // the first failure ends the upgrade, silently
        }
    } catch (const DbError&) {
        // A file that cannot be opened is left as it is; the window's load goes on.
    }
}

const FieldDef kAddress{QStringLiteral("s_address"), FieldDef::Text, 85};
const FieldDef kTel{QStringLiteral("tel"), FieldDef::Text, 15};
const FieldDef kMob{QStringLiteral("mob"), FieldDef::Text, 15};
}  // namespace

void adfild(const QString& file)
{
    appendFields(file, {{QStringLiteral("vazn"), FieldDef::Integer, 0},
                        {QStringLiteral("ghad"), FieldDef::Integer, 0},
                        kAddress, kTel, kMob});
}

void maketbl(const QString& file) { appendFields(file, {kAddress, kTel, kMob}); }

}  // namespace clinic
