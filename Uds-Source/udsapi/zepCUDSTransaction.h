// A scoped storage transaction. Guards nest without nesting transactions: a
// guard made while its database is already inside a transaction begins and
// ends nothing, so only the outermost guard that began commits or rolls back.
// A guard that is not ended with commit rolls back when it goes.
#pragma once

#include "zepCUDSObjectPtr.h"

class zepCUDSContext;
class zepCUDSDatabase;

class zepCUDSTransaction
{
public:
    // Holds the database (or the context's); with begin, Begin at once.
    zepCUDSTransaction(zepCUDSDatabase *database, bool begin);
    zepCUDSTransaction(zepCUDSContext *context, bool begin);
    ~zepCUDSTransaction();
    zepCUDSTransaction(const zepCUDSTransaction &) = delete;
    zepCUDSTransaction &operator=(const zepCUDSTransaction &) = delete;

    // -65536 without a database; 0 when this guard or an outer transaction is
    // already active; otherwise the database's Begin.
    int Begin();
    // -65536 without a database; 0 when this guard began nothing; otherwise
    // the database's Commit or Rollback. The guard stays active when that
    // fails (a later End(false) rolls back).
    int End(bool commit);
    bool IsActive() const { return m_Active; }
    // The result of the Begin the constructor ran (0 when it ran none).
    int GetBeginResult() const { return m_BeginResult; }

private:
    bool m_Active;
    int m_BeginResult;
    zepCUDSObjectPtr<zepCUDSDatabase> m_Database;
};
