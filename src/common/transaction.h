#pragma once
// The guard every multi-row save and delete runs in.

#include "connection.h"

namespace clinic {

// Commits only when told; anything else rolls back, so a multi-row save is all or nothing.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    void commit();

private:
    Connection& m_conn;
    bool m_done = false;
};

}  // namespace clinic
