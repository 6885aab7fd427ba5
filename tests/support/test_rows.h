#pragma once
// Rows for window tests: one row written straight into a table, and every table of the file
// dumped as text (what "nothing changed" is compared on).

#include <QSqlQuery>
#include <QSqlRecord>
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
    QSqlQuery q = c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(table, values.keys().join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                         params);
    return q.lastInsertId().toLongLong();
}

// Every table of the file, row by row in table order, Null shown as <null>.
inline QString dump()
{
    clinic::Connection c;
    QStringList tables;
    QSqlQuery names = c.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    while (names.next())
        tables << names.value(0).toString();
    QString out;
    for (const QString& t : tables) {
        out += QStringLiteral("[%1]\n").arg(t);
        QSqlQuery q = c.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            out += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return out;
}

}  // namespace test_rows
