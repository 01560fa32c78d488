// A database on an in-memory volume: opens always, keeps one table object
// per id, and runs transactions as a snapshot of the volume that a rollback
// restores.
#pragma once

#include "MemVolume.h"
#include "zepCUDSDatabase.h"
#include "zepCUDSObjectPtr.h"
#include "zepCUDSTable.h"

#include <map>

namespace memstore {

class MemDatabase : public zepCUDSDatabase
{
public:
    MemDatabase(zepCUDSContext *context, zepCDbLayout *layout, MemVolume *volume);
    ~MemDatabase() override;

    MemVolume *Volume() const { return m_Volume; }
    zepCUDSContext *ContextPointer() const { return m_Context; }

    int Open(zepCUDSOpenParams *params, zepCUdaContext *providerContext) override;
    int CloneForContext(zepCUDSContext *context, zepCUDSDatabase **out) override;
    bool IsOpen() const override { return m_Open; }
    int Close() override;
    // -65537 when closed or when the layout has no such table.
    int OpenTable(int tableId, unsigned int options, zepCUDSTable **out) override;
    int Begin() override;
    int Commit() override;
    int Rollback() override;
    // The in-memory storage keeps no QuickSpell index: -65589.
    int OpenQuickSpell(const char16_t *name, zepCUDSObjectTypes *types, zepCUDSRowset **out) override;
    int GetDatabaseId(int kind, CEGUID *out) override;
    // No storage session handle: the flat storage entries are never called.
    std::intptr_t GetSession() const override { return -1; }
    int Flush() override { return 0; }
    bool SyncVolume(int) override { return true; }
    const CEGUID *GetVolumeGuid() const override { return &m_Volume->Guid; }

private:
    zepCUDSObjectPtr<MemVolume> m_Volume;
    bool m_Open;
    CEGUID m_DatabaseId;
    std::map<int, zepCUDSObjectPtr<zepCUDSTable>> m_Tables;
};

} // namespace memstore
