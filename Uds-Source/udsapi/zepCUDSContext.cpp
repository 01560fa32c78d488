// The database context. It reaches storage only through zepCUDSDatabase and
// zepCUDSTable; the storage engine plugs its database in through the maker.
#include "zepCUDSContext.h"

#include "UdsResult.h"
#include "zepCDbFieldLayout.h"
#include "zepCDbLayout.h"
#include "zepCDbListEnumExp.h"
#include "zepCDbRefLayout.h"
#include "zepCDbTableInfo.h"
#include "zepCDbTableInfoEnum.h"
#include "zepCDbTableLayout.h"
#include "zepCDbTableStatusInfo.h"
#include "zepCEdbVarData.h"
#include "zepCLayoutCache.h"
#include "zepCStdVariantT.h"
#include "zepCUDSDatabase.h"
#include "zepCUDSErrorInfo.h"
#include "zepCUDSEventArgs.h"
#include "zepCUDSFieldCalc.h"
#include "zepCUDSNotificationSink.h"
#include "zepCUDSRecordForestMgr.h"
#include "zepCUDSRowset.h"
#include "zepCUDSRowsetCache.h"
#include "zepCUDSTable.h"
#include "UdsText.h"
#include "udaLoadFile.h"
#include "zepCCursorCacheBypass.h"
#include "zepCDbIndexLayout.h"
#include "zepCRecordTemplateCache.h"
#include "zepCStreamOnBuffer.h"
#include "zepCUDSOpenParams.h"
#include "zepCUDSQuery.h"
#include "zepCUDSRecord.h"
#include "zepCUDSRestriction.h"
#include "zepCUDSTraceFile.h"
#include "zepuds.h"
#include "udaapi.h"
#include "zepCEdbTable.h"
#include "zepCUDSHandle.h"
#include "IWalkSyncLogCallback.h"
#include "zepCDbVariantList.h"
#include "zepCSyncLogUniqueOidWalker.h"
#include "zepCUDSPurgeExclusion.h"
#include "zepCUDSTransaction.h"

#include <memory>
#include <new>

#include <algorithm>
#include <atomic>
#include <map>
#include <vector>

namespace {
// Ties one database and its layout to everything that works on rows. Open takes the layout from
// the shared cache or loads it from a file, has the maker create the database, and lets OpenTables
// compare layout versions and open the tables. Row access then runs through OpenDataTable to a
// table, a restriction and a rowset; system variables, the sync log and the purges build on that
// path. Close and the destructor both go through OnFinalRelease, which gives up cached rowsets,
// the layout entry and the database in that order.
std::atomic<zepCUDSContext::DatabaseMaker> databaseMaker{nullptr};

const char16_t layoutVersionName[] = u"@@LayoutVersion";
// Index ids are looked up within one table's layout, so the equal number of the first sync-log
// index below does not clash with this one.
const int sysVarsNameIndex = 4000000;
const int syncLogRemoteIndex = 4000000;
const int syncLogLocalIndex = 4000001;
// These numbers serve both as field ordinals in a sync-log row and as the property id of a seek
// key.
enum : int { SyncLogLocal = 1, SyncLogRemote = 2 };
// Root link ids are the entity table id plus this.
const int rootLinkBase = 1000000;

typedef zepCStdVariantT<zepCEdbVarData> Variant;

// Drops the volume's pending changes when it goes without being completed;
// completing writes them back. Either happens once.
class VolumeSyncGuard
{
public:
    explicit VolumeSyncGuard(zepCUDSDatabase *database) : m_database(database) {}
    ~VolumeSyncGuard()
    {
        if (!m_done)
            m_database->SyncVolume(-1);
    }
    VolumeSyncGuard(const VolumeSyncGuard &) = delete;
    VolumeSyncGuard &operator=(const VolumeSyncGuard &) = delete;
    void Complete()
    {
        // Set before the call, so the destructor cannot drop the changes that are being written
        // back.
        m_done = true;
        m_database->SyncVolume(0);
    }

private:
    zepCUDSDatabase *m_database;
    bool m_done = false;
};

// Maps a null string to an empty one for callees that take a plain pointer. The pointer belongs to
// the text and is good only as long as that lives unchanged.
const char16_t *orEmpty(const zepstring_t &text)
{
    return text.IsNull() ? u"" : text.c_str();
}
} // namespace

zepCUDSContext::DatabaseMaker zepCUDSContext::SetDatabaseMaker(DatabaseMaker maker)
{
    // The swap is atomic and hands back the former maker, so a caller can restore it later. With a
    // null maker, an Open that has to create a database fails with UDS_E_NOTIMPL.
    return databaseMaker.exchange(maker);
}

zepCUDSContext::DatabaseMaker zepCUDSContext::GetDatabaseMaker()
{
    return databaseMaker.load();
}

// The caches exist from the start, while the database stays null until Open or Clone supplies one;
// methods that need storage test for that.
zepCUDSContext::zepCUDSContext()
    : m_Opened(false), m_ProviderContext(nullptr), m_ForestManager(new zepCUDSRecordForestMgr),
      m_RowsetCache(new zepCUDSRowsetCache), m_OpenFlags(0), m_FieldCalc(nullptr), m_ReadBuffer(nullptr),
      m_ReadBufferSize(0), m_Lock(true), m_CursorCacheBypass(false), m_TemplateCache(new zepCRecordTemplateCache),
      m_TableStatus(new zepCDbTableStatusInfo)
{
}

zepCUDSContext::~zepCUDSContext()
{
    // A context destroyed without its final release (never held) still gives
    // its database and cache entry back.
    OnFinalRelease();
    m_Sinks.clear();
    // The template cache and the read buffer are held by raw pointers, so they have to be freed by
    // hand.
    delete m_TemplateCache;
    delete[] m_ReadBuffer;
}

