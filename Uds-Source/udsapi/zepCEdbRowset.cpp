// Storage-engine rowset: open (scan by seek kind), the filter loop, record
// access, delete-all and property streams.
#include "zepCEdbRowset.h"

#include "UdsResult.h"
#include "udaapi.h"
#include "zepCEdbDatabase.h"
#include "zepCEdbFkScan.h"
#include "zepCEdbPkSeek.h"
#include "zepCEdbRangeScan.h"
#include "zepCEdbRecFetch.h"
#include "zepCEdbStream.h"
#include "zepCEdbStringPrefixScan.h"
#include "zepCEdbTable.h"
#include "zepCEdbTableScan.h"
#include "zepCUDSContext.h"
#include "zepCUDSRecord.h"
#include "zepCUDSTransaction.h"
#include "zepCUdaStorageLock.h"

// Handle, scan and fetcher stay null until Open, which is why the moves, GetRecord and OpenStream
// answer UDS_E_NOTINIT before it.
zepCEdbRowset::zepCEdbRowset(zepCEdbTable *table, zepCUDSRestriction *restriction)
    : zepCUDSRowset(0), m_Restriction(restriction), m_Table(table)
{
}

zepCEdbRowset::zepCEdbRowset(unsigned int capabilities) : zepCUDSRowset(capabilities) {}

zepCEdbRowset::~zepCEdbRowset()
{
    DropAll();
    m_Context.Release();
}

void zepCEdbRowset::DropAll()
{
    m_Scan.Release();
    // Marked idle while the pointer is still there: the cursor cache may keep the handle after
    // this reference goes, and a handle left busy would not be lent again.
    if (m_Handle)
        m_Handle->SetIdle(true);
    m_Handle.Release();
    m_Table.Release();
    m_Fetcher.Release();
    m_Restriction.Release();
}

zepCUDSContext *zepCEdbRowset::Context() const
{
    if (m_Context)
        return m_Context;
    return m_Table && m_Table->GetDatabase() ? m_Table->GetDatabase()->Context() : nullptr;
}

void zepCEdbRowset::GetContext(zepCUDSContext **out) const
{
    zepCUDSContext *context = Context();
    if (context)
        context->AddRef();
    *out = context;
}

int zepCEdbRowset::Open()
{
    if (!m_Table)
        return UDS_TRACE_ERROR(UDS_E_NOTINIT);
    zepCUDSObjectPtr<zepCUDSContext> context;
    if (m_Table->GetDatabase())
        m_Table->GetDatabase()->GetContext(&context);
    // This replaces a context given earlier through SetContext, with null when the table has no
    // database; one given after Open stays.
    m_Context = context;

    // Prepare runs first because it can settle the restriction's index and kind, by which the
    // cursor and the scan below are chosen.
    if (m_Restriction) {
        const int r = m_Restriction->Prepare(context, m_Table->GetTableId());
        if (r < 0)
            return UDS_TRACE_ERROR(r);
    }
    // A handle already present is kept, so a repeated call builds only scan and fetcher anew.
    // Index id 0 asks for a cursor without a sort order.
    if (!m_Handle) {
        zepCUDSObjectPtr<zepCUDSHandle> handle;
        const int r = m_Table->OpenCursor(m_Restriction ? m_Restriction->GetIndexId() : 0, &handle);
        if (r < 0)
            return UDS_TRACE_ERROR(r);
        // Busy while this rowset lives: the cursor cache lends it to no one.
        handle->SetIdle(false);
        m_Handle = handle;
    }

    const int kind = m_Restriction ? m_Restriction->GetKind() : zepCUDSRestriction::SeekScan;
    zepBCEdbRowsetScroll *scan = nullptr;
    switch (kind) {
    case zepCUDSRestriction::SeekScan:
        scan = new zepCEdbTableScan(m_Restriction, m_Handle);
        break;
    case zepCUDSRestriction::SeekEqual:
        scan = new zepCEdbFkScan(m_Restriction, m_Handle);
        break;
    case zepCUDSRestriction::SeekOid:
        scan = new zepCEdbPkSeek(m_Restriction, m_Handle);
        break;
    case zepCUDSRestriction::SeekPrefix:
        scan = new zepCEdbStringPrefixScan(m_Restriction, m_Handle);
        break;
    default:
        scan = new zepCEdbRangeScan(m_Restriction, m_Handle);
        break;
    }
    m_Scan = scan;
    // m_FetchMode carries in a mode set before this point; afterwards SetFetchMode reaches the
    // fetcher directly.
    m_Fetcher = new zepCEdbRecFetch(m_Handle, m_Table, m_Restriction, m_FetchMode);
    return UDS_OK;
}

