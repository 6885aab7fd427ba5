#pragma once
// Driving the code-table windows in tests: typing, list clicks, rows in the database.

#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

#include <functional>

#include "common/database.h"
#include "platform/forms.h"
#include "test_database.h"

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

// A fresh database with the window W shown on it, unloaded at the end; `prepare` changes the
// database before the window loads.
template <class W>
struct WindowSession {
    TestDatabase db;
    W* w = nullptr;

    explicit WindowSession(const std::function<void(clinic::Connection&)>& prepare = {})
    {
        if (prepare) {
            clinic::Connection c(db.file());
            prepare(c);
        }
        w = platform::Forms::show<W>();
    }
    ~WindowSession()
    {
        platform::Forms::unload<W>();
        platform::Forms::destroyPending();
    }
    int mode() const { return static_cast<int>(w->modes.EditMode); }
    // Clicks the title in the window's list.
    void pick(const QString& title)
    {
        const int row = rowOf(w->List1, title);
        QVERIFY2(row >= 0, qPrintable(title));
        clickRow(w->List1, row);
    }
};

}  // namespace refdata_test
