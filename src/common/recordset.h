#pragma once
// The keyset recordset every window browses and finds with. One class, its work in one file
// per concern: recordset.cpp opens, moves and counts; recordset_keyset.cpp keeps the order
// and the stretches of keys read; recordset_find.cpp finds; recordset_edit.cpp writes;
// recordset_fields.cpp reads the current row's fields.

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <vector>

#include "connection.h"
#include "criteria.h"

namespace clinic {

// A keyset over one table in the query's order as at opening: rows added through it come
// last, changed rows keep their place, deleted rows leave it. Values are read from the
// database when a row is visited, so they are current.
//
// Opening costs the same whatever the table's size: the keys are read a page at a time as
// the set is walked (by seeking in the order from the last key read, so an index on the
// order serves each page), and the count is asked of SQL when wanted. Browsing is stable:
// rows added by others after opening (above the highest key at opening) are not walked
// into. Finds are current: a find by key or criteria sees every committed row, including
// those added by others since opening, which then join the set where their order puts them.
// A find reads one row: the first match after the current place, by SQL with a limit.
// docs/architecture.md tells the design whole.
class Recordset {
public:
    Recordset(Connection& connection, const QString& table, const Criteria& where = {},
              const QString& orderBy = {});

    const QString& table() const { return m_table; }
    Connection& connection() { return m_conn; }
    const Criteria& where() const { return m_where; }
    const QString& orderBy() const { return m_order; }

    // Reads the keyset again with the same where and order; moves to the first row.
    void requery();

    int recordCount() const;
    bool isEmpty() const;
    bool bof() const;
    bool eof() const;
    bool hasCurrent() const { return m_place == InMain || m_place == InAdded || m_place == Found; }
    // Index of the current row in the set (-1 before the first, recordCount() after the
    // last). Counts the rows before it by SQL when it stands deep in the set.
    int position() const;

    void moveFirst();
    void moveLast();
    void moveNext();      // past the last row: eof()
    void movePrevious();  // before the first row: bof()
    bool moveToKey(qint64 key);

    // First matching row in the recordset's order becomes current; with no match the current
    // row stays where it was and noMatch() is true.
    bool findFirst(const Criteria& criteria);
    // First matching row after the current one.
    bool findNext(const Criteria& criteria);
    bool findLast(const Criteria& criteria);
    bool noMatch() const { return m_noMatch; }

    // The keys of the rows of this set that also match `criteria`, in the set's order (by
    // SQL: a row changed through the set is placed by its values now), rows added through it
    // last. Reads keys only; the position does not move. For lists over the whole set.
    QVector<qint64> keysWhere(const Criteria& criteria) const;
    // The same, keeping only the rows whose `field` (its text, or Null) `takes` says yes to:
    // a test SQL cannot make through an index is made once a row here, not by the engine on
    // every row of the range.
    QVector<qint64> keysWhere(const Criteria& criteria, const QString& field,
                              const std::function<bool(const QVariant&)>& takes) const;

    // Fields of the current row (or of the row being written between addNew/edit and update).
    QVariant value(const QString& field) const;
    QString text(const QString& field) const;  // Null reads as ""
    bool isNull(const QString& field) const { return value(field).isNull(); }
    qint64 key() const;  // rowid (the counter key) of the current row

    void addNew();
    void edit();
    void setValue(const QString& field, const QVariant& value);
    // Writes the pending addNew/edit; after addNew the new row is appended to the keyset
    // (the current row does not move). Returns the key of the row written.
    qint64 update();
    void cancelUpdate();
    bool editing() const { return m_editMode != None; }
    qint64 lastModified() const { return m_lastModified; }

    // Deletes the current row; the position then stands on the row after it.
    void remove();

private:
    enum EditMode { None, Adding, Editing };
    // Where the position stands: before the first row, on a row of the keys read by the
    // query (`m_seg`, `m_idx`), on a row added through the set (`m_idx`), on a row a find
    // reached and not yet placed among the stretches (`m_jump`), after the last.
    enum Place { Before, InMain, InAdded, Found, After };
    // Which rows a statement may see: the browse (up to the high-water mark) or every
    // committed row but those added through the set (finds).
    enum Scope { Browse, BrowseKeys, Find };
    enum Visit { Jump, Forward, Backward };
    struct Term {
        QString expr;
        bool desc = false;
    };
    // A stretch of the set's order whose keys have been read, in order. `lo` and `hi` are the
    // order values of the first and last row that the reads covered there (rowid last), the
    // bounds for reading what lies between two stretches.
    struct Segment {
        QVector<qint64> keys;
        QVector<QVariantList> tuples;
        QVariantList lo, hi;
        bool atStart = false;  // nothing of the set comes before it
        bool atEnd = false;    // nothing comes after it (but rows added through the set)
    };
    struct Row {
        qint64 key;
        QVariantList tuple;
    };

