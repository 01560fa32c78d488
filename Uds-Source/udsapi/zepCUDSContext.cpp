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
#include "zepCUDSDatabase.h"
#include "zepCUDSErrorInfo.h"
#include "zepCUDSEventArgs.h"
#include "zepCUDSFieldCalc.h"
#include "zepCUDSNotificationSink.h"
#include "zepCUDSRecordForestMgr.h"
#include "zepCUDSRowset.h"
#include "zepCUDSTable.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<zepCUDSContext::DatabaseMaker> databaseMaker{nullptr};
} // namespace

zepCUDSContext::DatabaseMaker zepCUDSContext::SetDatabaseMaker(DatabaseMaker maker)
{
    return databaseMaker.exchange(maker);
}

zepCUDSContext::DatabaseMaker zepCUDSContext::GetDatabaseMaker()
{
    return databaseMaker.load();
}

zepCUDSContext::zepCUDSContext()
    : m_Opened(false), m_ProviderContext(nullptr), m_ForestManager(new zepCUDSRecordForestMgr),
      m_OpenFlags(0), m_FieldCalc(nullptr), m_ReadBuffer(nullptr), m_ReadBufferSize(0), m_Lock(true),
      m_CursorCacheBypass(false), m_TableStatus(new zepCDbTableStatusInfo)
{
}

zepCUDSContext::~zepCUDSContext()
{
    // A context destroyed without its final release (never held) still gives
    // its database and cache entry back.
    OnFinalRelease();
    m_Sinks.clear();
    delete[] m_ReadBuffer;
}

bool zepCUDSContext::IsOpen() const
{
    return m_Database && m_Opened;
}

int zepCUDSContext::Close()
{
    OnFinalRelease();
    m_Opened = false;
    return 0;
}

void zepCUDSContext::OnFinalRelease()
{
    if (!m_Database) {
        DropLayout();
        return;
    }
    DropLayout();
    if (m_Database->IsInTransaction())
        m_Database->Rollback();
    m_Database->Close();
    m_Database.Release();
    // No operation of the store attaches a storage-provider context.
    m_ProviderContext = nullptr;
}

void zepCUDSContext::HoldLayout(const zepstring_t &path, zepCDbLayout *layout)
{
    DropLayout();
    zepCUDSObjectPtr<zepCDbLayout> taken;
    zepCLayoutCache::Instance().Acquire(path, layout, &taken);
    m_LayoutPath = path;
    m_CachedLayout = taken;
}

void zepCUDSContext::DropLayout()
{
    if (!m_CachedLayout)
        return;
    zepCLayoutCache::Instance().Remove(m_LayoutPath, m_CachedLayout);
    m_CachedLayout.Release();
    m_LayoutPath.Clear();
}

int zepCUDSContext::Clone(zepCUDSContext **out)
{
    if (!m_Database)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    zepCUDSObjectPtr<zepCUDSContext> clone(new zepCUDSContext);
    zepCUDSObjectPtr<zepCUDSDatabase> database;
    const int r = m_Database->CloneForContext(clone, &database);
    if (r != 0)
        return r < 0 ? UDS_TRACE_ERROR(r) : r;
    if (!database)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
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
    if (!m_Database)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    zepCUDSObjectPtr<zepCUDSTable> table;
    const int r = m_Database->OpenTable(tableId, 1, &table);
    if (r != 0)
        return r < 0 ? UDS_TRACE_ERROR(r) : r;
    if (!table)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    return table->Select(nullptr, out);
}

int zepCUDSContext::OpenQuickSpell(const char16_t *name, zepCUDSObjectTypes *types, zepCUDSRowset **out)
{
    if (!m_Database)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    zepstring_t lower(name);
    if (!lower.IsNull())
        lower.MakeLower();
    return m_Database->OpenQuickSpell(lower.c_str(), types, out);
}

int zepCUDSContext::OpenExtractor(int tableId, int mode, const int *specWords, int wordCount,
                                  zepCUDSExtractor **out)
{
    if (!m_Database)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    zepCUDSObjectPtr<zepCUDSTable> table;
    const int r = m_Database->OpenTable(tableId, 1, &table);
    if (r != 0)
        return r < 0 ? UDS_TRACE_ERROR(r) : r;
    if (!table)
        return UDS_TRACE_ERROR(UDS_E_INTERNAL);
    return table->OpenExtractor(mode, specWords, wordCount, out);
}

void zepCUDSContext::GetForestManager(zepCUDSRecordForestMgr **out) const
{
    *out = m_ForestManager.Copy();
}

void zepCUDSContext::GetTableStatusInfo(zepCDbTableStatusInfo **out) const
{
    *out = m_TableStatus.Copy();
}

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
            return;
        }
    }
}

int zepCUDSContext::FireEvent(zepCUDSEventArgs *args)
{
    // A sink may unadvise itself (or others) while it is called: walk a copy.
    const std::vector<zepCUDSObjectPtr<zepCUDSNotificationSink>> sinks(m_Sinks);
    for (const zepCUDSObjectPtr<zepCUDSNotificationSink> &sink : sinks) {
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
    delete[] m_ReadBuffer;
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

void zepCUDSContext::ReportError(zepCUDSContext *context, int code, const char16_t *text, int value)
{
    if (!context || code >= 0)
        return;
    zepCUDSObjectPtr<zepCUDSErrorInfo> info(new zepCUDSErrorInfo);
    info->Set(code, text, value);
    context->SetErrorInfo(info);
}

zepCDbTableLayout *zepCUDSContext::FindTableLayout(int tableId, zepCUDSObjectPtr<zepCDbLayout> &layout) const
{
    layout.Release();
    return GetLayout(&layout) ? layout->GetTable(tableId) : nullptr;
}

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
    if (!table || !table->FindField(std::int16_t(ordinal), &field))
        return false;
    *type = zepCEdbVarData::FromEdbType(field->GetType());
    return true;
}

bool zepCUDSContext::GetRelatedTableInfo(int tableId, int referenceId, zepCDbTableInfo **out) const
{
    zepCUDSObjectPtr<zepCDbLayout> layout;
    zepCDbTableLayout *table = FindTableLayout(tableId, layout);
    if (!layout)
        return false;
    zepCUDSObjectPtr<zepCDbRefLayout> ref;
    zepCDbTableLayout *other = nullptr;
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
