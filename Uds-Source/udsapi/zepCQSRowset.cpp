// QuickSpell rowset: prefix scan on the Value index, the QuickSpell filter
// and the owner fetcher.
#include "zepCQSRowset.h"

#include "UdsResult.h"
#include "zepCDbLayout.h"
#include "zepCDbTableLayout.h"
#include "zepCEdbDatabase.h"
#include "zepCEdbStringPrefixScan.h"
#include "zepCEdbTable.h"
#include "zepCQSRecFetch.h"
#include "zepCQSRecordFilter.h"
#include "zepCUDSContext.h"
#include "zepCUDSRecord.h"

zepCQSRowset::zepCQSRowset() : zepCEdbRowset(12) {}

zepCQSRowset::~zepCQSRowset()
{
    m_InnerFetcher.Release();
}

int zepCQSRowset::Open(const char16_t *text, zepCUDSObjectTypes *types, zepCEdbDatabase *database)
{
    if (!database)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    m_InnerFetcher.Release();
    DropAll();

    zepCUDSObjectPtr<zepCUDSTable> opened;
    int r = database->OpenTable(zepCDbLayout::QuickSpellTableId, 1, &opened);
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    m_Table = static_cast<zepCEdbTable *>(static_cast<zepCUDSTable *>(opened));
    zepCUDSObjectPtr<zepCUDSContext> context;
    database->GetContext(&context);
    m_Context = context;

    zepCUDSObjectPtr<zepCDbTableLayout> layout;
    if (!m_Table->GetTableLayout(&layout))
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    zepCDbIndexLayout *valueIndex = nullptr;
    for (const auto &index : layout->GetIndexes())
        if (index->GetFieldCount() == 1 && index->GetFieldOrdinal(0) == 1) {
            valueIndex = index;
            break;
        }
    if (!valueIndex)
        return UDS_TRACE_ERROR(UDS_E_NO_QS_INDEX);

    zepCUDSObjectPtr<zepCUDSHandle> handle;
    r = m_Table->OpenCursor(valueIndex->GetId(), &handle);
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    handle->SetIdle(false);
    m_Handle = handle;

    zepCUDSObjectPtr<zepCQSRecordFilter> filter(new zepCQSRecordFilter(types));
    zepCUDSObjectPtr<zepCUDSRestriction> restriction(new zepCUDSRestriction);
    zepCStdVariantT<zepCEdbVarData> key(text ? text : u"");
    key.SetPropId(1);
    restriction->AddKey(key);
    restriction->SetKind(zepCUDSRestriction::SeekPrefix);
    restriction->SetIndex(valueIndex);
    restriction->SetQuery(filter);
    m_Restriction = restriction;

    m_Fetcher = new zepCQSRecFetch(filter);
    m_InnerFetcher = new zepCEdbRecFetch(m_Handle, m_Table, m_Restriction, zepCEdbRecFetch::ModeNoRecycle);
    m_Scan = new zepCEdbStringPrefixScan(m_Restriction, m_Handle);
    return UDS_OK;
}

int zepCQSRowset::MatchCurrent()
{
    if (!m_Restriction || !m_InnerFetcher)
        return UDS_OK;
    zepCUDSObjectPtr<zepCUDSRecordFilter> query;
    m_Restriction->GetQuery(&query);
    if (!query)
        return UDS_OK;
    m_InnerFetcher->ReleaseCached();
    zepCUDSObjectPtr<zepCUDSRecord> row;
    const int r = m_InnerFetcher->Fetch(&row);
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    return query->Match(row);
}