// Judges the row under the scan and steps on until one is accepted. With answers 100020, 100020
// and 0 for three rows it calls Next twice and returns 0 on the third. A nonzero result of Next,
// end or error, goes out unchanged.
int zepCEdbRowset::Filter()
{
    for (;;) {
        const int match = MatchCurrent();
        if (match == 0)
            return UDS_OK;
        if (match < 0)
            return UDS_TRACE_ERROR(match);
        if (match == UDS_S_SKIP_END)
            return UDS_S_NO_MORE_ROWS;
        // NextSeek restarts through MoveFirst, which calls Filter again, so this loop ends here
        // and the nested one decides the result.
        if (match == UDS_S_NEXT_SEEK)
            return NextSeek();
        // Any other answer skips the row.
        const int r = m_Scan->Next();
        if (r != 0)
            return r;
        m_Fetcher->ReleaseCached();
    }
}

int zepCEdbRowset::Step(bool first)
{
    // A walk makes these calls for every row: one hold of the lock instead of
    // one per call keeps its cost out of the walk.
    const zepCUdaStorageLock lock;
    // Fetch hands out the same record until this call, so without it the new row would be judged
    // by the old record. The lock ends with this method; Filter runs after it is given up.
    m_Fetcher->ReleaseCached();
    return first ? m_Scan->First() : m_Scan->Next();
}

int zepCEdbRowset::MoveFirst()
{
    if (!m_Scan || !m_Fetcher)
        return UDS_TRACE_ERROR(UDS_E_NOTINIT);
    const int r = Step(true);
    if (r != 0)
        return r;
    return Filter();
}

int zepCEdbRowset::MoveNext()
{
    if (!m_Scan || !m_Fetcher)
        return UDS_TRACE_ERROR(UDS_E_NOTINIT);
    const int r = Step(false);
    if (r != 0)
        return r;
    return Filter();
}

int zepCEdbRowset::MatchCurrent()
{
    if (!m_Restriction)
        return UDS_OK;
    zepCUDSObjectPtr<zepCUDSRecordFilter> query;
    m_Restriction->GetQuery(&query);
    if (!query)
        return UDS_OK;
    // This reference ends with the method while the fetcher keeps the record, so a GetRecord after
    // the move does not read the row a second time.
    zepCUDSObjectPtr<zepCUDSRecord> record;
    const int r = GetRecord(&record);
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    return query->Match(record);
}

int zepCEdbRowset::NextSeek()
{
    zepCUDSObjectPtr<zepCUDSRecordFilter> query;
    if (m_Restriction)
        m_Restriction->GetQuery(&query);
    if (!query)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    if (m_Restriction->GetKeyCount() == 0)
        return UDS_S_NO_MORE_ROWS;
    int kind = m_Restriction->GetKind();
    int count = m_Restriction->GetKeyCount();
    const int r = query->NextSeek(&kind, &count, m_Restriction->GetKey(0));
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    // Reset comes before MoveFirst, which seeks again from the start with the scan object that
    // Open chose.
    m_Scan->Reset();
    return MoveFirst();
}

int zepCEdbRowset::GetRecord(zepCUDSRecord **out)
{
    *out = nullptr;
    if (!m_Fetcher)
        return UDS_TRACE_ERROR(UDS_E_NOTINIT);
    if (!Context())
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    return m_Fetcher->Fetch(out);
}

