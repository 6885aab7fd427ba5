#include "transaction.h"

#include <QSqlError>

namespace clinic {

using detail::engineCode;

Transaction::Transaction(Connection& connection) : m_conn(connection)
{
    if (!m_conn.db().transaction())
        throw DbError(QStringLiteral("cannot begin a transaction: %1").arg(m_conn.db().lastError().text()),
                      engineCode(m_conn.db().lastError()));
}

Transaction::~Transaction()
{
    if (!m_done)
        m_conn.db().rollback();
}

void Transaction::commit()
{
    if (!m_conn.db().commit())
        throw DbError(QStringLiteral("commit failed: %1").arg(m_conn.db().lastError().text()),
                      engineCode(m_conn.db().lastError()));
    m_done = true;
}

}  // namespace clinic
