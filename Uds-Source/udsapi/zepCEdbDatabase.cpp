// EDB database: mount and session, open tables, cursor cache, transactions,
// clones for other contexts and the name cache of stored databases.
#include "zepCEdbDatabase.h"

#include "UdsResult.h"
#include "udaapi.h"
#include "zepCDbLayout.h"
#include "zepCEdbCursorCache.h"
#include "zepCEdbTable.h"
#include "zepCEdbUnmount.h"
#include "zepCQSRowset.h"
#include "zepCUDSContext.h"
#include "zepCUDSOpenParams.h"
#include "zwWallClock.h"

#include <cstring>

namespace {

// Mounts one storage volume, opens a session on it and serves tables, transactions, name look-ups
// and time stamps from that pair. Open sets the volume id, the unmount object and the session in
// that order; Close rolls back a running transaction, closes the session and only then lets go of
// the mount. OpenTable asks the open-table map before it makes a table, and GetDatabaseId goes
// through OpenTable to get its cursor. Methods that report a storage failure as a store code take
// it from mappedLastError.
constexpr int RootTableId = 10;
constexpr DWORD MountCreateAlways = 2;
constexpr DWORD MountOpenAlways = 4;
// Combined by OR with one of the two values above; the top bit does not overlap 2 or 4.
constexpr DWORD MountForceCompact = 0x80000000u;

// True when no bit is set in the four fields; GetDatabaseId takes such an id as not read yet.
bool isZero(const CEGUID &id)
{
    return !(id.Data1 | id.Data2 | id.Data3 | id.Data4);
}

// Local wall-clock time as a FILETIME (100 ns since 1601).
FILETIME localFileTimeNow()
{
    const zwWallTime now = zwWallClockNow();
    const std::int64_t localSeconds = now.seconds + zwUtcOffset(now.seconds);
    // 11644473600 is the number of seconds from 1601 to 1970, and a second has 10000000 ticks.
    // Local second 0 with 250 ns becomes 116444736000000000 + 2 ticks, the remainder under 100 ns
    // being cut off.
    const std::uint64_t ticks =
        std::uint64_t(localSeconds + 11644473600LL) * 10000000ULL + std::uint64_t(now.nanoseconds / 100);
    FILETIME ft;
    ft.dwLowDateTime = DWORD(ticks & 0xFFFFFFFFu);
    ft.dwHighDateTime = DWORD(ticks >> 32);
    return ft;
}

// Call it directly after the failing storage call, since another storage call in between could
// replace the last error.
int mappedLastError()
{
    return UDS_TRACE_ERROR(UdaLastErrorToUds());
}

} // namespace

zepCEdbDatabase::zepCEdbDatabase(zepCUDSContext *context, zepCDbLayout *layout)
    : zepCUDSDatabase(context, layout), m_CursorCache(new zepCEdbCursorCache(this)), m_VolumeId{},
      m_Session(UDA_INVALID_HANDLE), m_Open(false), m_TransactionStart{}, m_DatabaseId{}
{
}

zepCEdbDatabase::~zepCEdbDatabase()
{
    Close();
}

int zepCEdbDatabase::Make(zepCUDSContext *context, zepCDbLayout *layout, zepCUDSDatabase **out)
{
    if (!out)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    // Detach gives the pointer's reference to the caller, so the database outlives this scope.
    zepCUDSObjectPtr<zepCUDSDatabase> database(new zepCEdbDatabase(context, layout));
    *out = database.Detach();
    return UDS_OK;
}

int zepCEdbDatabase::Open(zepCUDSOpenParams *params, zepCUdaContext *providerContext)
{
    if (!params)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    const zepstring_t path = params->UnderRoot(params->VolumePath);

    CEVOLUMEOPTIONS options;
    std::memset(&options, 0, sizeof options);
    options.wVersion = 1;
    options.dwAutoShrinkPercent = 10;
    options.dwFlushInterval = 1;
    options.dwFlags = CEDB_AUTOSHRINKPERCENT | CEDB_FLUSHINTERVAL;
    // The size and its flag are set together; with 0 both stay clear. 512 KB is passed on as
    // 524288 bytes.
    if (params->BufferPoolKb) {
        options.cbBufferPool = params->BufferPoolKb * 1024u;
        options.dwFlags |= CEDB_BUFFERPOOL;
    }
    if (params->Password.GetLength() > 0) {
        // The record holds 40 characters and the terminator: a longer
        // password would not be the one the user gave, so it is refused.
        if (params->Password.GetLength() > 40)
            return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
        params->Password.CopyTo(options.wszPassword);
        options.dwFlags |= CEDB_PASSWORD;
    }

    // Creating anew wins over opening, and the compact bit is added to either: open flags 0x280
    // give 0x80000002.
    DWORD flags = (params->OpenFlags & 0x80) ? MountCreateAlways : MountOpenAlways;
    if (params->OpenFlags & 0x200)
        flags |= MountForceCompact;

    // The mount fills a local id, so a failed mount leaves m_VolumeId as it was.
    CEGUID volumeId{};
    if (!UdaMountDBVolWithProviders(providerContext, &volumeId, path.c_str(), &options, flags))
        return mappedLastError();
    m_VolumeId = volumeId;
    // Taken right after the mount and before the session, so that Close has something to release
    // even when the session cannot be created.
    m_Unmount = new zepCEdbUnmount(volumeId);

    m_Session = UdaCreateSession(&m_VolumeId);
    if (!udaIsHandle(m_Session)) {
        m_Session = UDA_INVALID_HANDLE;
        return mappedLastError();
    }
    if (m_Context && (m_Context->GetOpenFlags() & 0x100))
        m_CursorCache->SetLimit(4);
    m_Open = true;
    return UDS_OK;
}

