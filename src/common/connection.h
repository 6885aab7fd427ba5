#pragma once
// Where the data file is, and one open connection to it.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>

#include "db_error.h"

namespace clinic {

// Where the clinic's data lives. Default: the user's application data folder; the
// --data option or CLINIC_DATA_DIR points it elsewhere, and tests use temporary folders.
namespace DataFolder {
void set(const QString& folder);
QString path();
QString databaseFile();  // path() + "/kavosin.db"
}  // namespace DataFolder

// The rows of a statement run by a connection. Its next() is nextRow(): a row the engine
// fails to read throws DbError instead of ending the rows as if they were all read.
class Query : public QSqlQuery {
public:
    Query(QSqlQuery&& q) : QSqlQuery(std::move(q)) {}
    bool next() { return nextRow(*this); }
};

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
    Query exec(const QString& sql, const QVariantList& params = {});
    // Same, but reports failure by returning false (for steps whose failure is expected).
    bool tryExec(const QString& sql, const QVariantList& params = {});
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // First column of every row as a key, read straight from the engine: for long lists of
    // keys, where a row object per key would cost more than the query.
    QVector<qint64> keys(const QString& sql, const QVariantList& params = {});
    // The same with the second column's text of each row, Null kept apart from empty text.
    struct KeyedText {
        qint64 key = 0;
        QString text;
        bool null = true;
    };
    QVector<KeyedText> keyedTexts(const QString& sql, const QVariantList& params = {});

private:
    QString m_file;
    QString m_name;
    QSqlDatabase m_db;
};

}  // namespace clinic
