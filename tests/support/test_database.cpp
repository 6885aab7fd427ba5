#include "test_database.h"

#include <QFile>
#include <QtTest>

#include "common/database.h"
#include "common/database_file.h"

namespace {
// A new database costs a password hash; make one per test program and copy it for each test.
QString templateFile()
{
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
    clinic::DataFolder::set(m_dir.path());
    if (!QFile::copy(templateFile(), file()))
        qFatal("cannot copy the test database to %s", qPrintable(file()));
    QFile(file()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TestDatabase::~TestDatabase() { clinic::DataFolder::set(QString()); }

QString TestDatabase::file() const { return clinic::DataFolder::databaseFile(); }
