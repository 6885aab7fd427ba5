#pragma once
// Rows for window tests: one row written straight into a table (the dump to compare on is
// dumpDatabase in test_database.h).

#include <QSqlQuery>
#include <QStringList>
#include <QVariantMap>

#include "common/database.h"

namespace test_rows {

// Inserts one row; returns its counter.
inline qint64 insert(clinic::Connection& c, const QString& table, const QVariantMap& values)
{
    QStringList marks;
    QVariantList params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        marks << QStringLiteral("?");
        params << it.value();
    }
    auto q = c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(table, values.keys().join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                         params);
    return q.lastInsertId().toLongLong();
}

}  // namespace test_rows
