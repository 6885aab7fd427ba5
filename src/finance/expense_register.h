#pragma once
// The rules of the expense register (window hazineh) without its widgets: the code/title
// lookups over the three vocabularies, storing and deleting an expense, and the expense
// report's work table.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "common/database.h"

namespace finance {

// What the register's boxes hold, as text.
struct ExpenseBoxes {
    QString date;         // the masked box as shown ("__/__/__" when untyped)
    QString kind;         // expense-kind code
    QString amount;
    QString staff;        // staff code
    QString place;        // place code
    QString description;
};

// The number a code box stores: its leading number (no number is 0), a whole number.
QVariant storedCode(const QString& box);
// The number an amount box stores: the number it shows, typed or pasted alike, read as an amount
// ("150,000" and "150,000 ریال" are 150000); empty is 0. A text that is no amount ("150 هزار")
// never reaches it: the window's save refuses it first (platform::numberBoxesRead).
QVariant storedAmount(const QString& box);
// A stored number as a box shows it: plain decimal text; Null shows as empty.
QString shownNumber(const QVariant& stored);

// One vocabulary (kinds, staff or places) through a recordset in table order: its titles
// for a combo, and the lookups that pair a code box with its combo.
class VocabularyLookup {
public:
    VocabularyLookup(clinic::Connection& connection, const QString& table, const QString& codeField,
                     const QString& titleField);

    // Reads the table again (Refresh).
    void reopen();
    QStringList titles();
    // Title of the first row whose code is the number of the trimmed text; empty when none
    // (or when its title is Null).
    QString titleOf(const QString& codeText);
    // Code (as text) of the first row whose trimmed title is the trimmed text; empty when
    // none or when that row's code is Null.
    QString codeOf(const QString& title);

private:
    clinic::Connection& m_conn;
    QString m_table;
    QString m_code;
    QString m_title;
    std::unique_ptr<clinic::Recordset> m_rs;
};

// The expenses through the register's recordset (table order, rows added join at the end).
class ExpenseSet {
public:
    explicit ExpenseSet(clinic::Connection& connection);

    clinic::Recordset& recordset() { return *m_rs; }
    void reopen();
    // The current row as the boxes show it; nullopt-like empty key when there is none.
    bool hasCurrent() const { return m_rs->hasCurrent(); }
    ExpenseBoxes current() const;
    qint64 currentKey() const;

    // Save: the row whose key is the number of the caption is changed when the set holds
    // it, else a row is added. Returns the key of the row written.
    qint64 save(const QString& keyCaption, const ExpenseBoxes& boxes);
    // Deletes the row whose key is the number of the trimmed caption (none: nothing).
    // Returns the rows deleted.
    int remove(const QString& keyCaption);

private:
    clinic::Connection& m_conn;
    std::unique_ptr<clinic::Recordset> m_rs;
};

// Fills rep_hazineh with the expenses whose trimmed date lies from `from` to `to` (trimmed,
// compared as text, both ends included), each with the titles of its kind, staff member and
// place, in table order. One transaction: emptying and filling land together or not at all.
// Throws clinic::DbError.
void fillExpenseReport(clinic::Connection& connection, const QString& from, const QString& to);
// Empties rep_hazineh (the register's load).
void emptyExpenseReport(clinic::Connection& connection);

}  // namespace finance
