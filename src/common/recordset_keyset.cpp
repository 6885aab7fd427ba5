#include "recordset.h"

#include <QRegularExpression>
#include <algorithm>

#include "recordset_sql.h"

// The set's order and the stretches of keys read in it. The order is the query's, with
// the key last so it is total; keys are read a page at a time by seeking after the last
// key read, so an index on the order serves each page. A row a jump reaches is placed
// among the stretches by its values now, and stretches whose gap reads empty merge.

namespace clinic {

using recordset_sql::runPrepared;

namespace {
// Keys are read this many at a time as the set's order is walked.
constexpr int KeyPage = 100;
}  // namespace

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

}  // namespace clinic
