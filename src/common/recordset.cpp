#include "recordset.h"

#include <QSqlError>
#include <QSqlField>
#include <QRegularExpression>
#include <algorithm>

namespace clinic {

using detail::queryError;

namespace {
// Rows are fetched this many at a time when a recordset is walked.
constexpr int PageSize = 200;
// Keys are read this many at a time as the set's order is walked.
constexpr int KeyPage = 100;
}  // namespace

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

// The order's terms, split at the top-level commas, each with its direction. The key comes
// last so that the order is total and a page can start exactly after the row before it.
void Recordset::parseOrder()
{
    m_terms.clear();
    QStringList parts;
    int depth = 0;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < m_order.size(); ++i) {
        const QChar ch = m_order[i];
        if (ch == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && ch == QLatin1Char('('))
            ++depth;
        else if (!quoted && ch == QLatin1Char(')'))
            --depth;
        else if (!quoted && depth == 0 && ch == QLatin1Char(',')) {
            parts << m_order.mid(start, i - start);
            start = i + 1;
        }
    }
    parts << m_order.mid(start);
    static const QRegularExpression direction(QStringLiteral("\\s+(asc|desc)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    for (QString part : parts) {
        part = part.trimmed();
        if (part.isEmpty())
            continue;
        Term t;
        const QRegularExpressionMatch m = direction.match(part);
        if (m.hasMatch()) {
            t.desc = m.captured(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
            part = part.left(m.capturedStart()).trimmed();
        }
        t.expr = part;
        m_terms << t;
    }
    const bool endsWithKey = !m_terms.isEmpty() && !m_terms.last().desc
                             && m_terms.last().expr.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0;
    if (!endsWithKey)
        m_terms << Term{QStringLiteral("rowid"), false};
}

QString Recordset::orderSql(bool reverse) const
{
    QStringList terms;
    for (const Term& t : m_terms)
        terms << t.expr + ((t.desc != reverse) ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    return terms.join(QStringLiteral(", "));
}

QString Recordset::tupleColumns() const
{
    QString cols;
    for (const Term& t : m_terms)
        cols += QStringLiteral(", (") + t.expr + QLatin1Char(')');
    return cols;
}

QString Recordset::baseSql(QVariantList& params, Scope scope) const
{
    QStringList conds;
    if (!m_where.isEmpty()) {
        conds << QStringLiteral("(") + m_where.sql + QLatin1Char(')');
        params += m_where.params;
    }
    switch (scope) {
    case Browse:
        conds << QStringLiteral("rowid <= ?");
        params << m_hwm;
        break;
    case BrowseKeys:
        // A unary + keeps the planner from driving the query by the high-water mark (nearly
        // every row lies below it) where the index of a criteria should drive it.
        conds << QStringLiteral("+rowid <= ?");
        params << m_hwm;
        break;
    case Find:
        // Every committed row; those added through the set come last, apart.
        if (!m_added.isEmpty())
            conds << notAddedSql();
        break;
    }
    return conds.isEmpty() ? QStringLiteral("1") : conds.join(QStringLiteral(" AND "));
}

// Rows strictly after `tuple` (or before it) in the set's order, written so that an index on
// the first term serves the range: a >= x AND (a > x OR (b >= y AND (b > y OR rowid > k))).
// Nulls sort first, as SQLite sorts them.
QString Recordset::seekSql(const QVariantList& tuple, bool after, QVariantList& params, bool firstNotNull) const
{
    QString sql;
    int open = 0;
    for (int i = 0; i < m_terms.size(); ++i) {
        const Term& t = m_terms[i];
        const QVariant& v = tuple.value(i);
        const bool last = i == m_terms.size() - 1;
        const bool upward = after != t.desc;  // "after" means larger values
        QString notBefore, beyond;
        QVariantList notBeforeParams, beyondParams;
        if (v.isNull()) {
            if (upward) {
                notBefore = QStringLiteral("1");
                beyond = QStringLiteral("(%1) IS NOT NULL").arg(t.expr);
            } else {
                notBefore = QStringLiteral("(%1) IS NULL").arg(t.expr);
                beyond = QStringLiteral("0");
            }
        } else if (upward) {
            notBefore = QStringLiteral("(%1) >= ?").arg(t.expr);
            beyond = QStringLiteral("(%1) > ?").arg(t.expr);
            notBeforeParams << v;
            beyondParams << v;
        } else if (i == 0 && firstNotNull) {
            notBefore = QStringLiteral("(%1) <= ?").arg(t.expr);
            beyond = QStringLiteral("(%1) < ?").arg(t.expr);
            notBeforeParams << v;
            beyondParams << v;
        } else {
            notBefore = QStringLiteral("((%1) <= ? OR (%1) IS NULL)").arg(t.expr);
            beyond = QStringLiteral("((%1) < ? OR (%1) IS NULL)").arg(t.expr);
            notBeforeParams << v;
            beyondParams << v;
        }
        if (last) {
            sql += beyond;
            params += beyondParams;
        } else {
            sql += notBefore + QStringLiteral(" AND (") + beyond + QStringLiteral(" OR ");
            params += notBeforeParams;
            params += beyondParams;
            ++open;
        }
    }
    sql += QString(open, QLatin1Char(')'));
    return QStringLiteral("(") + sql + QStringLiteral(")");
}

// Rows after `from` and before `to` (either may be absent). Where one bound already leaves out
// the rows whose first order value is null, the other is written without its "or null", so
// that the index on the first term serves both ends of the range: a walk back between two
// stretches then reads only the page it needs, not everything above it.
QStringList Recordset::rangeSql(const QVariantList* from, const QVariantList* to, QVariantList& params) const
{
    const auto excludesNull = [this](const QVariantList* tuple, bool after) {
        return tuple && !m_terms.isEmpty() && !tuple->value(0).isNull() && after != m_terms.first().desc;
    };
    QStringList conds;
    if (from)
        conds << seekSql(*from, true, params, excludesNull(to, false));
    if (to)
        conds << seekSql(*to, false, params, excludesNull(from, true));
    return conds;
}

QVector<Recordset::Row> Recordset::readRows(const QString& extraSql, const QVariantList& extraParams,
                                            bool reverse, int limit, bool withValues, Scope scope) const
{
    QVariantList params;
    QString sql = QStringLiteral("SELECT rowid%1%2 FROM %3 WHERE ")
                      .arg(tupleColumns(), withValues ? QStringLiteral(", rowid AS rowid__, *") : QString(), m_table)
                  + baseSql(params, scope);
    if (!extraSql.isEmpty()) {
        sql += QStringLiteral(" AND ") + extraSql;
        params += extraParams;
    }
    sql += QStringLiteral(" ORDER BY ") + orderSql(reverse);
    if (limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(limit);
    QSqlQuery& q = statement(sql);
    runPrepared(q, params);
    QVector<Row> rows;
    while (nextRow(q)) {
        Row r{q.value(0).toLongLong(), {}};
        r.tuple.reserve(m_terms.size());
        for (int i = 0; i < m_terms.size(); ++i)
            r.tuple << q.value(i + 1);
        if (withValues) {
            // The row's values come with it: what follows the order values is rowid__, *.
            QSqlRecord values = q.record();
            for (int i = 0; i <= m_terms.size(); ++i)
                values.remove(0);
            cacheRows(values);
        }
        rows << r;
    }
    q.finish();
    return rows;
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

// Reads the next keys of gap `gap` (between segment gap-1 and segment gap) from its near end
// in the direction of travel, and joins them to the segment they continue. A gap found empty
// is closed: the segments on both sides become one, or the end segment is marked so.
bool Recordset::fillGap(int gap, bool forward)
{
    const int n = static_cast<int>(m_segs.size());
    QVariantList from = gap > 0 ? m_segs[gap - 1].hi : QVariantList();
    QVariantList to = gap < n ? m_segs[gap].lo : QVariantList();
    QVector<Row> kept;
    QVariantList nearest, farthest;
    bool exhausted = false;
    for (;;) {
        QVariantList params;
        const QStringList conds =
            rangeSql(from.isEmpty() ? nullptr : &from, to.isEmpty() ? nullptr : &to, params);
        const QVector<Row> rows = readRows(conds.join(QStringLiteral(" AND ")), params, !forward, KeyPage);
        if (!rows.isEmpty()) {
            if (nearest.isEmpty())
                nearest = rows.first().tuple;
            farthest = rows.last().tuple;
            (forward ? from : to) = rows.last().tuple;
        }
        // A row changed through the set may turn up again further on: it keeps its place.
        for (const Row& r : rows)
            if (!m_loaded.contains(r.key) && !m_gone.contains(r.key))
                kept << r;
        if (rows.size() < KeyPage) {
            exhausted = true;
            break;
        }
        if (!kept.isEmpty())
            break;
    }
    if (!forward)
        std::reverse(kept.begin(), kept.end());
    for (const Row& r : kept)
        m_loaded.insert(r.key);

    int target = -1;
    if (forward) {
        if (gap > 0) {
            target = gap - 1;
            Segment& s = m_segs[target];
            for (const Row& r : kept) {
                s.keys << r.key;
                s.tuples << r.tuple;
            }
            if (!farthest.isEmpty())
                s.hi = farthest;
        } else if (!kept.isEmpty()) {
            Segment s;
            for (const Row& r : kept) {
                s.keys << r.key;
                s.tuples << r.tuple;
            }
            s.lo = nearest;
            s.hi = farthest;
            s.atStart = true;
            m_segs.insert(m_segs.begin(), s);
            if (m_place == InMain)
                ++m_seg;
            target = 0;
        }
        if (exhausted) {
            if (target >= 0) {
                if (target + 1 < static_cast<int>(m_segs.size()))
                    mergeWithNext(target);
                else
                    m_segs[target].atEnd = true;
            } else if (!m_segs.empty()) {
                m_segs.front().atStart = true;
            } else {
                m_mainEmpty = true;
            }
        }
    } else {
        if (gap < n) {
            target = gap;
            Segment& s = m_segs[target];
            QVector<qint64> keys;
            QVector<QVariantList> tuples;
            for (const Row& r : kept) {
                keys << r.key;
                tuples << r.tuple;
            }
            s.keys = keys + s.keys;
            s.tuples = tuples + s.tuples;
            if (!farthest.isEmpty())
                s.lo = farthest;
            if (m_place == InMain && m_seg == target)
                m_idx += static_cast<int>(kept.size());
        } else if (!kept.isEmpty()) {
            Segment s;
            for (const Row& r : kept) {
                s.keys << r.key;
                s.tuples << r.tuple;
            }
            s.lo = farthest;
            s.hi = nearest;
            s.atEnd = true;
            m_segs.push_back(s);
            target = n;
        }
        if (exhausted) {
            if (target > 0)
                mergeWithNext(target - 1);
            else if (target == 0)
                m_segs.front().atStart = true;
            else if (!m_segs.empty())
                m_segs.back().atEnd = true;
            else
                m_mainEmpty = true;
        }
    }
    return !kept.isEmpty();
}

void Recordset::mergeWithNext(int seg)
{
    Segment& a = m_segs[seg];
    const Segment& b = m_segs[seg + 1];
    const int shift = static_cast<int>(a.keys.size());
    a.keys += b.keys;
    a.tuples += b.tuples;
    a.hi = b.hi;
    a.atEnd = b.atEnd;
    m_segs.erase(m_segs.begin() + seg + 1);
    if (m_place == InMain) {
        if (m_seg == seg + 1) {
            m_seg = seg;
            m_idx += shift;
        } else if (m_seg > seg + 1) {
            --m_seg;
        }
    }
}

// Whether the row `key` comes before the row with order values `tuple`, by its values now.
bool Recordset::comesBefore(qint64 key, const QVariantList& tuple) const
{
    QVariantList params{key};
    const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ? AND ").arg(m_table)
                        + seekSql(tuple, false, params);
    QSqlQuery& q = statement(sql);
    runPrepared(q, params);
    const bool before = nextRow(q);
    q.finish();
    return before;
}

// The segment before which a row not read yet belongs, by its values now.
int Recordset::gapIndexFor(qint64 key) const
{
    int lo = 0;
    int hi = static_cast<int>(m_segs.size());
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (comesBefore(key, m_segs[mid].lo))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// Stretches away from the current row are only a record of what was read: single rows left
// by earlier jumps, and the oldest stretches beyond a few, are let go (they are read again if
// a walk comes to them). Stretches holding a row changed through the set stay: they keep its
// place.
void Recordset::prune()
{
    constexpr int MaxSegments = 8;
    for (int s = static_cast<int>(m_segs.size()) - 1; s >= 0; --s) {
        if (m_place == InMain && m_seg == s)
            continue;
        const Segment& seg = m_segs[s];
        if (seg.keys.size() > 1 && static_cast<int>(m_segs.size()) <= MaxSegments)
            continue;
        bool keep = false;
        for (qint64 k : seg.keys)
            keep = keep || m_edited.contains(k) || k > m_hwm;
        if (keep)
            continue;
        for (qint64 k : seg.keys)
            m_loaded.remove(k);
        m_segs.erase(m_segs.begin() + s);
        if (m_place == InMain && m_seg > s)
            --m_seg;
    }
}

void Recordset::placeRow(const Row& row, int& segOut, int& idxOut)
{
    prune();
    const int g = gapIndexFor(row.key);
    if (row.key > m_hwm)
        m_newer.insert(row.key);
    m_loaded.insert(row.key);
    // A row inside the stretch before (added by others, or moved there by their change) takes
    // its place among that stretch's rows.
    if (g > 0 && comesBefore(row.key, m_segs[g - 1].hi)) {
        Segment& seg = m_segs[g - 1];
        int lo = 0;
        int hi = static_cast<int>(seg.keys.size());
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (comesBefore(row.key, seg.tuples[mid]))
                hi = mid;
            else
                lo = mid + 1;
        }
        seg.keys.insert(lo, row.key);
        seg.tuples.insert(lo, row.tuple);
        if (m_place == InMain && m_seg == g - 1 && m_idx >= lo)
            ++m_idx;
        segOut = g - 1;
        idxOut = lo;
        return;
    }
    Segment s;
    s.keys << row.key;
    s.tuples << row.tuple;
    s.lo = row.tuple;
    s.hi = row.tuple;
    // Only a row the browse does not reach (added by others, or changed by them) lands before
    // the set's start or after its end: the end moves to it.
    const int n = static_cast<int>(m_segs.size());
    if (g == 0 && (n == 0 ? m_mainEmpty : m_segs.front().atStart)) {
        s.atStart = true;
        if (n > 0)
            m_segs.front().atStart = false;
    }
    if (g == n && (n == 0 ? m_mainEmpty : m_segs.back().atEnd)) {
        s.atEnd = true;
        if (n > 0)
            m_segs.back().atEnd = false;
    }
    m_segs.insert(m_segs.begin() + g, s);
    if (m_place == InMain && m_seg >= g)
        ++m_seg;
    segOut = g;
    idxOut = 0;
}

void Recordset::landOn(const Row& row)
{
    Place p = InMain;
    int s = 0, i = 0;
    if (locate(row.key, p, s, i)) {
        m_place = p;
        m_seg = s;
        m_idx = i;
        return;
    }
    // A row above the mark joins the set: the count changes.
    if (row.key > m_hwm || (m_place == Found && m_jump.key > m_hwm))
        m_count = -1;
    m_jump = row;
    m_place = Found;
}

// A found row above the mark that is left unplaced leaves the set again: its count changes.
void Recordset::leaveFound()
{
    if (m_place == Found && m_jump.key > m_hwm)
        m_count = -1;
}

void Recordset::settle()
{
    if (m_place != Found)
        return;
    Place p = InMain;
    int s = 0, i = 0;
    if (!locate(m_jump.key, p, s, i))
        placeRow(m_jump, s, i);
    m_place = p;
    m_seg = s;
    m_idx = i;
}

bool Recordset::locate(qint64 key, Place& place, int& seg, int& idx) const
{
    if (m_loaded.contains(key)) {
        for (int s = 0; s < static_cast<int>(m_segs.size()); ++s) {
            const qsizetype i = m_segs[s].keys.indexOf(key);
            if (i >= 0) {
                place = InMain;
                seg = s;
                idx = static_cast<int>(i);
                return true;
            }
        }
    }
    const qsizetype i = m_added.indexOf(key);
    if (i >= 0) {
        place = InAdded;
        idx = static_cast<int>(i);
        return true;
    }
    return false;
}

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

namespace {
QString marks(int n)
{
    QString s;
    s.reserve(n * 2);
    for (int i = 0; i < n; ++i)
        s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s;
}
}  // namespace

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
        const QVariantList* fromTuple = from == InMain ? &m_segs[fromSeg].tuples[fromIdx]
                                        : from == Found ? &m_jump.tuple
                                                        : nullptr;
        conds << rangeSql(fromTuple, eSeg >= 0 ? &m_segs[eSeg].tuples[eIdx] : nullptr, params);
        if (!m_edited.isEmpty())
            conds << notEditedSql();
        m_cache.clear();
        const QVector<Row> rows = readRows(conds.join(QStringLiteral(" AND ")), params, false, 1, true, Find);
        if (!rows.isEmpty()) {
            landOn(rows.first());
            visit(Jump);
            return true;
        }
        if (eSeg >= 0) {
            m_place = InMain;
            m_seg = eSeg;
            m_idx = eIdx;
            visit(Jump);
            return true;
        }
    }
    // Rows added through the set come last.
    if (!m_added.isEmpty()) {
        const QSet<qint64> hits = matchingAmong(criteria, QSet<qint64>(m_added.cbegin(), m_added.cend()));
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
        if (eSeg < 0 || s > eSeg || (s == eSeg && i > eIdx)) {
            eSeg = s;
            eIdx = i;
        }
    }
    QVariantList params = criteria.params;
    QStringList conds;
    if (!criteria.isEmpty())
        conds << QStringLiteral("(") + criteria.sql + QStringLiteral(")");
    if (eSeg >= 0)
        conds << seekSql(m_segs[eSeg].tuples[eIdx], true, params);
    if (!m_edited.isEmpty())
        conds << notEditedSql();
    m_cache.clear();
    const QVector<Row> rows = readRows(conds.join(QStringLiteral(" AND ")), params, true, 1, true, Find);
    if (!rows.isEmpty()) {
        landOn(rows.first());
        visit(Jump);
        return true;
    }
    if (eSeg >= 0) {
        m_place = InMain;
        m_seg = eSeg;
        m_idx = eIdx;
        visit(Jump);
        return true;
    }
    return false;
}

bool Recordset::findFirst(const Criteria& criteria)
{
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

// ---- values and writes ------------------------------------------------------------------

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
