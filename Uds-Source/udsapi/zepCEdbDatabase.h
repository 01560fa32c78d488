// The storage engine's database: one mounted volume with one storage
// session, the tables of the layout opened on it, the cursor cache and the
// transaction state. The access layer's context makes one per opened device
// database (Make is the maker it installs) and reaches tables, transactions
// and QuickSpell rowsets only through the zepCUDSDatabase operations.
//
// Results are store codes: 0 success, negative errors (storage failures
// mapped with UdaLastErrorToUds). Nothing throws. One thread at a time.
// Objects handed out through T** carry one reference for the receiver.
#pragma once

#include "zepCUDSDatabase.h"
#include "zepCUDSObjectPtr.h"
#include "zepCUdaHandle.h"
#include "zepcetypes.h"
#include "zepstring_t.h"

#include <cstdint>
#include <map>
#include <string>

class zepCEdbCursorCache;
class zepCEdbUnmount;

class zepCEdbDatabase : public zepCUDSDatabase
{
public:
    zepCEdbDatabase(zepCUDSContext *context, zepCDbLayout *layout);
    // Closes first.
    ~zepCEdbDatabase() override;

    // A new closed database for the context and layout (zepCUDSContext's
    // DatabaseMaker).
    static int Make(zepCUDSContext *context, zepCDbLayout *layout, zepCUDSDatabase **out);

    // Mounts the volume (root folder and volume path joined as
    // zepCUDSOpenParams::UnderRoot does), opens a session. Open flags: 0x80
    // creates the volume anew, 0x200 forces SQL Server Compact; the
    // context's 0x100 limits the cursor cache to 4 handles. A failed mount
    // leaves the database closed; a failed session keeps the mount until
    // Close.
    int Open(zepCUDSOpenParams *params, zepCUdaContext *providerContext) override;
    // A second session on the same mount for another context, with the same
    // open tables (by stored OID) and cache limit; no cached handles, names
    // or database id.
    int CloneForContext(zepCUDSContext *context, zepCUDSDatabase **out) override;
    bool IsOpen() const override { return m_Open; }
    // Rolls back, closes the session, empties the cache, lets go of the
    // mount, forgets tables and names. 0.
    int Close() override;
    // The open table of the id, else a new zepCEdbTable opened with the
    // flags (bit 0 set: no comparison with the layout). A failure leaves
    // nothing in the open-table map. out may be null.
    int OpenTable(int tableId, unsigned int options, zepCUDSTable **out) override;
    int Begin() override;
    int Commit() override;
    int Rollback() override;
    // Answers -65538 until the QuickSpell rowset is part of the engine.
    int OpenQuickSpell(const char16_t *name, zepCUDSObjectTypes *types, zepCUDSRowset **out) override;
    int GetDatabaseId(int kind, CEGUID *out) override;
    std::intptr_t GetSession() const override { return reinterpret_cast<std::intptr_t>(m_Session); }
    int Flush() override;
    bool SyncVolume(int mode) override;
    const CEGUID *GetVolumeGuid() const override { return &m_VolumeId; }

    // The storage session (UDA_INVALID_HANDLE when none).
    UDAHANDLE GetSessionHandle() const { return m_Session; }
    CEGUID *VolumeGuid() { return &m_VolumeId; }
    // 0 and the OID of the stored database of that name (case-sensitive;
    // the last match of an enumeration, the first name seen once cached),
    // 100001 when there is none, negative on failure. oid may be null.
    int FindDatabase(const char16_t *name, CEOID *oid);
    // Forgets a name, so the next FindDatabase enumerates the volume again
    // (after a stored database was renamed or deleted).
    void ForgetName(const char16_t *name);
    // Inside a transaction its start time, else now (kept as the new stamp).
    FILETIME GetTimeStamp();
    void GetCursorCache(zepCEdbCursorCache **out) const;
    // true and the table, with a reference added.
    bool FindOpenTable(int tableId, zepCUDSTable **out) const;
    // An existing entry of the id stays.
    void AddOpenTable(int tableId, zepCUDSTable *table);

private:
    zepCUDSObjectPtr<zepCEdbUnmount> m_Unmount;
    zepCUDSObjectPtr<zepCEdbCursorCache> m_CursorCache;
    CEGUID m_VolumeId;
    UDAHANDLE m_Session;
    bool m_Open;
    FILETIME m_TransactionStart;
    CEGUID m_DatabaseId;
    std::map<int, zepCUDSObjectPtr<zepCUDSTable>> m_OpenTables;
    std::map<std::u16string, CEOID> m_NameCache;
};