int zepCUDSContext::Open(zepCUDSOpenParams *params)
{
    if (!params)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    UdsTrace(u"OPening inside udsapi!\n");
    zepCUDSTraceFile &trace = zepCUDSTraceFile::Instance();
    if (!trace.IsOpen())
        trace.Open();
    UdsTrace(u"udsapi_open: 1!\n");
    // A database that is already open is kept as it is: the new parameters, flags included, are
    // not looked at.
    if (m_Database && m_Database->IsOpen()) {
        m_Opened = true;
        return UDS_S_NOTHING;
    }
    m_OpenFlags = params->OpenFlags;
    const zepstring_t path = params->UnderRoot(params->LayoutPath);
    UdsTrace(u"udsapi_open: 2!\n");
    UdsTrace(u"udsapi_open: 3!\n");

    // The cache entry is taken in the same locked step that finds the layout,
    // so no other context's close can clear it while this one opens with it.
    zepCUDSObjectPtr<zepCDbLayout> layout;
    // The null layout only asks whether the path is cached. On a miss the file is loaded first and
    // then offered in a second call, where an entry made by another context in between wins over
    // the loaded one.
    if (!HoldLayout(path, nullptr)) {
        const int r = LoadLayout(path, &layout);
        if (r != 0)
            return r;
        if (HoldLayout(path, layout))
            layout->Clear(); // another context entered the path meanwhile: share its layout
    }
    // Whichever way the entry was found, the context continues with the layout the cache gave it,
    // which need not be the one just loaded.
    layout = m_CachedLayout;

    if (!m_Database) {
        DatabaseMaker maker = GetDatabaseMaker();
        // A missing maker, a maker that reports success without a database, and a positive maker
        // result all end as errors, so m_Database is set from here on.
        int r = maker ? maker(this, layout, &m_Database) : UDS_E_NOTIMPL;
        if (r == 0 && !m_Database)
            r = UDS_E_INTERNAL;
        if (r != 0) {
            DropLayout();
            return UDS_TRACE_ERROR(r < 0 ? r : UDS_E_INTERNAL);
        }
    } else {
        // Left from a failed Open: it must use the layout this Open holds.
        m_Database->SetLayout(layout);
    }

    int r = m_Database->Open(params, m_ProviderContext);
    if (r == 0) {
        r = OpenTables(layout);
        // The pending changes are dropped by now; closing makes a later Open
        // start over instead of answering "open" over a layout given back.
        if (r < 0)
            m_Database->Close();
    }
    if (r < 0) {
        // m_Database itself is kept after a failure, which is why the next Open takes the
        // SetLayout branch instead of calling the maker.
        DropLayout();
        return UDS_TRACE_ERROR(r);
    }
    m_Opened = true;
    return r;
}

// Reads the whole file into memory and parses it from there. On success the caller receives the
// reference; on failure out is not written.
int zepCUDSContext::LoadLayout(const zepstring_t &path, zepCDbLayout **out)
{
    UdsTrace(u"udsapi_open: 4!\n");
    zepCUDSObjectPtr<zepCDbLayout> layout(new zepCDbLayout);
    UdsTrace(u"udsapi_open: 5!\n");
    UdsTrace(u"Path: %ls\n", orEmpty(path));
    DWORD size = 0;
    // The first call passes no buffer and only learns the size. An empty file counts as a layout
    // that was not found.
    if (!UdaLoadFile(orEmpty(path), 0, nullptr, &size) || size == 0)
        return UDS_TRACE_ERROR(UDS_E_LAYOUT_NOT_FOUND);
    UdsTrace(u"Loading BIN file....\n");
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[size]);
    if (!buffer)
        return UDS_TRACE_ERROR(UDS_E_LAYOUT_NOT_FOUND);
    DWORD read = size;
    // The second read must deliver exactly the size learned before, so a file whose length changed
    // in between is refused rather than parsed in part.
    if (!UdaLoadFile(orEmpty(path), 0, buffer.get(), &read) || read != size)
        return UDS_TRACE_ERROR(UDS_E_LAYOUT_NOT_FOUND);
    zepCStreamOnBuffer stream(buffer.get(), size);
    if (!layout->Load(&stream))
        return UDS_TRACE_ERROR(UDS_E_LAYOUT_FORMAT);
    UdsTrace(u"BIN file loaded\n");
    *out = layout.Detach();
    return 0;
}

int zepCUDSContext::OpenTables(zepCDbLayout *layout)
{
    // Created before the first table is opened, so every early return below drops the pending
    // changes and only the Complete call at the end writes them.
    VolumeSyncGuard sync(m_Database);
    // Either flag skips the version comparison: the layout counts as matching from the start, and
    // the stored version is not read.
    bool upToDate = (m_OpenFlags & (OpenNewVolume | OpenSkipLayoutCheck)) != 0;
    // Table option 2: fail where the table would have to be written.
    const bool noUpgrade = !upToDate && (m_OpenFlags & OpenNoUpgrade) != 0;
    const unsigned readOnly = noUpgrade ? 3u : 0u;
    // The option is 1 for a layout taken as matching, 3 (1 plus 2) when upgrades are forbidden,
    // and 0 when the table may be brought up to the layout.
    int r = m_Database->OpenTable(zepCDbLayout::SysVarsTableId, upToDate ? 1 : readOnly, nullptr);
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    const zepstring_t version = layout->GetVersion();
    if (!upToDate) {
        zepstring_t stored;
        r = GetSysVar(layoutVersionName, stored);
        if (r < 0)
            return UDS_TRACE_ERROR(r);
        // A volume without a stored version answers UDS_S_NOTHING, which is not 0, and so counts
        // as outdated just like a different version.
        upToDate = r == 0 && UdsWcsCmp(orEmpty(stored), orEmpty(version)) == 0;
        if (!upToDate && noUpgrade)
            return UDS_TRACE_ERROR(UDS_E_LAYOUT_UPGRADE);
    }
    for (const zepCUDSObjectPtr<zepCDbTableLayout> &table : layout->GetTables()) {
        // Matching tables are opened with 1, or with 3 under OpenNoUpgrade. The value 0 is reached
        // only when upgrades are allowed, because the other case has returned above.
        r = m_Database->OpenTable(table->GetId(), upToDate ? (1 | readOnly) : 0, nullptr);
        if (r < 0)
            return UDS_TRACE_ERROR(r);
    }
    // The version is written after all tables were opened, so a failure on the way does not record
    // the new version. With OpenSkipLayoutCheck alone nothing is written.
    if (!upToDate || (m_OpenFlags & OpenNewVolume)) {
        UdsTrace(u"Before set system variable\n");
        UdsTrace(u"Layout version: %ls\n", orEmpty(version));
        r = SetSysVar(layoutVersionName, orEmpty(version));
        if (r < 0)
            return UDS_TRACE_ERROR(r);
        UdsTrace(u"After set system variable\n");
    }
    sync.Complete();
    return r;
}

