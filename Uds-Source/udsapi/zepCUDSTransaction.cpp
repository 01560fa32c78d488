// Transaction guard.
#include "zepCUDSTransaction.h"

#include "UdsResult.h"
#include "zepCUDSContext.h"
#include "zepCUDSDatabase.h"

zepCUDSTransaction::zepCUDSTransaction(zepCUDSDatabase *database, bool begin)
    : m_Active(false), m_BeginResult(0), m_Database(database)
{
    // Runs in the body because Begin needs m_Database, which is initialized after m_BeginResult.
    if (begin)
        m_BeginResult = Begin();
}

zepCUDSTransaction::zepCUDSTransaction(zepCUDSContext *context, bool begin)
    : m_Active(false), m_BeginResult(0)
{
    if (context)
        context->GetDatabase(&m_Database);
    if (begin)
        m_BeginResult = Begin();
}

zepCUDSTransaction::~zepCUDSTransaction()
{
    // Does nothing after a successful commit, which cleared m_Active. It must precede the release,
    // since a rollback needs the database.
    End(false);
    m_Database.Release();
}

int zepCUDSTransaction::Begin()
{
    if (!m_Database)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    // For an inner guard this answers 0 and leaves m_Active false, so its End neither commits nor
    // rolls back the outer transaction.
    if (m_Active || m_Database->IsInTransaction())
        return 0;
    const int r = m_Database->Begin();
    if (r == 0)
        m_Active = true;
    return r < 0 ? UDS_TRACE_ERROR(r) : r;
}

int zepCUDSTransaction::End(bool commit)
{
    if (!m_Database)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    if (!m_Active)
        return 0;
    const int r = commit ? m_Database->Commit() : m_Database->Rollback();
    if (r == 0)
        m_Active = false;
    return r < 0 ? UDS_TRACE_ERROR(r) : r;
}
