#include "recordset.h"

#include "recordset_sql.h"

// Field reads of the current row (or of the row being written): read when the row is
// visited, so current; a row deleted by another window since reads as an empty row; an
// unknown field is an error.

namespace clinic {

using recordset_sql::runPrepared;

// Keeps one row selected as "rowid AS rowid__, *".
void Recordset::cacheRows(QSqlRecord r) const
{
    const qint64 k = r.value(0).toLongLong();
    r.remove(0);
    m_cache.insert(k, r);
}

// Reads rows selected as "rowid AS rowid__, *" into the cache.
void Recordset::cacheRows(QSqlQuery& q) const
{
    while (nextRow(q)) {
        QSqlRecord r = q.record();
        const qint64 k = r.value(0).toLongLong();
        r.remove(0);
        m_cache.insert(k, r);
    }
    q.finish();
}

void Recordset::requireCurrent(const char* what) const
{
    if (!hasCurrent())
        throw DbError(QStringLiteral("%1: no current row in %2").arg(QLatin1String(what), m_table));
}

const QSqlRecord& Recordset::currentRecord() const
{
    requireCurrent("read");
    const qint64 key = currentKey();
    auto it = m_cache.constFind(key);
    if (it == m_cache.constEnd()) {
        QSqlQuery& q =
            statement(QStringLiteral("SELECT rowid AS rowid__, * FROM %1 WHERE rowid = ?").arg(m_table));
        runPrepared(q, {key});
        cacheRows(q);
        it = m_cache.constFind(key);
        if (it == m_cache.constEnd()) {
            // Deleted by another window since it was reached: reads as an empty row.
            QSqlRecord empty = m_columns;
            empty.clearValues();
            it = m_cache.insert(key, empty);
        }
    }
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
    return currentKey();
}

}  // namespace clinic
