// Record fetcher: row reads into records, the cached current record and its
// recycling.
#include "zepCEdbRecFetch.h"

#include "UdsResult.h"
#include "udaapi.h"
#include "zepCDbTableLayout.h"
#include "zepCEdbDatabase.h"
#include "zepCEdbTable.h"
#include "zepCRecordValues.h"
#include "zepCUDSContext.h"
#include "zepCUdaStorageLock.h"

// Reads the row a storage handle stands on into a record and keeps that record for repeated Fetch
// calls. Fetch chooses the property ids, has UdsReadRecordBuffer read the row and binds the buffer
// to the record. The buffer is the context's shared one, the provider's own or a heap block; the
// owned flag and the provider index travel with it and decide how it is freed. ReleaseCached ends
// the caching and either empties the record for refilling or drops it.
int UdsReadRecordBuffer(zepCUDSContext *context, UDAHANDLE handle, DWORD providerFlags, WORD *count,
                        const CEPROPID *ids, CEOID *oid, LPBYTE *buffer, DWORD *size, bool *owned, int *provider)
{
    *provider = zepCRecordValues::HeapProvider;
    *buffer = nullptr;
    *size = 0;
    *owned = false;
    *oid = 0;
    // With provider flag bit 0 clear, the context's buffer is tried first. It stays the context's,
    // so owned remains false and nobody frees it; a failed read here is returned without trying
    // the other ways.
    if (!(providerFlags & 1) && context) {
        std::uint32_t shared = 0;
        unsigned char *sharedBuffer = nullptr;
        context->GetReadBuffer(&shared, &sharedBuffer);
        if (sharedBuffer && shared) {
            LPBYTE into = sharedBuffer;
            DWORD bytes = shared;
            *oid = UdaReadRecordProps(handle, 0, count, ids, &into, &bytes, nullptr);
            if (!*oid)
                return UDS_TRACE_ERROR(UdaLastErrorToUds());
            *buffer = into;
            *size = bytes;
            return UDS_OK;
        }
    }
    // First read without a buffer: the provider either hands out its own or
    // reports the size it needs.
    const WORD wanted = *count;
    LPBYTE given = nullptr;
    DWORD bytes = 0;
    *oid = UdaReadRecordProps(handle, 0, count, ids, &given, &bytes, nullptr);
    // A buffer can come back together with an OID of 0; that is still a failed read.
    if (given) {
        if (!*oid)
            return UDS_TRACE_ERROR(UdaLastErrorToUds());
        // The handle just read a row, so it is valid and has an index.
        int index = 0;
        UdaGetProviderIndex(handle, &index);
        *provider = index;
        *buffer = given;
        *size = bytes;
        *owned = true;
        return UDS_OK;
    }
    // Neither a buffer nor a size means the read itself failed, not that it lacked room.
    if (!bytes)
        return UDS_TRACE_ERROR(UdaLastErrorToUds());
    // If the first read reports 300 bytes, 300 are allocated and the row is read again. The count
    // goes back to the wanted number first, because the sizing read may have changed it.
    LPBYTE own = static_cast<LPBYTE>(varAllocArray(bytes, 1));
    if (!own)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    *count = wanted;
    LPBYTE into = own;
    *oid = UdaReadRecordProps(handle, 0, count, ids, &into, &bytes, nullptr);
    if (!*oid) {
        // The error is fetched before the block is freed, so that freeing cannot disturb it.
        const int r = UdaLastErrorToUds();
        varFree(own);
        return UDS_TRACE_ERROR(r);
    }
    *buffer = own;
    *size = bytes;
    *owned = true;
    return UDS_OK;
}

zepCEdbRecFetch::zepCEdbRecFetch(zepCUDSHandle *handle, zepCEdbTable *table, zepCUDSRestriction *restriction,
                                 int mode)
    : m_FetchMode(mode), m_PropCount(0), m_Restriction(restriction), m_Table(table), m_Handle(handle),
      m_Cached(false)
{
}

zepCEdbRecFetch::~zepCEdbRecFetch() = default;

void zepCEdbRecFetch::Unbind(int) {}

