#pragma once
// Driving the code-table windows in tests: typing, list clicks, rows in the database.

#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

#include "common/database.h"

namespace refdata_test {

// Types text one character at a time, as a user does (Persian text included).
inline void typeText(QWidget* box, const QString& text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Clears a box as a user would: select all, then Backspace.
inline void eraseText(QLineEdit* box)
{
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
}

// Clicks the list's row with the mouse.
inline void clickRow(QListWidget* list, int row)
{
    QListWidgetItem* item = list->item(row);
    QVERIFY2(item, "no such row in the list");
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

inline int rowOf(QListWidget* list, const QString& title)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == title)
            return i;
    return -1;
}

inline QStringList listTexts(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

inline int count(const QString& file, const QString& table, const QString& where = {},
                 const QVariantList& params = {})
{
    clinic::Connection c(file);
    QString sql = QStringLiteral("SELECT count(*) FROM ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return c.scalar(sql, params).toInt();
}

inline QVariant value(const QString& file, const QString& sql, const QVariantList& params = {})
{
    clinic::Connection c(file);
    return c.scalar(sql, params);
}

inline void exec(const QString& file, const QString& sql, const QVariantList& params = {})
{
    clinic::Connection c(file);
    c.exec(sql, params);
}

}  // namespace refdata_test
