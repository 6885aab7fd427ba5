#pragma once
// Driving the physicians, colleagues and patients windows and their search dialogs in tests:
// typing, list picks, and rows written straight into the database before a window opens.

#include <QLineEdit>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVariantMap>
#include <QtTest>

#include "common/database.h"
#include "platform/forms.h"
#include "platform/messages.h"
#include "refdata/search_list.h"

namespace registry_test {

// Types text one character at a time, as a user does (Persian text included).
inline void typeText(QWidget* box, const QString& text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Replaces a box's text by typing: select all, erase, type.
inline void retype(QLineEdit* box, const QString& text)
{
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    typeText(box, text);
}

// Picks a list entry as a click does (the entry becomes the selected one).
inline void pick(QListWidget* list, int row)
{
    QVERIFY2(row >= 0 && row < list->count(), "no such row in the list");
    list->setCurrentRow(row);
}

inline QStringList texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The same for the search dialogs' lists.
inline void pick(registry::SearchList* list, int row)
{
    QVERIFY2(row >= 0 && row < list->count(), "no such row in the list");
    list->setCurrentRow(row);
}

inline QStringList texts(const registry::SearchList* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->text(i);
    return out;
}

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

inline int count(const QString& table)
{
    return scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
}

// Ends a test's windows so the next test gets fresh ones.
template <class... W>
void unloadAll()
{
    (platform::Forms::unload<W>(), ...);
    platform::Forms::destroyPending();
}

}  // namespace registry_test
