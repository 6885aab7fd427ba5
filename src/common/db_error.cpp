/*
 * Turns failures of the database layer into DbError and then into Persian text. nextRow and
 * queryError wrap a failed QSqlQuery step in a DbError that carries the engine's words with the
 * SQL and SQLite's primary result code. failureText and startFailureText read that code through
 * causeOf, which logs the engine's words and sorts the code into one kind. They then pick the
 * window's or the start's words for that kind. Exceptions that are not DbError, and codes outside
 * the listed ones, fall to the general text.
 */
#include "db_error.h"

#include "failure_report.h"

#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace clinic {

bool nextRow(QSqlQuery& q)
{
    // QSqlQuery::next() answers false both at the end of the rows and on a failed step; only a set
    // lastError tells the two apart, so a damaged page is never taken for the end of an empty
    // result.
    if (q.next())
        return true;
    if (q.lastError().isValid())
        throw detail::queryError(q, q.lastQuery());
    return false;
}

DbError queryError(const QSqlQuery& q) { return detail::queryError(q, q.lastQuery()); }

namespace detail {
int engineCode(const QSqlError& e)
{
    bool ok = false;
    // The driver gives the code as text and it may be an extended code. Masking the low byte keeps
    // the primary one: 266 (SQLITE_IOERR_READ) & 0xff is 10, SQLITE_IOERR. Text that is not a
    // number gives 0, which causeOf sorts as General.
    const int code = e.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : 0;
}

DbError queryError(const QSqlQuery& q, const QString& sql)
{
    return DbError(QStringLiteral("%1 [%2]").arg(q.lastError().text(), sql), engineCode(q.lastError()));
}
}  // namespace detail

// ---------------------------------------------------------------------------------------------
namespace {

enum class Cause { ReadOnly, Full, Busy, Damaged, Unreadable, General };

// The kind of a failure, from the engine's result code; the engine's words go to the log.
Cause causeOf(const std::exception& e, const char* procedure)
{
    qWarning("%s: %s", procedure ? procedure : "database", e.what());
    // An exception that is not a DbError has no code and is sorted as General; the log line above
    // is still written for it.
    const auto* db = dynamic_cast<const DbError*>(&e);
    switch (db ? db->code() : 0) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return Cause::ReadOnly;
    case SQLITE_FULL:
        return Cause::Full;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Cause::Busy;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Cause::Damaged;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        return Cause::Unreadable;
    default:
        return Cause::General;
    }
}

}  // namespace

QString failureText(const std::exception& e, const char* procedure)
{
    switch (causeOf(e, procedure)) {
    case Cause::ReadOnly:
        return QStringLiteral("اطلاعات ذخيره نشد: برنامه اجازه نوشتن در فايل اطلاعات را ندارد.");
    case Cause::Full:
        return QStringLiteral("اطلاعات ذخيره نشد: ") + fileFailureCause(std::make_error_code(std::errc::no_space_on_device));
    case Cause::Busy:
        return QStringLiteral("فايل اطلاعات در دست کار ديگري است؛ چند لحظه بعد دوباره امتحان کنيد.");
    case Cause::Damaged:
        return QStringLiteral("فايل اطلاعات آسيب ديده است؛ لطفا آخرين نسخه پشتيبان را به جاي آن بگذاريد.");
    case Cause::Unreadable:
        return QStringLiteral("فايل اطلاعات خوانده يا نوشته نشد؛ ديسک يا پوشه اطلاعات را بررسي کنيد.");
    case Cause::General:
        break;
    }
    return QStringLiteral("کار با فايل اطلاعات انجام نشد.");
}

QString diskFullStartText()
{
    return fileFailureCause(std::make_error_code(std::errc::no_space_on_device)) +
           QStringLiteral(" روي ديسک جا باز کنيد و برنامه را دوباره باز کنيد.");
}

QString startFailureText(const std::exception& e, const char* procedure)
{
    switch (causeOf(e, procedure)) {
    case Cause::ReadOnly:
        return QStringLiteral("برنامه اجازه نوشتن در فايل اطلاعات را ندارد. اجازه نوشتن در آن را بدهيد و برنامه را "
                              "دوباره باز کنيد.");
    case Cause::Full:
        return diskFullStartText();
    case Cause::Busy:
        return QStringLiteral("فايل اطلاعات در دست برنامه ديگري است. آن برنامه را ببنديد و برنامه را دوباره باز کنيد.");
    case Cause::Damaged:
        return QStringLiteral("فايل اطلاعات آسيب ديده است. لطفا آخرين نسخه پشتيبان را به جاي آن بگذاريد.");
    case Cause::Unreadable:
        return QStringLiteral("فايل اطلاعات خوانده يا نوشته نشد. ديسک يا پوشه اطلاعات را بررسي کنيد و برنامه را دوباره "
                              "باز کنيد.");
    case Cause::General:
        break;
    }
    return QStringLiteral("کار با فايل اطلاعات انجام نشد. برنامه را دوباره باز کنيد.");
}

}  // namespace clinic
