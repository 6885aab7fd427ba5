/*
 * Finds rows that match criteria and lists the keys that match. firstMatch and lastMatch split the
 * search in up to three parts. Rows edited through the set are placed by their kept positions
 * through locate, because SQL would place them by their new values. A single LIMIT 1 readRows in
 * Find scope covers the other rows, bounded by the nearest edited hit. Rows added through the set
 * are checked on their own through matchingAmong. landOnFound picks the winner and reads it with
 * visit(Jump), and the public find methods record the result in m_noMatch.
 */
#include "recordset.h"

#include "recordset_sql.h"

// Finds and key lists. A find is current: one LIMIT 1 query over every committed row,
// rows changed through the set weighed at their kept places and rows added through it
// last; with no match the current row stays and noMatch() says so.

namespace clinic {

using recordset_sql::marks;

// Returns the members of `keys` that satisfy `criteria`, with one mark per key in a single query;
// an empty `keys` returns an empty set without a query. For example, keys {4,9} with criteria "age
// > 60" gives "SELECT rowid FROM t WHERE (age > 60) AND rowid IN (?,?)".
QSet<qint64> Recordset::matchingAmong(const Criteria& criteria, const QSet<qint64>& keys) const
{
    QSet<qint64> hits;
    if (keys.isEmpty())
        return hits;
    QVariantList params = criteria.params;
    QString sql = QStringLiteral("SELECT rowid FROM %1 WHERE ").arg(m_table);
    if (!criteria.isEmpty())
        sql += QStringLiteral("(") + criteria.sql + QStringLiteral(") AND ");
    sql += QStringLiteral("rowid IN (%1)").arg(marks(static_cast<int>(keys.size())));
    for (qint64 k : keys)
        params << k;
    for (qint64 k : m_conn.keys(sql, params))
        hits.insert(k);
    return hits;
}

QString Recordset::notAddedSql() const
{
    QStringList keys;
    for (qint64 k : m_added)
        keys << QString::number(k);
    return QStringLiteral("rowid NOT IN (%1)").arg(keys.join(QLatin1Char(',')));
}

// Returns an empty string when nothing was edited, so callers append it only when m_edited holds
// keys.
QString Recordset::notEditedSql() const
{
    if (m_edited.isEmpty())
        return QString();
    QStringList keys;
    for (qint64 k : m_edited)
        keys << QString::number(k);
    // Keys are our own numbers, written out so the statement is prepared once per set of them.
    return QStringLiteral("rowid NOT IN (%1)").arg(keys.join(QLatin1Char(',')));
}

// Settling gives the found row a segment and index, so it can be compared with the places of
// edited rows; `from` can stay Found only when m_edited is empty.
bool Recordset::firstMatch(const Criteria& criteria, bool fromCurrent)
{
    // Rows changed through the set are weighed by their places: the row found last needs one.
    if (fromCurrent && m_place == Found && !m_edited.isEmpty())
        settle();
    const Place from = fromCurrent ? m_place : Before;
    const int fromSeg = m_seg;
    const int fromIdx = m_idx;
    if (from == After)
        return false;
    if (from != InAdded) {
        // Rows changed through the set keep their place, which SQL no longer knows: they are
        // weighed apart, and the query looks only before the first of them.
        int eSeg = -1, eIdx = -1;
        // Keeps the earliest edited hit strictly after the start. For example, starting at segment
        // 1 index 5, hits at (1,3) and (2,0) leave (2,0); gone rows and rows not located in the
        // main stretches are skipped.
        for (qint64 k : matchingAmong(criteria, m_edited)) {
            Place p = InMain;
            int s = 0, i = 0;
            if (m_gone.contains(k) || !locate(k, p, s, i) || p != InMain)
                continue;
            if (from == InMain && (s < fromSeg || (s == fromSeg && i <= fromIdx)))
                continue;
            if (eSeg < 0 || s < eSeg || (s == eSeg && i < eIdx)) {
                eSeg = s;
                eIdx = i;
            }
        }
        QVariantList params = criteria.params;
        QStringList conds;
        if (!criteria.isEmpty())
            conds << QStringLiteral("(") + criteria.sql + QStringLiteral(")");
        // The start row's order values are the lower bound; starting Before gives no lower bound.
        const QVariantList* fromTuple = from == InMain ? &m_segs[fromSeg].tuples[fromIdx]
                                        : from == Found ? &m_jump.tuple
                                                        : nullptr;
        // The nearest edited hit is the upper bound, so an unedited match that lies beyond it
        // cannot be chosen over it.
        conds << rangeSql(fromTuple, eSeg >= 0 ? &m_segs[eSeg].tuples[eIdx] : nullptr, params);
        if (!m_edited.isEmpty())
            conds << notEditedSql();
        // Clearing the cache makes the row that is landed on be read fresh.
        m_cache.clear();
        const QVector<Row> rows = readRows(conds.join(QStringLiteral(" AND ")), params, false, 1, true, Find);
        // This returns false only when neither SQL nor an edited row matched; the search then
        // falls through to the added rows.
        if (landOnFound(rows, eSeg, eIdx))
            return true;
    }
    // Rows added through the set come last.
    if (!m_added.isEmpty()) {
        const QSet<qint64> hits = matchingAmong(criteria, QSet<qint64>(m_added.cbegin(), m_added.cend()));
        // Starts after the current added row when the search starts there, otherwise at the first
        // added row.
        for (int i = from == InAdded ? fromIdx + 1 : 0; i < m_added.size(); ++i) {
            if (hits.contains(m_added[i]) && !m_gone.contains(m_added[i])) {
                m_cache.clear();
                m_place = InAdded;
                m_idx = i;
                visit(Jump);
                return true;
            }
        }
    }
    return false;
}

bool Recordset::lastMatch(const Criteria& criteria)
{
    // Added rows come last in the set, so a search backward tries them first, from the newest.
    if (!m_added.isEmpty()) {
        const QSet<qint64> hits = matchingAmong(criteria, QSet<qint64>(m_added.cbegin(), m_added.cend()));
        for (int i = static_cast<int>(m_added.size()) - 1; i >= 0; --i) {
            if (hits.contains(m_added[i]) && !m_gone.contains(m_added[i])) {
                m_cache.clear();
                m_place = InAdded;
                m_idx = i;
                visit(Jump);
                return true;
            }
        }
    }
    int eSeg = -1, eIdx = -1;
    for (qint64 k : matchingAmong(criteria, m_edited)) {
        Place p = InMain;
        int s = 0, i = 0;
        if (m_gone.contains(k) || !locate(k, p, s, i) || p != InMain)
            continue;
        // Keeps the latest edited hit in the stretches.
        if (eSeg < 0 || s > eSeg || (s == eSeg && i > eIdx)) {
            eSeg = s;
            eIdx = i;
        }
    }
    QVariantList params = criteria.params;
    QStringList conds;
    if (!criteria.isEmpty())
        conds << QStringLiteral("(") + criteria.sql + QStringLiteral(")");
    // Only rows after the latest edited hit can beat it; the reverse read makes the first row
    // returned the last in order.
    if (eSeg >= 0)
        conds << seekSql(m_segs[eSeg].tuples[eIdx], true, params);
    if (!m_edited.isEmpty())
        conds << notEditedSql();
    m_cache.clear();
    const QVector<Row> rows = readRows(conds.join(QStringLiteral(" AND ")), params, true, 1, true, Find);
    return landOnFound(rows, eSeg, eIdx);
}

// A row read by SQL wins over the edited row, because the query was bounded to lie before (or, for
// lastMatch, after) that edited row.
bool Recordset::landOnFound(const QVector<Row>& rows, int eSeg, int eIdx)
{
    if (!rows.isEmpty()) {
        landOn(rows.first());
    } else if (eSeg >= 0) {
        m_place = InMain;
        m_seg = eSeg;
        m_idx = eIdx;
    } else {
        return false;
    }
    visit(Jump);
    return true;
}

bool Recordset::findFirst(const Criteria& criteria)
{
    // m_noMatch is rewritten on every find, so it reflects only the latest one.
    m_noMatch = !firstMatch(criteria, false);
    return !m_noMatch;
}

bool Recordset::findNext(const Criteria& criteria)
{
    m_noMatch = !firstMatch(criteria, true);
    return !m_noMatch;
}

bool Recordset::findLast(const Criteria& criteria)
{
    m_noMatch = !lastMatch(criteria);
    return !m_noMatch;
}

// Find scope includes rows committed by others since opening. The criteria params follow the base
// params, in the same order as their marks in the SQL. Added rows that match are appended in the
// order they were added.
QVector<qint64> Recordset::keysWhere(const Criteria& criteria) const
{
    QVariantList params;
    QString sql = QStringLiteral("SELECT rowid FROM %1 WHERE ").arg(m_table) + baseSql(params, Find);
    if (!criteria.isEmpty()) {
        sql += QStringLiteral(" AND (") + criteria.sql + QStringLiteral(")");
        params += criteria.params;
    }
    sql += QStringLiteral(" ORDER BY ") + orderSql(false);
    QVector<qint64> keys = m_conn.keys(sql, params);
    if (!m_added.isEmpty()) {
        const QSet<qint64> hits = matchingAmong(criteria, QSet<qint64>(m_added.cbegin(), m_added.cend()));
        for (qint64 k : m_added)
            if (hits.contains(k))
                keys << k;
    }
    return keys;
}

QVector<qint64> Recordset::keysWhere(const Criteria& criteria, const QString& field,
                                     const std::function<bool(const QVariant&)>& takes) const
{
    // A Null field becomes an invalid QVariant, so `takes` can tell it apart from empty text.
    const auto value = [](const Connection::KeyedText& r) { return r.null ? QVariant() : QVariant(r.text); };
    QVariantList params;
    QString sql = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE ").arg(field, m_table) + baseSql(params, Find);
    if (!criteria.isEmpty()) {
        sql += QStringLiteral(" AND (") + criteria.sql + QStringLiteral(")");
        params += criteria.params;
    }
    sql += QStringLiteral(" ORDER BY ") + orderSql(false);
    QVector<qint64> keys;
    for (const Connection::KeyedText& r : m_conn.keyedTexts(sql, params))
        if (takes(value(r)))
            keys << r.key;
    if (!m_added.isEmpty()) {
        QVariantList addedParams = criteria.params;
        QString added = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE ").arg(field, m_table);
        if (!criteria.isEmpty())
            added += QStringLiteral("(") + criteria.sql + QStringLiteral(") AND ");
        // The added rows are read with their field in one query. The hash then lets them be tested
        // in the order they were added, since SQL may return them in any order.
        added += QStringLiteral("rowid IN (%1)").arg(marks(static_cast<int>(m_added.size())));
        for (qint64 k : m_added)
            addedParams << k;
        QHash<qint64, QVariant> hits;
        for (const Connection::KeyedText& r : m_conn.keyedTexts(added, addedParams))
            hits.insert(r.key, value(r));
        for (qint64 k : m_added)
            if (const auto it = hits.constFind(k); it != hits.constEnd() && takes(it.value()))
                keys << k;
    }
    return keys;
}

}  // namespace clinic