int zepCEdbDatabase::CloneForContext(zepCUDSContext *context, zepCUDSDatabase **out)
{
    if (!out)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    zepCUDSObjectPtr<zepCEdbDatabase> clone(new zepCEdbDatabase(context, Layout()));
    // The session is kept in a local until it proves valid. On failure the clone is dropped while
    // still closed, and its own Close finds no session to end.
    UDAHANDLE session = UdaCreateSession(&m_VolumeId);
    if (!udaIsHandle(session))
        return mappedLastError();
    clone->m_InTransaction = false;
    clone->m_Session = session;
    clone->m_VolumeId = m_VolumeId;
    clone->m_Open = true;
    // Both databases share one unmount object; closing either drops a single reference, and the
    // object lives until the last one goes.
    clone->m_Unmount = m_Unmount;
    clone->m_CursorCache->SetLimit(m_CursorCache->GetLimit());
    // Tables refer to the database they were made for, so the clone cannot share the source's.
    // Each is made again with the clone as its database and the stored OID already known, without
    // a call to Open.
    for (const auto &entry : m_OpenTables) {
        const auto *source = static_cast<const zepCEdbTable *>(entry.second.operator->());
        zepCUDSObjectPtr<zepCUDSTable> table(new zepCEdbTable(clone, entry.first, source->GetStorageOid()));
        clone->m_OpenTables.emplace(entry.first, table);
    }
    *out = clone.Detach();
    return UDS_OK;
}

int zepCEdbDatabase::Close()
{
    // Must come first: ending the transaction needs the session that is closed next.
    if (m_InTransaction)
        Rollback();
    if (udaIsHandle(m_Session))
        zepCUdaHandleTraits::Close(m_Session);
    m_Session = UDA_INVALID_HANDLE;
    m_CursorCache->Clear();
    m_Unmount.Release();
    m_Open = false;
    m_VolumeId = CEGUID{};
    m_InTransaction = false;
    // Tables hold this database: take the map apart before they let go.
    std::map<int, zepCUDSObjectPtr<zepCUDSTable>> tables;
    tables.swap(m_OpenTables);
    tables.clear();
    m_NameCache.clear();
    m_DatabaseId = CEGUID{};
    return UDS_OK;
}

int zepCEdbDatabase::OpenTable(int tableId, unsigned int options, zepCUDSTable **out)
{
    zepCUDSObjectPtr<zepCUDSTable> table;
    if (!FindOpenTable(tableId, &table)) {
        // The new table is not entered in the map here; AddOpenTable does that. The local pointer
        // releases the table if Open fails or the caller passed no out.
        zepCUDSObjectPtr<zepCEdbTable> created(new zepCEdbTable(this, tableId));
        const int r = created->Open(options);
        if (UdsFailed(r))
            return r;
        table = created.operator->();
    }
    if (out)
        *out = table.Detach();
    return UDS_OK;
}

int zepCEdbDatabase::Begin()
{
    if (!m_Open || !udaIsHandle(m_Session))
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    if (m_InTransaction)
        return UDS_TRACE_ERROR(UDS_E_NESTED_TRANSACTION);
    if (!UdaBeginTransaction(m_Session, 1))
        return mappedLastError();
    // Stamp and flag change only after the storage engine has accepted the transaction, so a
    // failed Begin leaves both untouched.
    m_TransactionStart = localFileTimeNow();
    m_InTransaction = true;
    return UDS_OK;
}

int zepCEdbDatabase::Commit()
{
    if (!m_InTransaction)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    // A failed commit returns with m_InTransaction still true, so the caller can still call
    // Rollback.
    if (!UdaEndTransaction(m_Session, TRUE))
        return mappedLastError();
    m_InTransaction = false;
    return UDS_OK;
}

int zepCEdbDatabase::Rollback()
{
    if (!m_InTransaction)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    // Cleared before the storage call, unlike in Commit: after a failure here the transaction
    // counts as over, and a second Rollback answers UDS_E_INTERNAL.
    m_InTransaction = false;
    if (!UdaEndTransaction(m_Session, FALSE))
        return mappedLastError();
    return UDS_OK;
}