// The common way to a table for the row functions here. A result of 0 guarantees a table in out; a
// positive result is passed on unchanged, and callers stop on it as they do on an error.
int zepCUDSContext::OpenDataTable(int tableId, zepCUDSTable **out)
{
    if (!m_Database)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    const int r = m_Database->OpenTable(tableId, 1, out);
    if (r != 0)
        return r < 0 ? UDS_TRACE_ERROR(r) : r;
    return *out ? 0 : UDS_TRACE_ERROR(UDS_E_INTERNAL);
}

// Keeps callers away from the system tables. SetSysVar and AddSyncLogEntry, which must write such
// tables, go to NewTableRecord directly.
int zepCUDSContext::CreateRecord(int tableId, zepCUDSRecord **out)
{
    if (tableId < zepCDbLayout::FirstEntityTableId)
        return UDS_TRACE_ERROR(UDS_E_CREATE_SYSTEM);
    return NewTableRecord(tableId, out);
}

int zepCUDSContext::NewTableRecord(int tableId, zepCUDSRecord **out)
{
    zepCUDSObjectPtr<zepCUDSTable> table;
    const int r = OpenDataTable(tableId, &table);
    if (r != 0)
        return r;
    zepCUDSObjectPtr<zepCUDSRecord> record(new zepCUDSRecord);
    zepCRecordTemplateCache::Value *values = nullptr;
    int count = 0;
    // The first record of a table is bound from the table itself and kept as a template; later
    // ones are bound from the template's values.
    const bool cached = m_TemplateCache->Find(tableId, &values, &count);
    const bool bound = cached ? record->Bind(table, values, count, false, -1) : record->Bind(table);
    if (!bound)
        return UDS_TRACE_ERROR(UDS_E_BIND_RECORD);
    // Added before the record is handed out, so the template holds none of the values a caller
    // sets later.
    if (!cached)
        m_TemplateCache->Add(record);
    *out = record.Detach();
    return 0;
}

// Answers 0 with the first matching record, a positive status when there is no row, or an error.
// The callers turn the positive status into their own answer: LoadRecord into an error, the two
// seek methods into UDS_S_NOTHING.
int zepCUDSContext::SelectFirst(int tableId, zepCUDSRestriction *restriction, zepCUDSRecord **out)
{
    zepCUDSObjectPtr<zepCUDSTable> table;
    int r = OpenDataTable(tableId, &table);
    if (r != 0)
        return r;
    zepCUDSObjectPtr<zepCUDSRowset> rowset;
    r = table->Select(restriction, &rowset);
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    if (!rowset)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    r = rowset->MoveFirst();
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    if (r > 0)
        return r;
    r = rowset->GetRecord(out);
    return r < 0 ? UDS_TRACE_ERROR(r) : 0;
}

int zepCUDSContext::LoadRecord(std::uint32_t oid, int tableId, zepCUDSRecord **out)
{
    if (tableId == 0)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    zepCUDSObjectPtr<zepCUDSRestriction> restriction(new zepCUDSRestriction);
    restriction->SetKind(zepCUDSRestriction::SeekOid);
    // The key holds a signed int, so a large OID changes its sign on the way: 4294967295 is passed
    // as -1.
    restriction->AddKey(zepCStdVariantT<zepCEdbVarData>(int(oid)));
    const int r = SelectFirst(tableId, restriction, out);
    return r > 0 ? UDS_TRACE_ERROR(UDS_E_NOT_OBJECT) : r;
}

int zepCUDSContext::SeekSysVarRecord(const char16_t *name, zepCUDSRecord **out)
{
    *out = nullptr;
    UdsTrace(u"Seeking sysrec: %ls\n", name);
    // Lives until the method returns and so covers the SelectFirst call at the end.
    zepCCursorCacheBypass bypass(this);
    zepCUDSObjectPtr<zepCDbLayout> layout;
    // The pointer belongs to the layout, which the local variable keeps alive while the index is
    // looked up.
    zepCDbTableLayout *sysVars = FindTableLayout(zepCDbLayout::SysVarsTableId, layout);
    if (!sysVars)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    zepCUDSObjectPtr<zepCDbIndexLayout> index;
    if (!sysVars->FindIndex(sysVarsNameIndex, &index))
        return UDS_TRACE_ERROR(UDS_E_INDEX);
    zepCStdVariantT<zepCEdbVarData> key(name);
    // Property 1 is the name field, the same ordinal that SetSysVar fills when it creates a row;
    // the value is in field 2.
    key.SetPropId(1);
    UdsTrace(u"SeekSysVarRecord: Variant: %ls\n", key.GetString());
    zepCUDSObjectPtr<zepCUDSRestriction> restriction(new zepCUDSRestriction);
    restriction->SetIndex(index);
    restriction->SetKind(zepCUDSRestriction::SeekEqual);
    restriction->AddKey(key);
    UdsTrace(u"SeekSysVarRecord: Before GetDataTable\n");
    const int r = SelectFirst(zepCDbLayout::SysVarsTableId, restriction, out);
    return r > 0 ? UDS_S_NOTHING : r;
}

// The value is emptied first, so a missing variable and a stored null both leave it empty. The
// result tells them apart: UDS_S_NOTHING for the missing row, 0 for the null.
int zepCUDSContext::GetSysVar(const char16_t *name, zepstring_t &value)
{
    value = u"";
    zepCUDSObjectPtr<zepCUDSRecord> row;
    const int r = SeekSysVarRecord(name, &row);
    if (r != 0)
        return r;
    const zepCUDSRecord::Value *slot = row->GetValue(2);
    if (!slot)
        return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
    if (!slot->IsNull())
        value = slot->GetString();
    return 0;
}

