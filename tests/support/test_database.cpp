#include "test_database.h"

#include <QtTest>

#include "common/database.h"
#include "common/database_file.h"

TestDatabase::TestDatabase()
{
    clinic::DataFolder::set(m_dir.path());
    QString message;
    const auto result = clinic::prepareDatabase(file(), &message);
    if (result != clinic::OpenResult::Created)
        qFatal("test database not created: %s", qPrintable(message));
}

TestDatabase::~TestDatabase() { clinic::DataFolder::set(QString()); }

QString TestDatabase::file() const { return clinic::DataFolder::databaseFile(); }
