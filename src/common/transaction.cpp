#include "transaction.h"

#include <QSqlError>

namespace clinic {

// A transaction that writes takes the write lock when it begins and so waits the busy timeout
// for it like any other statement: a deferred one that reads first cannot wait when it comes
// to write, and fails at once while another connection writes.
Transaction::Transaction(Connection& connection) : m_conn(connection)
{
    m_conn.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction()
{
    if (!m_done)
        m_conn.tryExec(QStringLiteral("ROLLBACK"));
}

// A failed commit keeps its cause (a full disk says so); the transaction is rolled back when
// the guard goes.
void Transaction::commit()
{
    m_conn.exec(QStringLiteral("COMMIT"));
    m_done = true;
}

}  // namespace clinic