int zepCEdbRowset::DeleteAll()
{
    if (!m_Table)
        return UDS_TRACE_ERROR(UDS_E_NOTINIT);
    zepCUDSTransaction guard(m_Table->GetDatabase(), true);
    if (guard.GetBeginResult() < 0)
        return UDS_TRACE_ERROR(guard.GetBeginResult());
    // The moves apply the restriction, so only rows that pass seek and filter are deleted. With no
    // such row there is nothing to commit, and End is not called.
    int r = MoveFirst();
    if (r == UDS_S_NO_MORE_ROWS)
        return UDS_OK;
    while (r == 0) {
        zepCUDSObjectPtr<zepCUDSRecord> record;
        r = GetRecord(&record);
        if (r < 0)
            return UDS_TRACE_ERROR(r);
        r = record->Delete();
        if (r < 0)
            return UDS_TRACE_ERROR(r);
        r = MoveNext();
    }
    // A failed MoveFirst skips the loop and is reported here too; the commit below is reached only
    // when the walk ran to its end.
    if (r != UDS_S_NO_MORE_ROWS)
        return UDS_TRACE_ERROR(r);
    r = guard.End(true);
    return r < 0 ? UDS_TRACE_ERROR(r) : r;
}

int zepCEdbRowset::OpenStream(unsigned int property, int flags, zepCUDSDBStream **out)
{
    *out = nullptr;
    if (!m_Handle)
        return UDS_TRACE_ERROR(UDS_E_NOTINIT);
    CEPROPID id = 0;
    if (flags & 0x4) {
        DWORD providerFlags = 0;
        if (!UdaGetProviderFlags(m_Handle->GetUdaHandle(), &providerFlags))
            return UDS_TRACE_ERROR(UdaLastErrorToUds());
        if (!(providerFlags & 0x2))
            return UDS_TRACE_ERROR(UDS_E_NOT_SUPPORTED);
        id = property;
    } else {
        // Only the low 16 bits count: property 5 gives 0x50000 | 100 = 0x50064, and 0x10005 gives
        // the same id.
        id = (CEPROPID(property & 0xFFFFu) << 16) | CEVT_STREAM;
    }
    // The two flags combine: 0x3 gives access 0xC0000000, and neither flag gives 0.
    DWORD access = 0;
    if (flags & 0x1)
        access |= 0x80000000u;
    if (flags & 0x2)
        access |= 0x40000000u;
    UDAHANDLE stream = UdaOpenStream(m_Handle->GetUdaHandle(), id, access);
    if (stream == UDA_INVALID_HANDLE || !stream)
        return UDS_TRACE_ERROR(UdaLastErrorToUds());
    // The stream object takes its own hold on the handle, so the storage stream stays open after
    // holder goes. Detach passes the result's reference to the caller.
    zepCUDSObjectPtr<zepCUDSHandle> holder(new zepCUDSHandle(stream));
    zepCUDSObjectPtr<zepCEdbStream> result(new zepCEdbStream(holder));
    *out = result.Detach();
    return UDS_OK;
}

int zepCEdbRowset::SetFetchMode(int mode)
{
    zepCUDSRowset::SetFetchMode(mode);
    if (m_Fetcher)
        m_Fetcher->SetMode(mode);
    return UDS_OK;
}

bool zepCEdbRowset::SetSeekKey(int key)
{
    if (!m_Restriction || m_Restriction->GetKeyCount() != 1)
        return false;
    const int kind = m_Restriction->GetKind();
    if (kind != zepCUDSRestriction::SeekEqual && kind != zepCUDSRestriction::SeekOid)
        return false;
    return m_Restriction->SetKey(0, zepCStdVariantT<zepCEdbVarData>(key));
}

bool zepCEdbRowset::SetContext(zepCUDSContext *context)
{
    // Null is allowed: Context then falls back to the table's database.
    m_Context = context;
    return true;
}