// Updates the row if the name exists and otherwise creates it with the name filled in. In both
// cases the value is set afterwards and one Save stores the row.
int zepCUDSContext::SetSysVar(const char16_t *name, const char16_t *value)
{
    zepCUDSObjectPtr<zepCUDSRecord> row;
    int r = SeekSysVarRecord(name, &row);
    if (r < 0)
        return r;
    // Only this status leads to a new row; an error has returned above, so a failed seek is not
    // taken for a missing name.
    if (r == UDS_S_NOTHING) {
        r = NewTableRecord(zepCDbLayout::SysVarsTableId, &row);
        if (r != 0)
            return r;
        if (!row->SetValue(1, zepCStdVariantT<zepCEdbVarData>(name)))
            return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
    }
    if (!row->SetValue(2, zepCStdVariantT<zepCEdbVarData>(value)))
        return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
    return row->Save();
}

// Finds the row of one OID pair by either side. The flag has to choose the index and the property
// id of the key together, since each index belongs to its own column.
int zepCUDSContext::SeekSyncLogRecord(int oid, bool byRemote, zepCUDSRecord **out)
{
    *out = nullptr;
    zepCUDSObjectPtr<zepCDbLayout> layout;
    zepCDbTableLayout *syncLog = FindTableLayout(zepCDbLayout::SyncLogTableId, layout);
    if (!syncLog)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    zepCUDSObjectPtr<zepCDbIndexLayout> index;
    if (!syncLog->FindIndex(byRemote ? syncLogRemoteIndex : syncLogLocalIndex, &index))
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    Variant key(oid);
    key.SetPropId(byRemote ? SyncLogRemote : SyncLogLocal);
    zepCUDSObjectPtr<zepCDbVariantList> keys(new zepCDbVariantList);
    keys->Add(key);
    zepCUDSObjectPtr<zepCUDSRestriction> restriction(new zepCUDSRestriction);
    restriction->SetIndex(index);
    restriction->SetKind(zepCUDSRestriction::SeekEqual);
    restriction->SetKeys(keys);
    const int r = SelectFirst(zepCDbLayout::SyncLogTableId, restriction, out);
    return r > 0 ? UDS_S_NOTHING : r;
}

namespace {
// The other OID of the sync-log row seek finds.
template <class Seek>
int otherOid(Seek seek, int ordinal, int *out)
{
    zepCUDSObjectPtr<zepCUDSRecord> row;
    const int r = seek(&row);
    if (r < 0)
        return r;
    // A pair that does not exist is an error here, whereas the seek itself reports it as
    // UDS_S_NOTHING.
    if (r != 0)
        return UDS_TRACE_ERROR(UDS_E_NOT_OBJECT);
    // An entry whose other side has no int value, or a null out pointer, is reported as an error
    // instead of leaving the result unset.
    if (!out || !UdsIntValue(row->GetValue(ordinal), out))
        return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
    return 0;
}
} // namespace

int zepCUDSContext::GetLocalOid(int remoteOid, int *localOid)
{
    // Seeks by the remote column and reads the local one; GetRemoteOid does the reverse.
    return otherOid([&](zepCUDSRecord **row) { return SeekSyncLogRecord(remoteOid, true, row); }, SyncLogLocal,
                    localOid);
}

int zepCUDSContext::GetRemoteOid(int localOid, int *remoteOid)
{
    return otherOid([&](zepCUDSRecord **row) { return SeekSyncLogRecord(localOid, false, row); }, SyncLogRemote,
                    remoteOid);
}

int zepCUDSContext::AddSyncLogEntry(int localOid, int remoteOid)
{
    zepCUDSObjectPtr<zepCUDSRecord> row;
    // The tests run from left to right, so values are set only on a record that was really
    // created. Even a positive status from NewTableRecord becomes UDS_E_INTERNAL.
    if (NewTableRecord(zepCDbLayout::SyncLogTableId, &row) != 0 || !row->SetValue(SyncLogLocal, Variant(localOid)) ||
        !row->SetValue(SyncLogRemote, Variant(remoteOid)))
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    return row->Save();
}

int zepCUDSContext::RemoveSyncLogEntry(int localOid)
{
    zepCUDSObjectPtr<zepCUDSRecord> row;
    // An OID without an entry returns UDS_S_NOTHING, and nothing is deleted.
    const int r = SeekSyncLogRecord(localOid, false, &row);
    if (r != 0)
        return r;
    return row->Delete();
}

int zepCUDSContext::ClearSyncLog()
{
    zepCUDSObjectPtr<zepCUDSTable> table;
    int r = OpenDataTable(zepCDbLayout::SyncLogTableId, &table);
    if (r != 0)
        return r;
    zepCUDSObjectPtr<zepCUDSRowset> rowset;
    // The null restriction selects the whole table.
    r = table->Select(nullptr, &rowset);
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    if (!rowset)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    return rowset->DeleteAll();
}

// Calls back once per row with the row's own OID and the pair it stores. PurgeRoot uses this to
// collect the OIDs it must keep.
int zepCUDSContext::WalkSyncLog(IWalkSyncLogCallback *callback)
{
    if (!callback)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    zepCUDSObjectPtr<zepCUDSRowset> rowset;
    int r = OpenRowset(zepCDbLayout::SyncLogTableId, &rowset);
    if (r < 0)
        return r;
    if (!rowset)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    for (r = rowset->MoveFirst(); r == 0; r = rowset->MoveNext()) {
        zepCUDSObjectPtr<zepCUDSRecord> row;
        r = rowset->GetRecord(&row);
        if (r < 0)
            return UDS_TRACE_ERROR(r);
        int local = 0, remote = 0; // stay 0 for a null value
        UdsIntValue(row->GetValue(SyncLogLocal), &local);
        UdsIntValue(row->GetValue(SyncLogRemote), &remote);
        callback->OnEntry(row->GetOid(), std::uint32_t(local), std::uint32_t(remote));
    }
    // The walk normally ends on a positive status from MoveFirst or MoveNext, which is turned into
    // 0; an empty log therefore succeeds without a callback.
    return r < 0 ? UDS_TRACE_ERROR(r) : 0;
}

bool zepCUDSContext::IsOpen() const
{
    // A database object alone is not enough, because a failed Open can leave one behind.
    return m_Database && m_Opened;
}

int zepCUDSContext::Close()
{
    OnFinalRelease();
    m_Opened = false;
    return 0;
}

