/*
 * Builds bulk SQL statements from a table name and a Criteria, rebuilds the program's work tables
 * from FieldDef lists, and adds missing columns to the patient table. Table and field names are
 * pasted into the SQL text, while criteria values always travel as bound parameters.
 * rebuildWorkTable relies on dropTable and tableExists to choose between recreating a table and
 * emptying it. adfild and maketbl share appendFields, which opens its own Connection on the given
 * file.
 */
#include "database.h"

namespace clinic {

void deleteWhere(Connection& c, const QString& table, const Criteria& criteria)
{
    QString sql = QStringLiteral("DELETE FROM %1").arg(table);
    // An empty Criteria leaves the WHERE out, so the statement deletes every row of the table.
    if (!criteria.isEmpty())
        sql += QStringLiteral(" WHERE ") + criteria.sql;
    c.exec(sql, criteria.params);
}

void insertSelect(Connection& c, const QString& target, const QString& source,
                  const Criteria& criteria)
{
    // SELECT * fills the target by column position, not by name, so both tables need their columns
    // in the same order.
    QString sql = QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(target, source);
    if (!criteria.isEmpty())
        sql += QStringLiteral(" WHERE ") + criteria.sql;
    c.exec(sql, criteria.params);
}

bool dropTable(Connection& c, const QString& table)
{
    return c.tryExec(QStringLiteral("DROP TABLE %1").arg(table));
}

bool tableExists(Connection& c, const QString& table)
{
    // Comparing lower() of both sides finds the table whatever case its name was created in.
    return c.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND "
                                   "lower(name)=lower(?)"),
                    {table})
               .toInt() > 0;
}

QStringList columnNames(Connection& c, const QString& table)
{
    QStringList names;
    Query q = c.exec(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QString FieldDef::sqlType() const
{
    switch (type) {
    case Integer: return QStringLiteral("SMALLINT");
    case Long: return QStringLiteral("INTEGER");
    case Single: return QStringLiteral("REAL");
    case Double: return QStringLiteral("DOUBLE");
    case Currency: return QStringLiteral("NUMERIC");
    // A size of 0 or less falls back to 255, so kAddress gives VARCHAR(85) and a FieldDef with no
    // size gives VARCHAR(255).
    case Text: return QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(size > 0 ? size : 255);
    case Memo: return QStringLiteral("TEXT COLLATE NOCASE");
    case Date: return QStringLiteral("DATETIME");
    case Boolean: return QStringLiteral("BOOLEAN");
    }
    return QStringLiteral("TEXT");
}

void rebuildWorkTable(Connection& c, const QString& table, const QList<FieldDef>& fields)
{
    // A failed drop of a table that does not exist falls through to CREATE TABLE.
    if (!dropTable(c, table) && tableExists(c, table)) {
        // The drop was refused (another connection reads it): its rows must still go, or
        // they would print with this run's.
        c.exec(QStringLiteral("DELETE FROM %1").arg(table));
        return;
    }
    QStringList cols;
    for (const FieldDef& f : fields)
        cols << f.name + QLatin1Char(' ') + f.sqlType();
    c.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, cols.join(QStringLiteral(", "))));
}

namespace {
void appendFields(const QString& file, const QList<FieldDef>& fields)
{
    try {
        Connection c(file);
        for (const FieldDef& f : fields) {
            // Adding a column that already exists fails, so the fields must be listed in the order
            // they were added. If vazn is already present, adfild stops at it and never adds the
            // fields after it.
            if (!c.tryExec(QStringLiteral("ALTER TABLE sick ADD COLUMN %1 %2").arg(f.name, f.sqlType())))
                return;  // the first failure ends the upgrade, silently
        }
    } catch (const DbError&) {
        // A file that cannot be opened is left as it is; the window's load goes on.
    }
}

const FieldDef kAddress{QStringLiteral("s_address"), FieldDef::Text, 85};
const FieldDef kTel{QStringLiteral("tel"), FieldDef::Text, 15};
const FieldDef kMob{QStringLiteral("mob"), FieldDef::Text, 15};
}  // namespace

void adfild(const QString& file)
{
    appendFields(file, {{QStringLiteral("vazn"), FieldDef::Integer, 0},
                        {QStringLiteral("ghad"), FieldDef::Integer, 0},
                        kAddress, kTel, kMob});
}

void maketbl(const QString& file) { appendFields(file, {kAddress, kTel, kMob}); }

}  // namespace clinic
