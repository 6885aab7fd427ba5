#pragma once
// For the recordset's own files only: how they run the statements they prepare once.

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "db_error.h"

namespace clinic::recordset_sql {

// Binds `params` in order and runs the prepared statement `q` again.
inline void runPrepared(QSqlQuery& q, const QVariantList& params)
{
    q.finish();
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    if (!q.exec())
        throw detail::queryError(q, q.lastQuery());
}

// One "?" per value, comma-separated, for an IN list.
inline QString marks(int n)
{
    QString s;
    s.reserve(n * 2);
    for (int i = 0; i < n; ++i)
        s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s;
}

}  // namespace clinic::recordset_sql