// Runs from Close and again from the destructor. The second run finds no database and no layout
// entry, so it only clears the rowset cache once more.
void zepCUDSContext::OnFinalRelease()
{
    // Cached rowsets hold the tables of the database that goes now.
    m_RowsetCache->Clear();
    if (!m_Database) {
        DropLayout();
        return;
    }
    DropLayout();
    // An open transaction is rolled back before the database closes, so closing a context does not
    // commit unfinished work.
    if (m_Database->IsInTransaction())
        m_Database->Rollback();
    m_Database->Close();
    m_Database.Release();
    // No operation of the store attaches a storage-provider context.
    m_ProviderContext = nullptr;
}

// Exchanges the entry this context holds for the one under path and tells whether the path was
// cached before. The path must not be this context's own m_LayoutPath, since DropLayout clears
// that before the cache is asked.
bool zepCUDSContext::HoldLayout(const zepstring_t &path, zepCDbLayout *layout)
{
    DropLayout();
    zepCUDSObjectPtr<zepCDbLayout> taken;
    const bool found = zepCLayoutCache::Instance().Acquire(path, layout, &taken);
    // On a miss without an offered layout nothing is taken, and the context is left holding no
    // entry.
    if (taken) {
        m_LayoutPath = path;
        m_CachedLayout = taken;
    }
    return found;
}

void zepCUDSContext::DropLayout()
{
    if (!m_CachedLayout)
        return;
    // The cache needs both path and layout to find the entry, so the members are cleared only
    // afterwards.
    zepCLayoutCache::Instance().Remove(m_LayoutPath, m_CachedLayout);
    m_CachedLayout.Release();
    m_LayoutPath.Clear();
}

int zepCUDSContext::Clone(zepCUDSContext **out)
{
    if (!m_Database)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    // The clone gets its own rowset cache, template cache and table status from the constructor;
    // the notification sinks of this context are not carried over.
    zepCUDSObjectPtr<zepCUDSContext> clone(new zepCUDSContext);
    zepCUDSObjectPtr<zepCUDSDatabase> database;
    const int r = m_Database->CloneForContext(clone, &database);
    if (r != 0)
        return r < 0 ? UDS_TRACE_ERROR(r) : r;
    if (!database)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    // The clone does not run Open: it receives a database that was already cloned, and its open
    // state is copied along with it.
    clone->m_Database = database;
    clone->m_Opened = m_Opened;
    // The clone shares the layout through its database; an entry of its own
    // keeps the layout whole when this context closes first.
    if (m_CachedLayout && database->Layout() == m_CachedLayout)
        clone->HoldLayout(m_LayoutPath, m_CachedLayout);
    *out = clone.Detach();
    return 0;
}

void zepCUDSContext::GetDatabase(zepCUDSDatabase **out) const
{
    *out = m_Database.Copy();
}

// The layout comes from the database and not from m_CachedLayout, so there is none to get before a
// database exists.
bool zepCUDSContext::GetLayout(zepCDbLayout **out) const
{
    if (!m_Database)
        return false;
    m_Database->GetLayout(out);
    return *out != nullptr;
}

int zepCUDSContext::Flush()
{
    return m_Database ? m_Database->Flush() : 0;
}

int zepCUDSContext::GetDatabaseId(CEGUID *out, int kind)
{
    if (!m_Database)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    return m_Database->GetDatabaseId(kind, out);
}

int zepCUDSContext::BeginTransaction()
{
    if (!m_Database)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    // Forgets what was known about empty tables, so that nothing learned before the transaction is
    // relied on inside it.
    m_TableStatus->Reset();
    return m_Database->Begin();
}

int zepCUDSContext::CommitTransaction()
{
    if (!m_Database)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    return m_Database->Commit();
}

int zepCUDSContext::RollbackTransaction()
{
    if (!m_Database)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    return m_Database->Rollback();
}

bool zepCUDSContext::IsInTransaction() const
{
    return m_Database && m_Database->IsInTransaction();
}

int zepCUDSContext::OpenRowset(int tableId, zepCUDSRowset **out)
{
    return OpenRowset(tableId, nullptr, out);
}

// A query is translated into a restriction against the layout of the opened table. Without a query
// the restriction stays null and the whole table is selected.
int zepCUDSContext::OpenRowset(int tableId, zepCUDSQuery *query, zepCUDSRowset **out)
{
    zepCUDSObjectPtr<zepCUDSTable> table;
    int r = OpenDataTable(tableId, &table);
    if (r != 0)
        return r;
    zepCUDSObjectPtr<zepCUDSRestriction> restriction;
    if (query) {
        zepCUDSObjectPtr<zepCDbTableLayout> layout;
        if (!table->GetTableLayout(&layout) || !layout)
            return UDS_TRACE_ERROR(UDS_E_INTERNAL);
        restriction = new zepCUDSRestriction;
        r = query->BuildRestriction(layout, restriction);
        if (r < 0)
            return r;
    }
    return table->Select(restriction, out);
}

int zepCUDSContext::OpenQuickSpell(const char16_t *name, zepCUDSObjectTypes *types, zepCUDSRowset **out)
{
    if (!m_Database)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    zepstring_t lower(name);
    // A null name is passed on without being lowered. The lowered copy is local and lasts just for
    // the call.
    if (!lower.IsNull())
        lower.MakeLower();
    return m_Database->OpenQuickSpell(lower.c_str(), types, out);
}

int zepCUDSContext::OpenExtractor(int tableId, int mode, const int *specWords, int wordCount,
                                  zepCUDSExtractor **out)
{
    zepCUDSObjectPtr<zepCUDSTable> table;
    const int r = OpenDataTable(tableId, &table);
    if (r != 0)
        return r;
    return table->OpenExtractor(mode, specWords, wordCount, out);
}

void zepCUDSContext::GetForestManager(zepCUDSRecordForestMgr **out) const
{
    *out = m_ForestManager.Copy();
}

void zepCUDSContext::GetRowsetCache(zepCUDSRowsetCache **out) const
{
    *out = m_RowsetCache.Copy();
}

// The table id is ignored; the cache is given the rowset alone.
bool zepCUDSContext::ReleaseCachedRowset(int, zepCUDSRowset *rowset)
{
    return m_RowsetCache->ReleaseRowset(rowset);
}

void zepCUDSContext::GetTableStatusInfo(zepCDbTableStatusInfo **out) const
{
    *out = m_TableStatus.Copy();
}

