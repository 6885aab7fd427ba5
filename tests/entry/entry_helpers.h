#pragma once
// Driving the prescription window in tests: rows written straight into the database before
// the window opens, a fixed "today", and the window's texts read back.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QVariantMap>
#include <QtTest>

#include "common/database.h"
#include "entry/inp_khedmat.h"
#include "platform/forms.h"
#include "platform/messages.h"

namespace entry_test {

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
                             .arg(table, values.keys().join(QLatin1Char(',')),
                                  marks.join(QLatin1Char(','))),
                         params);
    return q.lastInsertId().toLongLong();
}

inline QVariant scalar(const QString& sql, const QVariantList& params = {})
{
    clinic::Connection c;
    return c.scalar(sql, params);
}

// A prescription with the fields a test names; the others stay Null.
inline qint64 addPrescription(clinic::Connection& c, const QVariantMap& fields)
{
    return insert(c, QStringLiteral("khadamat"), fields);
}

inline void addService(clinic::Connection& c, int list, qint64 prescription, const QString& code,
                       double k)
{
    const QString table = list == 1 ? QStringLiteral("list_of_khadamat")
                                    : QStringLiteral("list_of_khadamat%1").arg(list);
    insert(c, table,
           {{QStringLiteral("khautocode"), prescription},
            {QStringLiteral("kh_int_code"), code},
            {QStringLiteral("k_of_this"), k}});
}

inline QStringList texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Rows of one of the window's scratch lists, read through its own connection.
inline int scratchRows(inp_khedmat* w, int list)
{
    const QString table = list == 1 ? QStringLiteral("temp_list_of_khadamat")
                                    : QStringLiteral("temp_list_of_khadamat%1").arg(list);
    return w->dbs->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
}

// The window sees this day as today while the object lives.
class FixedToday {
public:
    explicit FixedToday(const QString& day) { inp_khedmat::today = [day] { return day; }; }
    ~FixedToday() { inp_khedmat::today = nullptr; }
};

inline void unloadWindow()
{
    platform::Forms::unload<inp_khedmat>();
    platform::Forms::destroyPending();
}

}  // namespace entry_test
