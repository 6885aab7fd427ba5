#pragma once
// The tables of the clinic's database file, their indexes and standard rows, the scratch
// tables of an entry window's connection, and the ordered upgrade steps between versions.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "common/database.h"

namespace clinic {

// PRAGMA user_version of a file made by this program. Raise it by one for every new upgrade
// step (below), never otherwise.
const int SchemaVersion = 12;

// One column as the tables declare it. Kinds map as FieldDef does (Integer SMALLINT, Long
// INTEGER, Text VARCHAR(n) COLLATE NOCASE, ...); a counter is INTEGER PRIMARY KEY
// AUTOINCREMENT, so a key is never given out twice.
struct ColumnDef {
    QString name;
    FieldDef::Type type = FieldDef::Text;
    int size = 0;               // characters, for Text
    bool counter = false;       // the table's counter key
    bool caseSensitive = false; // Text compared exactly (stored passwords)
    QString defaultValue;       // SQL literal, empty for none

    QString declaration() const;  // "name TYPE ..." as in CREATE TABLE
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;

    QString createSql(bool temporary = false) const;
    QStringList columnNames() const;
};

// Every table that the file holds, in creation order.
const QList<TableDef>& fileTables();
// The scratch service lists temp_list_of_khadamat .. temp_list_of_khadamat4: the shape of
// list_of_khadamat, made as TEMP tables of one connection, never in the file.
const QList<TableDef>& scratchTables();
// The CREATE INDEX statements of the file. Text keys are indexed on searchKeySql(field)
// COLLATE NOCASE, which is what Criteria::text compares; numeric keys on the plain field.
QStringList indexStatements();

// The expression finds and the search lists compare a stored text by: titleKeySql(field),
// the field as a title compares. The text-key and name indexes are built on it (COLLATE
// NOCASE).
QString searchKeySql(const QString& field);

// A patient's file number and a physician's council number read as numbers (the number the
// trimmed text starts with; no number reads 0, Null stays Null), exactly as their indexes
// hold them: a query that writes the same text uses the index.
QString fileNumberSql();     // over sick.s_file
QString councilNumberSql();  // over doctors.d_nezam_code

// Creates every table and index of the file (not the scratch tables). Throws DbError.
void createSchema(Connection& c);
// Creates the four scratch tables on this connection when they are missing. Each connection
// has its own, so an entry window's lists are its alone. Throws DbError.
void createScratchTables(Connection& c);
// Writes the standard rows of a new file (body regions 1-17, diagnoses 1-18, main services
// 18-39, insurers 100/103/104/105, specialties, quote sentences). Keys are written
// explicitly; later rows get keys above them. Throws DbError.
void writeStandardRows(Connection& c);

int schemaVersion(Connection& c);
void setSchemaVersion(Connection& c, int version);

// Moves a file from version `from` to version `from + 1`: creates `tables` (with
// createSql), then runs `apply` (indexes, standard rows, changed fields), if any. A new file
// is made at version 1 and taken through every step, so the steps are the only place that
// a later table is declared.
struct UpgradeStep {
    int from = 0;
    QString description;
    std::function<void(Connection&)> apply;
    QList<TableDef> tables;
};

// The program's upgrade steps, ordered by `from`. Each subsystem that adds tables appends
// one step here (and raises SchemaVersion by one).
const QList<UpgradeStep>& upgradeSteps();

// Every table of a file at SchemaVersion: those of version 1 and those the steps add.
QList<TableDef> currentFileTables();

// Runs the steps from `fromVersion` up to `toVersion` in order and writes each new version.
// The caller holds the transaction. Throws DbError when a step is missing or fails.
void runUpgradeSteps(Connection& c, int fromVersion, int toVersion,
                     const QList<UpgradeStep>& steps = upgradeSteps());

}  // namespace clinic