// A sink is listed once, however often it is advised, and FireEvent calls the sinks in the order
// they were added.
void zepCUDSContext::Advise(zepCUDSNotificationSink *sink)
{
    if (!sink)
        return;
    for (const zepCUDSObjectPtr<zepCUDSNotificationSink> &listed : m_Sinks) {
        if (listed == sink)
            return;
    }
    m_Sinks.emplace_back(sink);
}

void zepCUDSContext::Unadvise(zepCUDSNotificationSink *sink)
{
    for (std::vector<zepCUDSObjectPtr<zepCUDSNotificationSink>>::iterator it = m_Sinks.begin();
         it != m_Sinks.end(); ++it) {
        if (*it == sink) {
            m_Sinks.erase(it);
            // Leaving at once is needed because erase invalidates the iterator, and enough because
            // Advise admits no duplicates.
            return;
        }
    }
}

int zepCUDSContext::FireEvent(zepCUDSEventArgs *args)
{
    // A sink may unadvise itself (or others) while it is called: walk a copy.
    const std::vector<zepCUDSObjectPtr<zepCUDSNotificationSink>> sinks(m_Sinks);
    for (const zepCUDSObjectPtr<zepCUDSNotificationSink> &sink : sinks) {
        // The first non-zero answer ends the round, so later sinks do not hear of the event. A
        // sink removed during the round is still called, since the copy holds it.
        const int r = sink->OnNotify(args);
        if (r != 0)
            return r;
    }
    return 0;
}

int zepCUDSContext::CalcField(zepCUDSRecord *record, std::uint16_t ordinal)
{
    return m_FieldCalc ? m_FieldCalc->CalcField(record, ordinal) : 0;
}

void zepCUDSContext::SetReadBuffer(std::uint32_t size)
{
    // The old contents are not carried over, and a pointer obtained from GetReadBuffer earlier is
    // invalid from here on.
    delete[] m_ReadBuffer;
    // Cleared before the allocation, so that a throwing new does not leave a freed pointer for the
    // destructor to delete again.
    m_ReadBuffer = nullptr;
    if (size == 0)
        return;
    m_ReadBuffer = new unsigned char[size];
    m_ReadBufferSize = size;
}

void zepCUDSContext::GetReadBuffer(std::uint32_t *size, unsigned char **buffer) const
{
    *size = m_ReadBufferSize;
    *buffer = m_ReadBuffer;
}

void zepCUDSContext::SetErrorInfo(zepCUDSErrorInfo *info)
{
    m_ErrorInfo = info;
}

bool zepCUDSContext::GetErrorInfo(zepCUDSErrorInfo **out) const
{
    *out = m_ErrorInfo.Copy();
    return *out != nullptr;
}

// Does nothing for a null context or for codes of 0 and above. Otherwise the new error replaces
// the one the context held.
void zepCUDSContext::ReportError(zepCUDSContext *context, int code, const char16_t *text, int value)
{
    if (!context || code >= 0)
        return;
    zepCUDSObjectPtr<zepCUDSErrorInfo> info(new zepCUDSErrorInfo);
    info->Set(code, text, value);
    context->SetErrorInfo(info);
}

// The returned table belongs to the layout handed back alongside it, so the caller must keep that
// reference for as long as it uses the pointer.
zepCDbTableLayout *zepCUDSContext::FindTableLayout(int tableId, zepCUDSObjectPtr<zepCDbLayout> &layout) const
{
    layout.Release();
    return GetLayout(&layout) ? layout->GetTable(tableId) : nullptr;
}

// Shared by the table and the list enumerations: the out type chooses the walk class, which is
// constructed over the current layout.
template <class Walk>
bool zepCUDSContext::NewSchemaWalk(Walk **out) const
{
    zepCUDSObjectPtr<zepCDbLayout> layout;
    if (!GetLayout(&layout))
        return false;
    zepCUDSObjectPtr<Walk> walk(new Walk(layout));
    *out = walk.Detach();
    return true;
}

bool zepCUDSContext::GetTableInfo(int tableId, zepCDbTableInfo **out) const
{
    zepCUDSObjectPtr<zepCDbLayout> layout;
    zepCDbTableLayout *table = FindTableLayout(tableId, layout);
    if (!table)
        return false;
    table->GetTableInfo(out);
    return true;
}

bool zepCUDSContext::EnumTableInfo(zepCDbTableInfoEnum **out) const
{
    return NewSchemaWalk(out);
}

bool zepCUDSContext::GetFieldType(int tableId, std::uint16_t ordinal, int *type) const
{
    zepCUDSObjectPtr<zepCDbLayout> layout;
    zepCDbTableLayout *table = FindTableLayout(tableId, layout);
    zepCUDSObjectPtr<zepCDbFieldLayout> field;
    // Ordinals are unsigned in this interface and signed in the layout, so 65535 here means -1
    // there. GetFieldId converts the other way.
    if (!table || !table->FindField(std::int16_t(ordinal), &field))
        return false;
    *type = zepCEdbVarData::FromEdbType(field->GetType());
    return true;
}

bool zepCUDSContext::GetRelatedTableInfo(int tableId, int referenceId, zepCDbTableInfo **out) const
{
    zepCUDSObjectPtr<zepCDbLayout> layout;
    zepCDbTableLayout *table = FindTableLayout(tableId, layout);
    // Tests the layout and not the table, because an unknown table id still leaves the search
    // across the whole layout below.
    if (!layout)
        return false;
    zepCUDSObjectPtr<zepCDbRefLayout> ref;
    zepCDbTableLayout *other = nullptr;
    // A reference owned by the table leads to its target. Any other reference id is looked up in
    // the whole layout and leads to the table that owns it.
    if (table && table->FindRef(referenceId, &ref))
        other = ref->GetTargetTable();
    else if (layout->FindRef(referenceId, &ref))
        other = ref->GetTable();
    if (!other)
        return false;
    other->GetTableInfo(out);
    return true;
}

bool zepCUDSContext::EnumListInfo(zepCDbListEnumExp **out) const
{
    return NewSchemaWalk(out);
}

bool zepCUDSContext::GetFieldId(int tableId, const char16_t *name, std::uint16_t *ordinal) const
{
    zepCUDSObjectPtr<zepCDbLayout> layout;
    zepCDbTableLayout *table = FindTableLayout(tableId, layout);
    std::int16_t found = 0;
    if (!table || !table->FindFieldOrdinal(name, found))
        return false;
    *ordinal = std::uint16_t(found);
    return true;
}

