#include "recordset.h"

#include "recordset_sql.h"

// Writes through the set: add-new, edit and update, delete. A row added comes last and
// the current row stays; a row changed keeps its place; a deleted row leaves the set and
// the row after it becomes current.

namespace clinic {

using recordset_sql::marks;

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
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(m_table, names.join(QLatin1Char(',')), marks(static_cast<int>(names.size())));
        }
        QSqlQuery q = m_conn.exec(sql, values);
        key = q.lastInsertId().toLongLong();
        // The new row comes last; the current row stays (past the end stays past the end).
        m_added.append(key);
    } else {
        requireCurrent("update");
        // A changed row keeps its place: it needs one.
        settle();
        key = currentKey();
        if (!names.isEmpty()) {
            QStringList sets;
            for (const QString& n : names)
                sets << n + QStringLiteral(" = ?");
            values << key;
            m_conn.exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                            .arg(m_table, sets.join(QLatin1Char(','))),
                        values);
            if (m_place == InMain)
                m_edited.insert(key);
        }
    }
    m_cache.remove(key);
    m_count = -1;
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

void Recordset::remove()
{
    requireCurrent("delete");
    // The row after it becomes current: it needs its place.
    settle();
    const qint64 key = currentKey();
    m_conn.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(m_table), {key});
    m_gone.insert(key);
    m_cache.remove(key);
    m_count = -1;
    // The row after it becomes current.
    walk(true, false);
}

}  // namespace clinic
