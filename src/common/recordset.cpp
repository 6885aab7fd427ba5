#include "recordset.h"

#include "recordset_sql.h"

// Opening the set, moving through it and counting it. Moves are stable: a walk goes
// through the keys the set read in its order and stops at the highest key at opening;
// a jump reads its row fresh; a row found deleted on a visit is skipped from then on.
// Counts are asked of SQL when wanted.

namespace clinic {

using detail::queryError;
using recordset_sql::marks;
using recordset_sql::runPrepared;

namespace {
// Rows are fetched this many at a time when a recordset is walked.
constexpr int PageSize = 200;
}  // namespace

Recordset::Recordset(Connection& connection, const QString& table, const Criteria& where,
                     const QString& orderBy)
    : m_conn(connection), m_table(table), m_where(where), m_order(orderBy)
{
    m_columns = m_conn.db().record(m_table);
    if (m_columns.isEmpty())
        throw DbError(QStringLiteral("no such table: %1").arg(m_table));
    parseOrder();
    load();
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

void Recordset::load()
{
    m_hwm = m_conn.scalar(QStringLiteral("SELECT max(rowid) FROM %1").arg(m_table)).toLongLong();
    m_segs.clear();
    m_added.clear();
    m_loaded.clear();
    m_edited.clear();
    m_gone.clear();
    m_newer.clear();
    m_jump = Row{0, {}};
    m_mainEmpty = false;
    m_count = -1;
    m_cache.clear();
    m_editMode = None;
    m_place = Before;
    fillGap(0, true);
    if (!m_segs.empty()) {
        m_place = InMain;
        m_seg = 0;
        m_idx = 0;
    }
}

void Recordset::requery() { load(); }

void Recordset::enterFromStart()
{
    for (;;) {
        if (!m_segs.empty() && m_segs.front().atStart) {
            m_place = InMain;
            m_seg = 0;
            m_idx = 0;
            return;
        }
        if (m_mainEmpty)
            break;
        fillGap(0, true);
    }
    if (!m_added.isEmpty()) {
        m_place = InAdded;
        m_idx = 0;
    } else {
        m_place = After;
    }
}

void Recordset::enterFromEnd(bool withAdded)
{
    if (withAdded && !m_added.isEmpty()) {
        m_place = InAdded;
        m_idx = static_cast<int>(m_added.size()) - 1;
        return;
    }
    for (;;) {
        if (!m_segs.empty() && m_segs.back().atEnd) {
            m_place = InMain;
            m_seg = static_cast<int>(m_segs.size()) - 1;
            m_idx = static_cast<int>(m_segs.back().keys.size()) - 1;
            return;
        }
        if (m_mainEmpty)
            break;
        fillGap(static_cast<int>(m_segs.size()), false);
    }
    m_place = Before;
}

void Recordset::stepForward()
{
    settle();
    switch (m_place) {
    case After:
        return;
    case Before:
        enterFromStart();
        return;
    case InAdded:
        if (m_idx + 1 < m_added.size())
            ++m_idx;
        else
            m_place = After;
        return;
    case Found:  // settled above
    case InMain:
        for (;;) {
            if (m_idx + 1 < m_segs[m_seg].keys.size()) {
                ++m_idx;
                return;
            }
            if (m_segs[m_seg].atEnd)
                break;
            fillGap(m_seg + 1, true);
        }
        if (!m_added.isEmpty()) {
            m_place = InAdded;
            m_idx = 0;
        } else {
            m_place = After;
        }
        return;
    }
}

void Recordset::stepBackward()
{
    settle();
    switch (m_place) {
    case Before:
        return;
    case After:
        enterFromEnd(true);
        return;
    case InAdded:
        if (m_idx > 0)
            --m_idx;
        else
            enterFromEnd(false);
        return;
    case Found:  // settled above
    case InMain:
        for (;;) {
            if (m_idx > 0) {
                --m_idx;
                return;
            }
            if (m_segs[m_seg].atStart)
                break;
            fillGap(m_seg, false);
        }
        m_place = Before;
        return;
    }
}

qint64 Recordset::currentKey() const
{
    switch (m_place) {
    case InMain:
        return m_segs[m_seg].keys[m_idx];
    case Found:
        return m_jump.key;
    default:
        return m_added[m_idx];
    }
}

// Makes sure the current row still exists and its values are read: one row after a jump, a
// page ahead on a walk. Rows found deleted are marked and skipped from then on.
bool Recordset::visit(Visit how)
{
    if (!hasCurrent())
        return true;
    const qint64 key = currentKey();
    if (m_gone.contains(key))
        return false;
    if (m_cache.contains(key))
        return true;
    if (m_cache.size() > 4 * PageSize)
        m_cache.clear();
    QVariantList keys;
    if (how == Jump) {
        keys << key;
    } else {
        const QVector<qint64>& list = m_place == InMain ? m_segs[m_seg].keys : m_added;
        const int step = how == Forward ? 1 : -1;
        for (int i = m_idx; i >= 0 && i < list.size() && keys.size() < PageSize; i += step)
            if (!m_gone.contains(list[i]) && !m_cache.contains(list[i]))
                keys << list[i];
        // One statement per page size: the list is padded with its last key.
        if (keys.size() > 1)
            while (keys.size() < PageSize)
                keys << keys.last();
    }
    QSqlQuery& q = statement(QStringLiteral("SELECT rowid AS rowid__, * FROM %1 WHERE rowid IN (%2)")
                                 .arg(m_table, marks(static_cast<int>(keys.size()))));
    runPrepared(q, keys);
    cacheRows(q);
    for (const QVariant& k : keys) {
        if (!m_cache.contains(k.toLongLong()) && !m_gone.contains(k.toLongLong())) {
            m_gone.insert(k.toLongLong());
            m_count = -1;
        }
    }
    return !m_gone.contains(key);
}

void Recordset::walk(bool forward, bool jump)
{
    Visit how = jump ? Jump : (forward ? Forward : Backward);
    for (;;) {
        forward ? stepForward() : stepBackward();
        if (visit(how))
            return;
        how = forward ? Forward : Backward;
    }
}

// Jumps forget the rows read before, so a row reached by a jump is read fresh.
void Recordset::moveFirst()
{
    leaveFound();
    m_cache.clear();
    m_place = Before;
    walk(true, true);
}

void Recordset::moveLast()
{
    leaveFound();
    m_cache.clear();
    m_place = After;
    walk(false, true);
}

void Recordset::moveNext()
{
    if (m_place != After)
        walk(true, false);
}

void Recordset::movePrevious()
{
    if (m_place != Before)
        walk(false, false);
}

bool Recordset::moveToKey(qint64 key)
{
    if (m_gone.contains(key))
        return false;
    const Place oldPlace = m_place;
    const int oldSeg = m_seg;
    const int oldIdx = m_idx;
    const Row oldJump = m_jump;
    m_cache.remove(key);
    Place place = InMain;
    int seg = 0;
    int idx = 0;
    if (locate(key, place, seg, idx)) {
        leaveFound();
        m_place = place;
        m_seg = seg;
        m_idx = idx;
    } else {
        const QVector<Row> rows = readRows(QStringLiteral("rowid = ?"), {key}, false, 1, true, Find);
        if (rows.isEmpty())
            return false;
        landOn(rows.first());
    }
    if (visit(Jump))
        return true;
    // Deleted meanwhile: the position stays where it was.
    m_place = oldPlace;
    m_seg = oldSeg;
    m_idx = oldIdx;
    m_jump = oldJump;
    m_count = -1;
    return false;
}

// ---- counts -----------------------------------------------------------------------------

int Recordset::liveCount(const QVector<qint64>& keys, int from, int to) const
{
    int n = 0;
    for (int i = from; i < to; ++i)
        if (!m_gone.contains(keys[i]))
            ++n;
    return n;
}

// Rows of the query's part of the set not read yet in one gap, by SQL.
int Recordset::gapCount(int gap) const
{
    const int n = static_cast<int>(m_segs.size());
    if (n == 0 ? m_mainEmpty : ((gap == 0 && m_segs.front().atStart) || (gap == n && m_segs.back().atEnd)))
        return 0;
    QVariantList params;
    QString sql = QStringLiteral("SELECT count(*) FROM %1 WHERE ").arg(m_table) + baseSql(params);
    for (const QString& cond : rangeSql(gap > 0 ? &m_segs[gap - 1].hi : nullptr, gap < n ? &m_segs[gap].lo : nullptr, params))
        sql += QStringLiteral(" AND ") + cond;
    if (!m_edited.isEmpty())
        sql += QStringLiteral(" AND ") + notEditedSql();
    return m_conn.scalar(sql, params).toInt();
}

// Rows above the mark that finds brought into the set: those placed in the stretches (when
// `placedToo`) and the one a find stands on.
int Recordset::newerCount(bool placedToo) const
{
    int n = 0;
    if (placedToo)
        for (qint64 k : m_newer)
            if (!m_gone.contains(k))
                ++n;
    if (m_place == Found && m_jump.key > m_hwm && !m_newer.contains(m_jump.key) && !m_gone.contains(m_jump.key))
        ++n;
    return n;
}

int Recordset::mainCount() const
{
    if (m_mainEmpty && m_segs.empty())
        return newerCount(true);
    if (m_segs.size() == 1 && m_segs.front().atStart && m_segs.front().atEnd)
        return liveCount(m_segs.front().keys, 0, static_cast<int>(m_segs.front().keys.size())) + newerCount(false);
    // Everything the where takes, less what others added above the high-water mark: two
    // counts that the engine answers from an index, where "rowid <= ?" would walk the table.
    const QString where = m_where.isEmpty() ? QString() : QStringLiteral(" WHERE (%1)").arg(m_where.sql);
    qint64 n = m_conn.scalar(QStringLiteral("SELECT count(*) FROM %1%2").arg(m_table, where), m_where.params)
                   .toLongLong();
    QVariantList params = m_where.params;
    params << m_hwm;
    n -= m_conn.scalar(QStringLiteral("SELECT count(*) FROM %1%2%3 rowid > ?")
                           .arg(m_table, where, where.isEmpty() ? QStringLiteral(" WHERE") : QStringLiteral(" AND")),
                       params)
             .toLongLong();
    // Rows changed through the set so that the where no longer takes them are still in it.
    if (!m_where.isEmpty() && !m_edited.isEmpty())
        n += matchingAmong({}, m_edited).size() - matchingAmong(m_where, m_edited).size();
    return static_cast<int>(n) + newerCount(true);
}

int Recordset::recordCount() const
{
    if (m_count < 0)
        m_count = mainCount() + liveCount(m_added, 0, static_cast<int>(m_added.size()));
    return m_count;
}

bool Recordset::isEmpty() const
{
    // Every key marked gone is one of those read or added.
    if (m_loaded.size() + m_added.size() > m_gone.size())
        return false;
    if (m_place == Found && !m_gone.contains(m_jump.key))
        return false;
    if (m_mainEmpty)
        return true;
    QVariantList params;
    const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE ").arg(m_table) + baseSql(params)
                        + QStringLiteral(" LIMIT 1");
    return !m_conn.scalar(sql, params).isValid();
}

bool Recordset::bof() const { return m_place == Before || isEmpty(); }
bool Recordset::eof() const { return m_place == After || isEmpty(); }

int Recordset::position() const
{
    switch (m_place) {
    case Before:
        return -1;
    case After:
        return recordCount();
    case InAdded:
        return mainCount() + liveCount(m_added, 0, m_idx);
    case Found:
        const_cast<Recordset*>(this)->settle();
        break;
    case InMain:
        break;
    }
    int n = 0;
    for (int s = 0; s < m_seg; ++s)
        n += gapCount(s) + liveCount(m_segs[s].keys, 0, static_cast<int>(m_segs[s].keys.size()));
    return n + gapCount(m_seg) + liveCount(m_segs[m_seg].keys, 0, m_idx);
}

}  // namespace clinic