int zepCEdbDatabase::OpenQuickSpell(const char16_t *name, zepCUDSObjectTypes *types, zepCUDSRowset **out)
{
    *out = nullptr;
    zepCUDSObjectPtr<zepCQSRowset> rowset(new zepCQSRowset);
    const int r = rowset->Open(name, types, this);
    // Only negative results are failures; a positive status from the rowset reaches the caller as
    // UDS_OK.
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    *out = rowset.Detach();
    return UDS_OK;
}

int zepCEdbDatabase::GetDatabaseId(int kind, CEGUID *out)
{
    // Kind 1 stores the volume id as the database id and does not write to out, which may
    // therefore be null.
    if (kind == 1) {
        m_DatabaseId = m_VolumeId;
        return UDS_OK;
    }
    if (!out)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    // The id is read from storage once and then answered from the member until Close clears it.
    if (isZero(m_DatabaseId)) {
        zepCUDSObjectPtr<zepCUDSTable> table;
        // Option 1 opens the root table without comparing it with the layout.
        int r = OpenTable(RootTableId, 1, &table);
        if (UdsFailed(r))
            return r;
        zepCUDSObjectPtr<zepCUDSHandle> cursor;
        r = static_cast<zepCEdbTable *>(table.operator->())->OpenCursor(0, &cursor);
        if (UdsFailed(r))
            return r;
        BY_HANDLE_DB_INFORMATION info;
        std::memset(&info, 0, sizeof info);
        info.wVersion = 2;
        if (!UdaGetDBInformationByHandle(cursor->GetUdaHandle(), &info))
            return mappedLastError();
        m_DatabaseId = info.guidVol;
    }
    *out = m_DatabaseId;
    return UDS_OK;
}

int zepCEdbDatabase::Flush()
{
    if (!UdaFlushDBVol(&m_VolumeId))
        return mappedLastError();
    return UDS_OK;
}

bool zepCEdbDatabase::SyncVolume(int mode)
{
    return UdaSyncVolume(&m_VolumeId, DWORD(mode)) != 0;
}

int zepCEdbDatabase::FindDatabase(const char16_t *name, CEOID *oid)
{
    if (!name)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    const std::u16string sought(name);
    // A hit is answered without asking the volume, so whoever renames or deletes a stored database
    // has to call ForgetName.
    auto cached = m_NameCache.find(sought);
    if (cached != m_NameCache.end()) {
        if (oid)
            *oid = cached->second;
        return UDS_OK;
    }
    UDAHANDLE walk = UdaFindFirstDatabase(&m_VolumeId, 0);
    if (!udaIsHandle(walk))
        return mappedLastError();
    // Closes the enumeration on each way out, including the error return inside the loop.
    zepCUdaHandleHolder holder(walk);
    CEOID found = 0;
    bool seen = false;
    // An OID of 0 ends the walk. It goes on after a match, so one full pass caches the names of
    // the whole volume.
    for (CEOID next = UdaFindNextDatabase(walk, &m_VolumeId); next; next = UdaFindNextDatabase(walk, &m_VolumeId)) {
        CEOIDINFOEX info;
        std::memset(&info, 0, sizeof info);
        info.wVersion = 2;
        if (!UdaOidGetInfo(&m_VolumeId, next, &info))
            return mappedLastError();
        // Ends the name inside its array before the string constructor looks for the terminator.
        info.infDatabase.szDbaseName[CEDB_MAXDBASENAMELEN - 1] = 0;
        const std::u16string stored(info.infDatabase.szDbaseName);
        m_NameCache.emplace(stored, next);
        if (stored == sought) {
            found = next;
            seen = true;
        }
    }
    // Not an error code: a caller has to compare with UDS_OK to know that oid was written.
    if (!seen)
        return UDS_S_NOTHING;
    if (oid)
        *oid = found;
    return UDS_OK;
}

void zepCEdbDatabase::ForgetName(const char16_t *name)
{
    if (name)
        m_NameCache.erase(std::u16string(name));
}

FILETIME zepCEdbDatabase::GetTimeStamp()
{
    // Calls inside one transaction get the same stamp, the one Begin took; outside, each call
    // takes a new one.
    if (!m_InTransaction)
        m_TransactionStart = localFileTimeNow();
    return m_TransactionStart;
}

void zepCEdbDatabase::GetCursorCache(zepCEdbCursorCache **out) const
{
    *out = m_CursorCache.Copy();
}

bool zepCEdbDatabase::FindOpenTable(int tableId, zepCUDSTable **out) const
{
    auto it = m_OpenTables.find(tableId);
    if (it == m_OpenTables.end())
        return false;
    *out = it->second.Copy();
    return true;
}

void zepCEdbDatabase::AddOpenTable(int tableId, zepCUDSTable *table)
{
    m_OpenTables.emplace(tableId, zepCUDSObjectPtr<zepCUDSTable>(table));
}