    // recordset_keyset.cpp
    void parseOrder();
    QString orderSql(bool reverse) const;
    QString tupleColumns() const;
    // The set's own condition: its where clause, and for browsing the high-water mark.
    QString baseSql(QVariantList& params, Scope scope = Browse) const;
    // Rows strictly after (or before) `tuple` in the set's order.
    QString seekSql(const QVariantList& tuple, bool after, QVariantList& params, bool firstNotNull = false) const;
    QStringList rangeSql(const QVariantList* from, const QVariantList* to, QVariantList& params) const;
    // Keys and order values of the set's rows; withValues also keeps each row's values.
    QVector<Row> readRows(const QString& extraSql, const QVariantList& extraParams, bool reverse,
                          int limit, bool withValues = false, Scope scope = Browse) const;
    void prune();
    bool fillGap(int gap, bool forward);
    void mergeWithNext(int seg);
    // Places a row not read yet among the stretches by its values now: inside the stretch
    // whose range holds it, or as a stretch of its own between two.
    void placeRow(const Row& row, int& seg, int& idx);
    bool comesBefore(qint64 key, const QVariantList& tuple) const;
    void landOn(const Row& row);
    // A find's end: the first row it read, else the edited row (eSeg, eIdx) when there is one.
    bool landOnFound(const QVector<Row>& rows, int eSeg, int eIdx);
    // Places the row a find reached among the stretches (a query per few stretches), when a
    // walk, a count of places or an edit needs it.
    void settle();
    void leaveFound();
    bool locate(qint64 key, Place& place, int& seg, int& idx) const;
    int gapIndexFor(qint64 key) const;

    // recordset.cpp
    void load();
    void stepForward();
    void stepBackward();
    void enterFromStart();
    void enterFromEnd(bool withAdded);
    bool visit(Visit how);
    void walk(bool forward, bool jump);
    qint64 currentKey() const;
    bool atOrAfter(Place place, int seg, int idx) const;  // compares with the current place

    // recordset_find.cpp
    bool firstMatch(const Criteria& criteria, bool fromCurrent);
    bool lastMatch(const Criteria& criteria);
    QSet<qint64> matchingAmong(const Criteria& criteria, const QSet<qint64>& keys) const;
    QString notEditedSql() const;
    QString notAddedSql() const;

    // recordset.cpp: counts
    int newerCount(bool placedToo) const;
    int gapCount(int gap) const;
    int mainCount() const;
    int liveCount(const QVector<qint64>& keys, int from, int to) const;

    // recordset_fields.cpp
    const QSqlRecord& currentRecord() const;
    void requireCurrent(const char* what) const;

    Connection& m_conn;
    QString m_table;
    Criteria m_where;
    QString m_order;
    QVector<Term> m_terms;
    qint64 m_hwm = 0;

    std::vector<Segment> m_segs;
    QVector<qint64> m_added;   // rows added through the set, in the order added
    QSet<qint64> m_loaded;     // keys held by the segments
    QSet<qint64> m_edited;     // rows changed through the set: they keep their place
    QSet<qint64> m_gone;       // rows found deleted: skipped, never shown again
    bool m_mainEmpty = false;  // the query's part of the set is known to hold no row
    Place m_place = Before;
    int m_seg = 0;
    int m_idx = 0;
    bool m_noMatch = false;
    Row m_jump{0, {}};         // the row a find reached, while it is not placed
    QSet<qint64> m_newer;      // rows above the mark placed in the stretches by finds
    mutable int m_count = -1;  // the count asked of SQL, until the set changes

    // Statements prepared once per recordset and run again with new values.
    QSqlQuery& statement(const QString& sql) const;
    void cacheRows(QSqlQuery& q) const;
    void cacheRows(QSqlRecord row) const;

    // Rows already read. A jump (find, first, last) reads one row; a walk reads a page ahead,
    // so stepping through the set costs one query per page.
    mutable QHash<qint64, QSqlRecord> m_cache;
    mutable QHash<QString, QSqlQuery> m_statements;
    QSqlRecord m_columns;

    EditMode m_editMode = None;
    QSqlRecord m_buffer;
    QHash<QString, QVariant> m_changes;
    qint64 m_lastModified = -1;
};

}  // namespace clinic
