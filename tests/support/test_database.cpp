/*
 * Gives each test its own copy of a database created once per test program. The first TestDatabase
 * builds the template in a static temporary folder through clinic::prepareDatabase. Each
 * constructor points the data folder at its own temporary folder and copies the template into it.
 * dumpDatabase writes out every table of the current data folder's file.
 */
#include "test_database.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include "common/database.h"
#include "common/database_file.h"

namespace {
// A new database costs a password hash; make one per test program and copy it for each test.
QString templateFile()
{
    // Static, so the folder and its template last until the program ends and serve every test.
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString f = dir.filePath(QStringLiteral("template.db"));
        QString message;
        if (clinic::prepareDatabase(f, &message) != clinic::OpenResult::Created)
            qFatal("test database not created: %s", qPrintable(message));
        return f;
    }();
    return file;
}
}  // namespace

TestDatabase::TestDatabase()
{
    // Set first: file() takes its path from the data folder.
    clinic::DataFolder::set(m_dir.path());
    if (!QFile::copy(templateFile(), file()))
        qFatal("cannot copy the test database to %s", qPrintable(file()));
    QFile(file()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TestDatabase::~TestDatabase() { clinic::DataFolder::set(QString()); }

QString TestDatabase::file() const { return clinic::DataFolder::databaseFile(); }

QString dumpDatabase()
{
    clinic::Connection c;
    QStringList tables;
    // Tables in name order and rows in rowid order, so two dumps of the same data compare equal.
    auto names = c.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    while (names.next())
        tables << names.value(0).toString();
    QString out;
    for (const QString& t : tables) {
        out += QStringLiteral("[%1]\n").arg(t);
        auto q = c.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            out += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return out;
}
