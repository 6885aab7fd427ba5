/*
 * Seeds a test database and drives the compact claim window. Every row goes in through one generic
 * insert, and the patient, doctor, claim and service builders fill fixed columns around the few a
 * test varies. Shared tables are read through a fresh clinic::Connection for each call, while the
 * window's scratch lists are counted through its own connection, dbs. Window helpers show the
 * window and wait until it is active, send keys straight to a widget, choose combo items with the
 * signal a user's choice raises, and unload every form between tests.
 */
#pragma once
// Driving the compact claim window in tests: rows written straight into the database, the
// window shown and active, keys pressed, texts read back.

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>
#include <QtTest>

#include "common/database.h"
#include "common/error_cheking.h"
#include "entry_compact/inp_khedmat_min.h"
#include "platform/forms.h"
#include "platform/messages.h"
#include "platform/xpcombo.h"
#include "test_database.h"

namespace compact_test {

// Inserts one row; returns its counter.
inline qint64 insert(clinic::Connection& c, const QString& table, const QVariantMap& values)
{
    // One "?" for each value: values are bound, while the table and column names are spliced into
    // the text.
    QStringList marks;
    QVariantList params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        marks << QStringLiteral("?");
        params << it.value();
    }
    // keys() and the loop above both follow the map's sorted key order, so each column lines up
    // with its bound value.
    auto q = c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(table, values.keys().join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                         params);
    return q.lastInsertId().toLongLong();
}

// A new connection on every call; the scratch-list test shows it does not see a window's temporary
// tables.
inline QVariant scalar(const QString& sql, const QVariantList& params = {})
{
    clinic::Connection c;
    return c.scalar(sql, params);
}

// Meant for count(*) queries; a null result reads as 0.
inline int rows(const QString& sql, const QVariantList& params = {}) { return scalar(sql, params).toInt(); }

inline qint64 addPatient(clinic::Connection& c, const QString& booklet, const QString& family,
                         const QVariantMap& more = {})
{
    QVariantMap v{{QStringLiteral("s_file"), QStringLiteral("7")},
                  {QStringLiteral("s_family"), family},
                  {QStringLiteral("s_name"), QStringLiteral("N")},
                  {QStringLiteral("s_bimcode"), booklet},
                  {QStringLiteral("s_db_validate"), QStringLiteral("14050630")},
                  {QStringLiteral("s_sex"), 0},
                  {QStringLiteral("s_bm_k"), 103},
                  {QStringLiteral("box"), 2},
                  {QStringLiteral("s_daftar_k"), 8}};
    // QVariantMap::insert replaces an existing key, so entries in more override the defaults, for
    // example s_file "11" in place of "7".
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        v.insert(it.key(), it.value());
    return insert(c, QStringLiteral("sick"), v);
}

inline qint64 addDoctor(clinic::Connection& c, const QString& council, const QString& family)
{
    return insert(c, QStringLiteral("doctors"),
                  {{QStringLiteral("d_nezam_code"), council},
                   {QStringLiteral("d_family"), family},
                   {QStringLiteral("d_name"), QStringLiteral("DN")},
                   {QStringLiteral("d_group"), 2},
                   {QStringLiteral("d_prof_code"), 1},
                   {QStringLiteral("d_melli"), QStringLiteral("ML")}});
}

inline qint64 addClaim(clinic::Connection& c, const QVariantMap& fields)
{
    return insert(c, QStringLiteral("khadamat"), fields);
}

inline void addService(clinic::Connection& c, int list, qint64 claim, const QString& code, double k)
{
    // List 1 is the unsuffixed table and list n adds n, so list 3 writes list_of_khadamat3;
    // khautocode ties each row to its claim.
    const QString table = list == 1 ? QStringLiteral("list_of_khadamat") : QStringLiteral("list_of_khadamat%1").arg(list);
    insert(c, table,
           {{QStringLiteral("khautocode"), claim}, {QStringLiteral("kh_int_code"), code}, {QStringLiteral("k_of_this"), k}});
}

inline QStringList texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

inline int scratchRows(inp_khedmat_min* w, int list)
{
    // Same naming with a temp_ prefix, counted through the window's own connection because these
    // tables cannot be seen from another one.
    const QString table = list == 1 ? QStringLiteral("temp_list_of_khadamat") : QStringLiteral("temp_list_of_khadamat%1").arg(list);
    return w->dbs->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
}

inline inp_khedmat_min* shownWindow()
{
    auto* w = platform::Forms::show<inp_khedmat_min>();
    // A window that never becomes active only logs a warning; the test goes on with it.
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
    return w;
}

inline QWidget* focused() { return QApplication::focusWidget(); }

inline void pressKey(QWidget* target, Qt::Key key)
{
    // Only the press is sent, with no release, and sendEvent delivers it at once to this widget,
    // wherever the focus is.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Chooses an item of a combo box as the user does with the mouse.
inline void choose(platform::XPCombo* box, const QString& text)
{
    const int i = box->findText(text);
    // On failure QVERIFY2 returns from this function, leaving the box unchanged.
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
    // activated is emitted by hand after the index is set, so handlers tied to it run as they
    // would after a click.
    emit box->activated(i);
}

inline void unloadAll()
{
    // Unloads first, then destroys what that left pending, so no window outlives the test that
    // made it.
    platform::Forms::unloadAll();
    platform::Forms::destroyPending();
}

inline QString dump() { return dumpDatabase(); }

}  // namespace compact_test
