// In-memory database.
#include "MemDatabase.h"

#include "MemTable.h"
#include "UdsResult.h"
#include "zepCDbLayout.h"

namespace memstore {

// Implements a database on a MemVolume that clones for other contexts share, while each database
// keeps its own map of tables. Open has to come before OpenTable and Begin, which fail on a closed
// database. Begin takes a snapshot of the volume, Commit drops it and Rollback restores it, so a
// rollback acts on the shared volume and not just on this object.
MemDatabase::MemDatabase(zepCUDSContext *context, zepCDbLayout *layout, MemVolume *volume)
    : zepCUDSDatabase(context, layout), m_Volume(volume), m_Open(false), m_DatabaseId()
{
}

MemDatabase::~MemDatabase()
{
    Close();
}

int MemDatabase::Open(zepCUDSOpenParams *, zepCUdaContext *)
{
    m_Open = true;
    return 0;
}

int MemDatabase::CloneForContext(zepCUDSContext *context, zepCUDSDatabase **out)
{
    MemDatabase *clone = new MemDatabase(context, m_Layout, m_Volume);
    clone->m_Open = m_Open;
    clone->AddRef();
    *out = clone;
    return 0;
}

int MemDatabase::Close()
{
    // Has to come before the state is cleared: an unfinished transaction would otherwise leave its
    // changes in the volume.
    if (m_InTransaction)
        Rollback();
    m_Tables.clear();
    m_Open = false;
    return 0;
}

int MemDatabase::OpenTable(int tableId, unsigned int, zepCUDSTable **out)
{
    if (!m_Open || !m_Layout || !m_Layout->GetTable(tableId))
        return UDS_E_INTERNAL;
    zepCUDSObjectPtr<zepCUDSTable> &table = m_Tables[tableId];
    if (!table)
        table = new MemTable(this, tableId);
    if (out)
        *out = table.Copy();
    return 0;
}

int MemDatabase::Begin()
{
    if (!m_Open)
        return UDS_E_INTERNAL;
    if (m_InTransaction)
        return UDS_E_NESTED_TRANSACTION;
    ++m_Volume->Begins;
    m_Volume->TakeSnapshot();
    m_InTransaction = true;
    return 0;
}

int MemDatabase::Commit()
{
    if (!m_InTransaction)
        return UDS_E_INTERNAL;
    ++m_Volume->Commits;
    // A set code makes the commit fail with the snapshot and m_InTransaction kept, so the caller
    // can still roll back.
    if (m_Volume->FailCommitCode)
        return m_Volume->FailCommitCode;
    m_Volume->DropSnapshot();
    m_InTransaction = false;
    return 0;
}

int MemDatabase::Rollback()
{
    if (!m_InTransaction)
        return UDS_E_INTERNAL;
    ++m_Volume->Rollbacks;
    m_Volume->RestoreSnapshot();
    m_InTransaction = false;
    return 0;
}

int MemDatabase::OpenQuickSpell(const char16_t *, zepCUDSObjectTypes *, zepCUDSRowset **out)
{
    if (out)
        *out = nullptr;
    return UDS_E_NOT_SUPPORTED;
}

int MemDatabase::GetDatabaseId(int kind, CEGUID *out)
{
    // Kind 1 stores the volume's id and leaves out untouched; other kinds hand out the stored id,
    // all zeros until then.
    if (kind == 1) {
        m_DatabaseId = m_Volume->Guid;
        return 0;
    }
    if (!out)
        return UDS_E_INVALIDARG;
    *out = m_DatabaseId;
    return 0;
}

} // namespace memstore
