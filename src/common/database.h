#pragma once
// Database access for every window: one connection per window, keyset recordsets with
// find-first, add-new/edit/update/delete, and bulk statements. Every typed value is bound,
// never pasted into SQL. The layer's parts have their own headers; this one brings them all.

#include <QList>
#include <QString>
#include <QStringList>

#include "connection.h"
#include "criteria.h"
#include "db_error.h"
#include "failure_report.h"
#include "recordset.h"
#include "transaction.h"

namespace clinic {

// Bulk statements.
void deleteWhere(Connection& c, const QString& table, const Criteria& criteria = {});
void insertSelect(Connection& c, const QString& target, const QString& source,
                  const Criteria& criteria = {});
bool dropTable(Connection& c, const QString& table);  // false when it failed (e.g. missing)
bool tableExists(Connection& c, const QString& table);
QStringList columnNames(Connection& c, const QString& table);

// Typed fields of tables made by the program (work tables and upgrades).
struct FieldDef {
    enum Type { Integer, Long, Single, Double, Currency, Text, Memo, Date, Boolean };
    QString name;
    Type type = Text;
    int size = 0;  // characters, for Text
    QString sqlType() const;
};

// Work table: drop and create with the fields in order; when the drop is refused (the table
// held open elsewhere) its rows are deleted instead. Throws DbError.
void rebuildWorkTable(Connection& c, const QString& table, const QList<FieldDef>& fields);

// Adds the later fields of the patient table when missing, stopping silently at the first
// failure (a field already there included). Five-field form: vazn, ghad, s_address, tel, mob;
// three-field form: s_address, tel, mob. Uses a connection of its own.
void adfild(const QString& file = DataFolder::databaseFile());
void maketbl(const QString& file = DataFolder::databaseFile());

}  // namespace clinic
