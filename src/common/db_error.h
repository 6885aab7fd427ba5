#pragma once
// The one error of the database layer, and the Persian words a window shows for it.

#include <QString>
#include <stdexcept>

class QSqlError;
class QSqlQuery;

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

// What the start shows for a failure of the file before any window opens (its making, its
// upgrade): the Persian words for the kind and what to do, then start the program again.
QString startFailureText(const std::exception& e, const char* procedure = nullptr);

// The start's words for a disk with no room left, with what to do.
QString diskFullStartText();

// Steps `q` to its next row. A row the engine fails to read (a damaged page, a lost disk) is
// an error, never the end of the rows: throws DbError where QSqlQuery::next() returns false.
bool nextRow(QSqlQuery& q);

// The failure of the statement `q` ran: the engine's words with its SQL (for the log), and
// the engine's result code (for the words the user sees).
DbError queryError(const QSqlQuery& q);

namespace detail {
// SQLite's primary result code of a failed step (the driver gives it as text).
int engineCode(const QSqlError& e);
// The failure of a statement: the engine's words with the SQL, and its result code.
DbError queryError(const QSqlQuery& q, const QString& sql);
}  // namespace detail

}  // namespace clinic