// Side 1 stands for the parent side and 0 for the child side. All entries are searched, so one
// table may be listed twice with different kinds; a null list excludes nothing.
bool zepCUDSContext::IsExcluded(int side, int tableId, const zepCUDSPurgeExclusion *exclusions, int count)
{
    if (!exclusions)
        return false;
    for (int i = 0; i < count; ++i) {
        const zepCUDSPurgeExclusion &e = exclusions[i];
        if (e.TableId != tableId)
            continue;
        if (e.Kind == zepCUDSPurgeExclusion::Both || (e.Kind == zepCUDSPurgeExclusion::ParentSide && side == 1) ||
            (e.Kind == zepCUDSPurgeExclusion::ChildSide && side == 0))
            return true;
    }
    return false;
}

// Answers 0 when a related row exists and UDS_S_NOTHING when there is none, so a zero result means
// that the record is held.
int zepCUDSContext::HasRelated(zepCUDSRecord *record, int referenceId, int direction)
{
    if (!record)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    zepCUDSObjectPtr<zepCUDSObject> related;
    int r = record->GetRelated(referenceId, nullptr, true, &related, direction, nullptr, nullptr);
    if (r < 0)
        return r;
    // Wrapped as asked, what comes back is a rowset (type id 2) or nothing.
    if (!related || related->GetTypeId() != 2)
        return UDS_S_NOTHING;
    zepCUDSRowset *rowset = static_cast<zepCUDSRowset *>(static_cast<zepCUDSObject *>(related));
    // The first row settles the question, so the rowset is never walked further.
    r = rowset->MoveFirst();
    // A rowset lent by the rowset cache goes back before anything else.
    rowset->DetachCached();
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    return r == UDS_S_NO_MORE_ROWS ? UDS_S_NOTHING : 0;
}

namespace {

// One reference a purged row is checked through, with the direction asked
// and the table (and exclusion side) that decides whether it is looked at.
struct PurgeCheck
{
    // The id and direction go to HasRelated; the side and table id are used for the exclusion test
    // alone.
    int ReferenceId;
    int Direction;
    int Side;
    int TableId;
};

// Reads the int value of field ordinal of every row of the table into keep.
int collectKeys(zepCUDSContext *context, int tableId, const std::vector<std::int16_t> &ordinals,
                std::vector<std::uint32_t> &keep)
{
    zepCUDSObjectPtr<zepCUDSRowset> rowset;
    int r = context->OpenRowset(tableId, &rowset);
    if (r < 0)
        return r;
    if (!rowset)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    for (r = rowset->MoveFirst(); r == 0; r = rowset->MoveNext()) {
        zepCUDSObjectPtr<zepCUDSRecord> row;
        r = rowset->GetRecord(&row);
        if (r < 0)
            return UDS_TRACE_ERROR(r);
        for (std::int16_t ordinal : ordinals) {
            int value = 0;
            // Null links are skipped. The same OID may be added several times, which does no harm
            // to the later search.
            if (UdsIntValue(row->GetValue(ordinal), &value))
                keep.push_back(std::uint32_t(value));
        }
    }
    return r < 0 ? UDS_TRACE_ERROR(r) : 0;
}

// The walk both purges share: every row of the rowset for which verdict
// (a row in, UDS_S_NOTHING, 0 or an error out) finds nothing that holds it
// is deleted; the first error ends the walk with the transaction not
// committed, otherwise it is committed.
template <typename Verdict>
int purgeRows(zepCUDSRowset *rowset, zepCUDSTransaction &guard, Verdict verdict)
{
    int r;
    for (r = rowset->MoveFirst(); r == 0; r = rowset->MoveNext()) {
        zepCUDSObjectPtr<zepCUDSRecord> row;
        r = rowset->GetRecord(&row);
        if (r < 0)
            return UDS_TRACE_ERROR(r);
        const int held = verdict(static_cast<zepCUDSRecord *>(row));
        // An error from the verdict leaves before End is reached, so the deletes made so far are
        // not committed.
        if (held < 0)
            return held;
        // Only UDS_S_NOTHING releases a row for deletion; 0 means that something still holds it.
        if (held == UDS_S_NOTHING) {
            const int d = row->Delete();
            if (d < 0)
                return d;
        }
    }
    // Running out of rows gives a positive status and leads on to the commit, also when the rowset
    // was empty from the start.
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    r = guard.End(true);
    return r < 0 ? UDS_TRACE_ERROR(r) : r;
}

} // namespace