bool zepCEdbRecFetch::CanRecycle() const
{
    zepCUDSRecord *record = m_Record;
    // Our own reference is the only one: no caller, typed wrapper, related
    // cache or child list still sees the record.
    return record && record->GetRefCount() == 1 && record->GetWrapperCount() == 0 && record->GetOid() != 0
        && !record->HasRelations() && !record->GetRefCache() && !(m_FetchMode & ModeNoRecycle)
        && record->GetRecyclable();
}

void zepCEdbRecFetch::ReleaseCached()
{
    // Cleared in either case, so the next Fetch reads from storage even when the record object is
    // kept.
    m_Cached = false;
    if (!m_Record)
        return;
    // A recyclable record loses its values and child lists but stays in m_Record, which saves a
    // new object for each row of a walk.
    if (CanRecycle()) {
        m_Record->FreeValues();
        m_Record->ReleaseChildLists();
        return;
    }
    m_Record.Release();
}

int zepCEdbRecFetch::Fetch(zepCUDSRecord **out)
{
    *out = nullptr;
    // Repeated calls return the same record without reading, so ReleaseCached has to run once the
    // handle has moved. The reference handed out also keeps CanRecycle false until the caller lets
    // go.
    if (m_Cached && m_Record) {
        *out = m_Record.Copy();
        return UDS_OK;
    }
    if (!m_Table || !m_Handle)
        return UDS_TRACE_ERROR(UDS_E_NOTINIT);
    zepCUDSDatabase *database = m_Table->GetDatabase();
    zepCUDSContext *context = database ? database->Context() : nullptr;
    if (!context)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);

    DWORD flags = 0;
    int r = m_Table->GetProviderFlags(m_Handle->GetUdaHandle(), &flags);
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    // Built on the first read and kept for later rows. With flag bit 0 set the list is not needed:
    // the read gets a count of 0 and no ids.
    if (!(flags & 1) && m_PropIds.empty()) {
        zepCUDSObjectPtr<zepCDbTableLayout> layout;
        if (!m_Table->GetTableLayout(&layout))
            return UDS_TRACE_ERROR(UDS_E_INTERNAL);
        // An id holds the field's ordinal in the high 16 bits and its type in the low 16: ordinal
        // 3 with type 19 gives 0x00030013.
        for (const auto &field : layout->GetFields())
            m_PropIds.push_back((CEPROPID(std::uint16_t(field->GetOrdinal())) << 16) | field->GetType());
        m_PropCount = std::uint16_t(m_PropIds.size());
    }

    WORD count = (flags & 1) ? 0 : m_PropCount;
    CEOID oid = 0;
    LPBYTE buffer = nullptr;
    DWORD size = 0;
    bool owned = false;
    int provider = zepCRecordValues::HeapProvider;
    {
        // The read and the provider look-up after it, once per row of a walk:
        // one hold of the storage interface's lock for both.
        const zepCUdaStorageLock lock;
        r = UdsReadRecordBuffer(context, m_Handle->GetUdaHandle(), flags, &count,
                                (flags & 1) || m_PropIds.empty() ? nullptr : m_PropIds.data(), &oid, &buffer, &size,
                                &owned, &provider);
    }
    if (r < 0)
        return r;

    // A recycled record is filled again in place.
    if (!m_Record)
        m_Record = new zepCUDSRecord;
    auto *values = reinterpret_cast<zepCUDSRecord::Value *>(buffer);
    if (!m_Record->Bind(m_Table, values, count, owned, provider)) {
        // After a failed Bind the buffer is still ours and must go back where it came from: a heap
        // block to varFree, a provider's buffer to that provider. The shared buffer is left alone.
        if (owned) {
            if (provider == zepCRecordValues::HeapProvider)
                varFree(buffer);
            else
                UdaFreeRecordBuffer(static_cast<zepCEdbDatabase *>(m_Table->GetDatabase())->VolumeGuid(), provider,
                                    buffer);
        }
        // Drops the partly bound record, so the next Fetch starts with a new one.
        m_Record.Release();
        return UDS_TRACE_ERROR(UDS_E_BIND_RECORD);
    }
    m_Record->SetOid(oid);
    // Set only after Bind and the OID, so a failed read is not served from the cache.
    m_Cached = true;
    *out = m_Record.Copy();
    return UDS_OK;
}
