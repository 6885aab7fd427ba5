#pragma once
// Database access for every window: one connection per window, keyset recordsets with
// find-first, add-new/edit/update/delete, and bulk statements. Every typed value is bound,
// never pasted into SQL.

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>
#include <stdexcept>

namespace clinic {

class DbError : public std::runtime_error {
public:
    // `code`: SQLite's primary result code (SQLITE_READONLY, SQLITE_FULL, ...), 0 when the
    // failure is not the engine's.
    explicit DbError(const QString& message, int code = 0)
        : std::runtime_error(message.toStdString()), m_code(code) {}
    QString message() const { return QString::fromStdString(what()); }
    int code() const { return m_code; }

private:
    int m_code = 0;
};

// What a window shows for a failure: Persian words for its kind (the file cannot be written,
// the disk is full, the file is busy, the file is damaged, or a general failure), never the
// engine's English, which goes to the log (`procedure` names the step there).
QString failureText(const std::exception& e, const char* procedure = nullptr);

// Where the clinic's data lives. Default: the user's application data folder; the
// --data option or CLINIC_DATA_DIR points it elsewhere, and tests use temporary folders.
namespace DataFolder {
void set(const QString& folder);
QString path();
QString databaseFile();  // path() + "/kavosin.db"
}  // namespace DataFolder

// One open connection to the database file (WAL, busy timeout). A window keeps one for as
// long as it lives; a task that needs the database briefly makes a local one.
class Connection {
public:
    explicit Connection(const QString& file = DataFolder::databaseFile());
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QSqlDatabase& db() { return m_db; }
    const QString& file() const { return m_file; }

    // Runs one statement with bound values; throws DbError on failure.
    QSqlQuery exec(const QString& sql, const QVariantList& params = {});
    // Same, but reports failure by returning false (for steps whose failure is expected).
    bool tryExec(const QString& sql, const QVariantList& params = {});
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

private:
    QString m_file;
    QString m_name;
    QSqlDatabase m_db;
};

// A where-clause fragment with its bound values. Field names come from code, values from
// the user: values are always parameters.
struct Criteria {
    QString sql;
    QVariantList params;

    bool isEmpty() const { return sql.isEmpty(); }

    // trim(field) = trim(value), ignoring case and the yeh / kaf letter forms (foldSql on the
    // field, foldLetters on the value): the rule for text keys (titles, codes, file and
    // booklet numbers held as text).
    static Criteria text(const QString& field, const QString& value);
    // field = the leading number of the trimmed text (0 when it has none), Persian and
    // Arabic-Indic digits read as digits: the rule for numeric keys and counters, so "12a"
    // finds 12 and "۱۲" finds 12.
    static Criteria number(const QString& field, const QString& typed);
    static Criteria number(const QString& field, double value);
    // field = value exactly, untrimmed (the few lookups that compare the field as stored).
    static Criteria equals(const QString& field, const QVariant& value);
    static Criteria raw(const QString& sql, const QVariantList& params = {});

    Criteria operator&&(const Criteria& other) const;
};

// A keyset over one table in the query's order as at opening: rows added through it come
// last, changed rows keep their place, deleted rows leave it. Values are read from the
// database when a row is visited, so they are current.
class Recordset {
public:
    Recordset(Connection& connection, const QString& table, const Criteria& where = {},
              const QString& orderBy = {});

    const QString& table() const { return m_table; }
    Connection& connection() { return m_conn; }

    // Reads the keyset again with the same where and order; moves to the first row.
    void requery();

    int recordCount() const { return m_keys.size(); }
    bool isEmpty() const { return m_keys.isEmpty(); }
    bool bof() const { return m_pos < 0 || m_keys.isEmpty(); }
    bool eof() const { return m_pos >= m_keys.size() || m_keys.isEmpty(); }
    bool hasCurrent() const { return !bof() && !eof(); }
    int position() const { return m_pos; }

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
    void load();
    const QSqlRecord& currentRecord() const;
    void requireCurrent(const char* what) const;
    int firstMatchAfter(const Criteria& criteria, int after, bool last = false);
    QString whereSql(const Criteria& extra) const;
    QVariantList whereParams(const Criteria& extra) const;
    void reindexFrom(int from);

    Connection& m_conn;
    QString m_table;
    Criteria m_where;
    QString m_order;
    QVector<qint64> m_keys;
    QHash<qint64, int> m_index;
    int m_pos = -1;
    bool m_noMatch = false;

    // Statements prepared once per recordset and run again with new values.
    QSqlQuery& statement(const QString& sql) const;
    void cacheRows(QSqlQuery& q) const;

    // Rows already read. A jump (find, first, last) reads one row; a walk reads a page ahead,
    // so stepping through the set costs one query per page.
    mutable QHash<qint64, QSqlRecord> m_cache;
    mutable int m_lastRead = -2;
    mutable QHash<QString, QSqlQuery> m_statements;
    QSqlRecord m_columns;

    EditMode m_editMode = None;
    QSqlRecord m_buffer;
    QHash<QString, QVariant> m_changes;
    qint64 m_lastModified = -1;
};

// Commits only when told; anything else rolls back, so a multi-row save is all or nothing.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    void commit();

private:
    Connection& m_conn;
    bool m_done = false;
};

// Bulk statements.
void deleteWhere(Connection& c, const QString& table, const Criteria& criteria = {});
void insertSelect(Connection& c, const QString& target, const QString& source,
                  const Criteria& criteria = {});
bool dropTable(Connection& c, const QString& table);  // false when it failed (e.g. missing)
bool tableExists(Connection& c, const QString& table);
QStringList columnNames(Connection& c, const QString& table);

// Typed fields of tables made by the program (work tables and upgrades).
struct FieldDef {
    enum Type { Integer, Long, Single, Double, Currency, Text, Memo, Date, Boolean };
    QString name;
    Type type = Text;
    int size = 0;  // characters, for Text
    QString sqlType() const;
};

// Work table: drop (a failed drop is ignored), create with the fields in order.
void rebuildWorkTable(Connection& c, const QString& table, const QList<FieldDef>& fields);

// Adds the later fields of the patient table when missing, stopping silently at the first
// failure (a field already there included). Five-field form: vazn, ghad, s_address, tel, mob;
// three-field form: s_address, tel, mob. Uses a connection of its own.
void adfild(const QString& file = DataFolder::databaseFile());
void maketbl(const QString& file = DataFolder::databaseFile());

}  // namespace clinic
