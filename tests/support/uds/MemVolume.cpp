// The in-memory volume and its database maker.
#include "MemVolume.h"

#include "MemDatabase.h"
#include "zepCUDSObjectPtr.h"

namespace memstore {

namespace {
zepCUDSObjectPtr<MemVolume> g_installed;

int makeDatabase(zepCUDSContext *context, zepCDbLayout *layout, zepCUDSDatabase **out)
{
    if (!g_installed)
        return -65537;
    MemDatabase *database = new MemDatabase(context, layout, g_installed);
    database->AddRef();
    *out = database;
    return 0;
}
} // namespace

MemVolume::MemVolume() : Guid()
{
    static std::uint32_t serial = 0;
    Guid.Data1 = 0x4D454D00u | (++serial & 0xFFu);
}

MemVolume::~MemVolume() = default;

int MemVolume::RowCount(int tableId) const
{
    const auto it = Tables.find(tableId);
    return it == Tables.end() ? 0 : int(it->second.size());
}

void MemVolume::TakeSnapshot()
{
    m_Snapshot = Tables;
    m_SnapshotNextOid = NextOid;
    m_HasSnapshot = true;
}

void MemVolume::RestoreSnapshot()
{
    if (!m_HasSnapshot)
        return;
    Tables = m_Snapshot;
    NextOid = m_SnapshotNextOid;
    DropSnapshot();
}

void MemVolume::DropSnapshot()
{
    m_Snapshot.clear();
    m_HasSnapshot = false;
}

zepCUDSContext::DatabaseMaker MemVolume::Install()
{
    g_installed = this;
    return zepCUDSContext::SetDatabaseMaker(makeDatabase);
}

void MemVolume::Uninstall(zepCUDSContext::DatabaseMaker previous)
{
    zepCUDSContext::SetDatabaseMaker(previous);
    g_installed.Release();
}

MemVolume *MemVolume::Installed()
{
    return g_installed;
}

} // namespace memstore
