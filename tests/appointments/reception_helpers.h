#pragma once
// Driving the reception window in tests: rows written straight into the database, the
// window's scratch lists read through its own connection, every table dumped as text.

#include <QApplication>
#include <QListWidget>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>
#include <QtTest>

#include "appointments/paziresh.h"
#include "common/database.h"
#include "entry/entry_support.h"
#include "platform/forms.h"
#include "platform/messages.h"
#include "platform/xpcombo.h"
#include "test_database.h"
#include "test_rows.h"

namespace reception_test {

inline QString dump() { return dumpDatabase(); }
using test_rows::insert;

inline qint64 insert(const QString& table, const QVariantMap& values)
{
    clinic::Connection c;
    return insert(c, table, values);
}

inline QVariant scalar(const QString& sql, const QVariantList& params = {})
{
    clinic::Connection c;
    return c.scalar(sql, params);
}

inline int rows(const QString& sql, const QVariantList& params = {}) { return scalar(sql, params).toInt(); }

inline QStringList texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

inline int scratchRows(paziresh* w, int list)
{
    return w->dbs->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(entry::scratchTables().at(list - 1))).toInt();
}

inline void addScratch(paziresh* w, int list, const QString& code, double k)
{
    w->dbs->exec(QStringLiteral("INSERT INTO %1 (khautocode, kh_int_code, k_of_this) VALUES (?, ?, ?)")
                     .arg(entry::scratchTables().at(list - 1)),
                 {w->khdm->text(), code, k});
}

// Chooses an item of a combo box as the user does with the mouse.
inline void choose(platform::XPCombo* box, const QString& text)
{
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// Types text one character at a time (Persian included).
inline void typeChars(QWidget* box, const QString& text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

inline paziresh* shownWindow()
{
    auto* w = platform::Forms::show<paziresh>();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
    return w;
}

inline QWidget* focused() { return QApplication::focusWidget(); }

inline void unloadAll()
{
    platform::Forms::unload<paziresh>();
    platform::Forms::destroyPending();
}

}  // namespace reception_test