int zepCUDSContext::PurgeTable(int tableId, int flags, const zepCUDSPurgeExclusion *exclusions, int count)
{
    if (!m_Database)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    // The root table follows its own rule, to which neither the flags nor the exclusions apply.
    if (tableId == zepCDbLayout::RootTableId)
        return PurgeRoot();
    zepCUDSTransaction guard(this, true);
    if (guard.GetBeginResult() < 0)
        return UDS_TRACE_ERROR(guard.GetBeginResult());
    zepCUDSObjectPtr<zepCUDSRowset> rowset;
    int r = OpenRowset(tableId, &rowset);
    if (r < 0)
        return r;
    zepCUDSObjectPtr<zepCDbLayout> layout;
    zepCDbTableLayout *table = FindTableLayout(tableId, layout);
    if (!table || !rowset)
        return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
    // With flags 0 the table's own references and those of other tables are checked. 1 leaves out
    // the other tables, 2 replaces the own references by the keep list, and 3 uses the keep list
    // alone.
    const bool ownOnly = (flags & 1) != 0;
    const bool keepList = (flags & 2) != 0;

    // Built once before the walk, because the references are the same for every row of the table.
    std::vector<PurgeCheck> checks;
    if (!keepList) {
        for (const zepCUDSObjectPtr<zepCDbRefLayout> &ref : table->GetRefs()) {
            // A self reference can hold a row from both ends, so it is checked in direction 1 and,
            // unless only own references count, in direction 2 as well.
            if (ref->IsSelfReference()) {
                checks.push_back({ref->GetId(), 1, 0, tableId});
                if (!ownOnly)
                    checks.push_back({ref->GetId(), 2, 1, tableId});
            } else if (zepCDbTableLayout *target = ref->GetTargetTable()) {
                checks.push_back({ref->GetId(), 1, 0, target->GetId()});
            }
        }
    }
    if (!ownOnly) {
        for (const zepCUDSObjectPtr<zepCDbTableLayout> &other : layout->GetTables()) {
            // References from the root table are left out, so a root row alone does not keep an
            // entity row alive.
            if (other == table || other->GetId() == zepCDbLayout::RootTableId)
                continue;
            for (const zepCUDSObjectPtr<zepCDbRefLayout> &ref : other->GetRefs()) {
                if (ref->GetTargetTable() == table)
                    checks.push_back({ref->GetId(), 2, 1, other->GetId()});
            }
        }
    }

    // The keep list: the OIDs the child tables of the own OID-keyed
    // references hold in their link fields.
    std::vector<std::uint32_t> keep;
    if (keepList) {
        std::map<int, std::vector<std::int16_t>> linkFields;
        for (const zepCUDSObjectPtr<zepCDbRefLayout> &ref : table->GetRefs()) {
            zepCDbTableLayout *target = ref->GetTargetTable();
            zepCDbIndexLayout *targetIndex = ref->GetTargetIndex();
            // Only references keyed by the row's OID fit the keep list; one with an owner index
            // uses other key fields and is passed over. An excluded child table adds nothing to
            // the list.
            if (ref->GetOwnerIndex() || ref->IsSelfReference() || !target || !targetIndex ||
                targetIndex->GetFieldCount() == 0 || IsExcluded(0, target->GetId(), exclusions, count))
                continue;
            // Grouped by child table so that each is read once: two references into table 1010
            // with link fields 3 and 5 cause one walk that collects both.
            linkFields[target->GetId()].push_back(targetIndex->GetFieldOrdinal(0));
        }
        for (const auto &noted : linkFields) {
            r = collectKeys(this, noted.first, noted.second, keep);
            if (r < 0)
                return r;
        }
        // The binary search in the verdict below needs sorted values.
        std::sort(keep.begin(), keep.end());
    }

    return purgeRows(rowset, guard, [&](zepCUDSRecord *row) {
        // Starts as not held, so a row for which every check is excluded, or for which there is
        // none, is deleted unless the keep list names it.
        int verdict = UDS_S_NOTHING;
        for (const PurgeCheck &check : checks) {
            if (IsExcluded(check.Side, check.TableId, exclusions, count))
                continue;
            verdict = HasRelated(row, check.ReferenceId, check.Direction);
            // Both a related row and an error end the checks; purgeRows tells them apart by the
            // sign.
            if (verdict != UDS_S_NOTHING)
                break;
        }
        if (verdict == UDS_S_NOTHING && keepList && std::binary_search(keep.begin(), keep.end(), row->GetOid()))
            verdict = 0;
        return verdict;
    });
}

int zepCUDSContext::PurgeRoot()
{
    if (!m_Database)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    zepCUDSTransaction guard(this, true);
    if (guard.GetBeginResult() < 0)
        return UDS_TRACE_ERROR(guard.GetBeginResult());
    // Collected completely before the first root row is looked at, since each row is tested
    // against the whole log.
    zepCSyncLogUniqueOidWalker synced;
    int r = WalkSyncLog(&synced);
    if (r < 0)
        return r;
    zepCUDSObjectPtr<zepCUDSRowset> rowset;
    r = OpenRowset(zepCDbLayout::RootTableId, &rowset);
    if (r < 0)
        return r;
    if (!rowset)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    return purgeRows(rowset, guard, [&](zepCUDSRecord *row) {
        // A row the sync log names stays: its entity is known to the peer.
        if (synced.count(row->GetOid()) != 0)
            return 0;
        int entityTable = 0;
        UdsIntValue(row->GetValue(1), &entityTable);
        // Field 1 of a root row names its entity table, and the link to it follows from that:
        // table 1005 is reached through reference 1001005. Without an entity row behind the link
        // the root row is deleted.
        return HasRelated(row, entityTable + rootLinkBase, 1);
    });
}

int zepCUDSContext::RegisterProviders(zepCDbLayout *layout)
{
    if (!layout)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    for (const zepCUDSObjectPtr<zepCDbTableLayout> &table : layout->GetTables()) {
        if (table->GetProvider().GetLength() == 0)
            continue;
        // Only the base name reaches the loader, which looks in the
        // program's Plugins folder; a name without one cannot be loaded.
        const zepstring_t file = table->GetProviderFileName();
        const char16_t *spec = orEmpty(table->GetVirtualIndexSpec());
        const char16_t *name = orEmpty(table->GetName());
        // The loader takes arrays, so one spec and one name are passed by address with a count of
        // 1. The table is announced before the tables related to it.
        if (file.GetLength() == 0 || !UdaAddProviderTables(file.c_str(), &spec, &name, 1))
            return UDS_TRACE_ERROR(UDS_E_PROVIDER_INIT);
        for (const zepCUDSObjectPtr<zepCDbTableLayout> &other : layout->GetTables()) {
            if (other == table)
                continue;
            for (const zepCUDSObjectPtr<zepCDbRefLayout> &ref : other->GetRefs()) {
                // Each reference from another table to the provider's table is announced, so a
                // table with two such references is named twice.
                if (ref->GetTargetTable() == table && !UdaAddRelatedTable(name, orEmpty(other->GetName())))
                    return UDS_TRACE_ERROR(UDS_E_PROVIDER_INIT);
            }
        }
    }
    return 0;
}

// Returns null on any failure, a positive status from OpenDataTable included; the reason is not
// passed on.
zepCUdaHandle *zepCUDSContext::OpenTableHandle(int tableId)
{
    zepCUDSObjectPtr<zepCUDSTable> table;
    if (OpenDataTable(tableId, &table) != 0)
        return nullptr;
    // Only a table of the storage engine's own class has a handle to open; for other
    // implementations the cast gives null.
    zepCEdbTable *stored = dynamic_cast<zepCEdbTable *>(static_cast<zepCUDSTable *>(table));
    zepCUDSObjectPtr<zepCUDSHandle> handle;
    if (!stored || stored->OpenHandle(true, 0, &handle) != 0 || !handle)
        return nullptr;
    // The raw handle is detached from its wrapper, which is released on return, so the handle
    // passes to the caller.
    return handle->Detach();
}
