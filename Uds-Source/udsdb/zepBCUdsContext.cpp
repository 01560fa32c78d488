// Typed context: each operation checks for a held database context, then
// forwards to it.
#include "zepBCUdsContext.h"

#include "zepBCUdsEventHandler.h"
#include "zepCUDSContext.h"
#include "zepCUDSExtractor.h"
#include "zepCUDSNotificationSink.h"
#include "zepCUdsExtractSpec.h"
#include "zepCUdsExtractor.h"
#include "zepudslib.h"

#define UDSDB_NEED_CONTEXT()                                     \
    do {                                                         \
        const int missing_ = CheckContext(__FILE__, __LINE__);   \
        if (missing_ < 0)                                        \
            return missing_;                                     \
    } while (0)

zepBCUdsContext::zepBCUdsContext(zepCUDSContext *context) : m_Context(context)
{
}

zepBCUdsContext::~zepBCUdsContext()
{
    Close();
}

zepBCUdsContext::zepBCUdsContext(const zepBCUdsContext &other) : zepCUDSFieldCalc(), m_Context(other.m_Context)
{
}

zepBCUdsContext &zepBCUdsContext::operator=(const zepBCUdsContext &other)
{
    m_Context = other.m_Context;
    return *this;
}

int zepBCUdsContext::CalcField(zepCUDSRecord *, std::uint16_t)
{
    return 0;
}

int zepBCUdsContext::CheckContext(const char *file, int line) const
{
    return m_Context ? 0 : UdsDbTraceError(file, line, UDS_E_INTERNAL);
}

void zepBCUdsContext::SetContext(zepCUDSContext *context)
{
    m_Context = context;
}

void zepBCUdsContext::Close()
{
    // Entities and collections can keep the database context alive after
    // this typed context goes: it must not keep calling into it. The typed
    // calculator computes nothing, so a context without one writes the same.
    if (m_Context)
        m_Context->SetFieldCalc(nullptr);
    m_Context.Release();
}

int zepBCUdsContext::CloseDatabase()
{
    UDSDB_NEED_CONTEXT();
    return m_Context->Close();
}

bool zepBCUdsContext::IsOpen() const
{
    return m_Context && m_Context->IsOpen();
}

bool zepBCUdsContext::IsInTransaction() const
{
    return m_Context && m_Context->IsInTransaction();
}

bool zepBCUdsContext::HasStorageContext() const
{
    return m_Context && m_Context->HasStorageContext();
}

int zepBCUdsContext::TryBeginTransaction()
{
    UDSDB_NEED_CONTEXT();
    return m_Context->BeginTransaction();
}

void zepBCUdsContext::BeginTransaction()
{
    UdsDbCheck(TryBeginTransaction());
}

int zepBCUdsContext::TryCommitTransaction()
{
    UDSDB_NEED_CONTEXT();
    return m_Context->CommitTransaction();
}

void zepBCUdsContext::CommitTransaction()
{
    UdsDbCheck(TryCommitTransaction());
}

int zepBCUdsContext::TryRollbackTransaction()
{
    UDSDB_NEED_CONTEXT();
    return m_Context->RollbackTransaction();
}

void zepBCUdsContext::RollbackTransaction()
{
    UdsDbCheck(TryRollbackTransaction());
}

int zepBCUdsContext::TryClone(zepBCUdsContext &target)
{
    UDSDB_NEED_CONTEXT();
    zepCUDSObjectPtr<zepCUDSContext> clone;
    const int rc = m_Context->Clone(&clone);
    if (rc < 0)
        return rc;
    target.SetContext(clone);
    return 0;
}

void zepBCUdsContext::Clone(zepBCUdsContext &target)
{
    UdsDbCheck(TryClone(target));
}

int zepBCUdsContext::TryGetDatabaseId(void *id)
{
    UDSDB_NEED_CONTEXT();
    CEGUID guid = {};
    const int rc = m_Context->GetDatabaseId(&guid, 0);
    if (rc < 0)
        return rc;
    if (id)
        *static_cast<CEGUID *>(id) = guid;
    return 0;
}

void zepBCUdsContext::GetDatabaseId(void *id)
{
    UdsDbCheck(TryGetDatabaseId(id));
}

int zepBCUdsContext::TryFlush()
{
    UDSDB_NEED_CONTEXT();
    return m_Context->Flush();
}

void zepBCUdsContext::Flush()
{
    UdsDbCheck(TryFlush());
}

int zepBCUdsContext::TryOpenExtractor(int tableId, const zepCUdsExtractSpec &spec, zepCUdsExtractor &extractor)
{
    UDSDB_NEED_CONTEXT();
    zepCUDSObjectPtr<zepCUDSExtractor> opened;
    const int rc = m_Context->OpenExtractor(tableId, spec.GetMode(), spec.GetData(), spec.GetDataCount(), &opened);
    extractor = zepCUdsExtractor(opened);
    return rc;
}

zepCUdsExtractor zepBCUdsContext::OpenExtractor(int tableId, const zepCUdsExtractSpec &spec)
{
    zepCUdsExtractor extractor;
    UdsDbCheck(TryOpenExtractor(tableId, spec, extractor));
    return extractor;
}

void zepBCUdsContext::Advise(zepBCUdsEventHandler &handler)
{
    zepCUDSObjectPtr<zepCUDSNotificationSink> sink;
    handler.GetSink(&sink);
    Advise(sink);
}

void zepBCUdsContext::Unadvise(zepBCUdsEventHandler &handler)
{
    zepCUDSObjectPtr<zepCUDSNotificationSink> sink;
    handler.GetSink(&sink);
    Unadvise(sink);
}

void zepBCUdsContext::Advise(zepCUDSObjectPtr<zepCUDSNotificationSink> sink)
{
    if (m_Context)
        m_Context->Advise(sink);
}

void zepBCUdsContext::Unadvise(zepCUDSObjectPtr<zepCUDSNotificationSink> sink)
{
    if (m_Context)
        m_Context->Unadvise(sink);
}
