#pragma once
// A fresh clinic database in a temporary folder for one test: every table and the standard
// rows, with the data folder pointed at it. Nothing is shared between tests.

#include <QTemporaryDir>
#include <QString>

class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    QString folder() const { return m_dir.path(); }
    QString file() const;

private:
    QTemporaryDir m_dir;
};

// Every table of the test's file, row by row, as text: what "nothing changed" is compared on.
QString dumpDatabase();
