// Typed context: each operation checks for a held database context, then
// forwards to it.
#include "zepBCUdsContext.h"

#include "zepBCUdsEventHandler.h"
#include "zepCStdVariantT.h"
#include "zepCUDSContext.h"
#include "zepCUDSException.h"
#include "zepCUDSExtractor.h"
#include "zepCUDSNotificationSink.h"
#include "zepCUDSOpenParams.h"
#include "zepCUDSRecord.h"
#include "zepCUdsExtractSpec.h"
#include "zepCUdsExtractor.h"
#include "zepuds.h"
#include "zepudslib.h"

// Hides a return, so it fits only functions that return an int code. As a macro it passes the file
// and line of the operation that lacked a context, not those of CheckContext. The do/while makes
// it a single statement that takes a semicolon.
#define UDSDB_NEED_CONTEXT()                                     \
    do {                                                         \
        const int missing_ = CheckContext(__FILE__, __LINE__);   \
        if (missing_ < 0)                                        \
            return missing_;                                     \
    } while (0)

// Shares the given context without registering this object as its field calculator; only
// CreateObject does that.
zepBCUdsContext::zepBCUdsContext(zepCUDSContext *context) : m_Context(context)
{
}

zepBCUdsContext::~zepBCUdsContext()
{
    Close();
}

// The copy works on the same database context, so a transaction begun through one is seen by the
// other. The calculator base starts afresh, and the copy is not registered.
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

// Returns a code instead of throwing, so the Try methods can pass it on and their plain
// counterparts turn it into an exception.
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
    // Drops this object's reference only; the database context lives on while others hold it. The
    // calculator has to be cleared first, as the pointer is gone afterwards.
    m_Context.Release();
}

// Closes the database context itself, for everyone who shares it, and keeps holding it. Later
// calls therefore still pass the context check and get their answer from the closed context;
// IsOpen tells the two states apart.
int zepBCUdsContext::CloseDatabase()
{
    UDSDB_NEED_CONTEXT();
    return m_Context->Close();
}

bool zepBCUdsContext::IsOpen() const
{
    // No context counts as not open and is not reported as an error.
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

// The plain methods wrap their Try forms this way: UdsDbCheck throws negative codes, and where the
// method returns nothing a positive code is dropped.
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
    // The target changes only after a successful clone; on an error it keeps the context it had.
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
    // A null id is accepted and merely tests that the call works. Otherwise it must point to room
    // for a CEGUID, which is written only on success.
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
    // Runs before the code is looked at, so a failed open also replaces what the caller's
    // extractor held. Only a missing context, caught above, leaves it untouched.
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
    // The smart pointer selects the sink overload, which does the registering, and its reference
    // keeps the sink alive during the call.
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
    // Unlike the Try methods, this does nothing and reports nothing without a context, so a
    // handler advised too early is not registered.
    if (m_Context)
        m_Context->Advise(sink);
}

void zepBCUdsContext::Unadvise(zepCUDSObjectPtr<zepCUDSNotificationSink> sink)
{
    if (m_Context)
        m_Context->Unadvise(sink);
}

void zepBCUdsContext::CreateObject(const zepstring_t &volumePath, const zepstring_t &layoutPath, int bufferPoolKB,
                                   int openFlags, const zepstring_t &password, bool extra, const zepstring_t &extra1,
                                   const zepstring_t &extra2)
{
    CreateObject(zepstring_t(u""), volumePath, layoutPath, bufferPoolKB, openFlags, password, extra, extra1, extra2);
}

void zepBCUdsContext::CreateObject(const zepstring_t &rootFolder, const zepstring_t &volumePath,
                                   const zepstring_t &layoutPath, int bufferPoolKB, int openFlags,
                                   const zepstring_t &password, bool extra, const zepstring_t &extra1,
                                   const zepstring_t &extra2)
{
    zepCUDSOpenParams params;
    params.RootFolder = rootFolder;
    params.VolumePath = volumePath;
    params.LayoutPath = layoutPath;
    // Set only when one was given; otherwise the parameter keeps its default.
    if (password.GetLength() > 0)
        params.Password = password;
    // The two extra values count only together with the flag; with extra false both arguments are
    // ignored.
    if (extra) {
        params.Extra1 = extra1;
        params.Extra2 = extra2;
        params.HasExtras = true;
    }
    params.BufferPoolKb = std::uint32_t(bufferPoolKB);
    params.OpenFlags = std::uint32_t(openFlags);
    zepCUDSObjectPtr<zepCUDSContext> opened;
    const int rc = UdsOpenContext(&params, &opened);
    // The new context is opened before the old one is given up, so when the open fails this object
    // keeps what it held and UdsDbCheck throws the negative code.
    if (rc == 0 && opened) {
        // The context held before must stop calling back into this one.
        Close();
        m_Context = opened;
        // The database context now calls back into this object, which is why Close, and through it
        // the destructor, clears the calculator again.
        m_Context->SetFieldCalc(this);
        return;
    }
    UdsDbCheck(rc);
}

int zepBCUdsContext::CreateRecord(int tableId, zepCUDSRecord **record)
{
    *record = nullptr;
    // The output was cleared before this check, so the caller finds null there even when no
    // context is held. The record pointer itself must not be null.
    UDSDB_NEED_CONTEXT();
    return m_Context->CreateRecord(tableId, record);
}

// Gives back one reference, such as the one from CreateRecord; null is ignored.
void zepBCUdsContext::ReleaseRecord(zepCUDSRecord *record)
{
    if (record)
        record->Release();
}

int zepBCUdsContext::TryGetSysVar(const char16_t *name, zepstring_t &value)
{
    UDSDB_NEED_CONTEXT();
    return m_Context->GetSysVar(name, value);
}

bool zepBCUdsContext::GetSysVar(const char16_t *name, zepstring_t &value)
{
    const int rc = UdsDbCheck(TryGetSysVar(name, value));
    // UDS_S_NOTHING is not negative and passes UdsDbCheck, so an absent variable is turned into an
    // exception here. False is left for other positive codes.
    if (rc == UDS_S_NOTHING)
        UdsThrow(UDS_E_NO_SYSVAR);
    return rc == 0;
}

int zepBCUdsContext::TrySetSysVar(const char16_t *name, const char16_t *value)
{
    UDSDB_NEED_CONTEXT();
    return m_Context->SetSysVar(name, value);
}

void zepBCUdsContext::SetSysVar(const char16_t *name, const char16_t *value)
{
    UdsDbCheck(TrySetSysVar(name, value));
}

int zepBCUdsContext::TryAddSyncLogEntry(int localOid, int remoteOid)
{
    UDSDB_NEED_CONTEXT();
    return m_Context->AddSyncLogEntry(localOid, remoteOid);
}

void zepBCUdsContext::AddSyncLogEntry(int localOid, int remoteOid)
{
    UdsDbCheck(TryAddSyncLogEntry(localOid, remoteOid));
}

int zepBCUdsContext::TryRemoveSyncLogEntry(int localOid)
{
    UDSDB_NEED_CONTEXT();
    return m_Context->RemoveSyncLogEntry(localOid);
}

bool zepBCUdsContext::RemoveSyncLogEntry(int localOid)
{
    return UdsDbCheck(TryRemoveSyncLogEntry(localOid)) == 0;
}

int zepBCUdsContext::TrySeekSyncLogEntry(int oids[2])
{
    if (!oids)
        return UDSDB_TRACE(UDS_E_INTERNAL);
    UDSDB_NEED_CONTEXT();
    // The key is the local OID unless that slot is 0: {12, 0} seeks local 12, {0, 57} seeks remote
    // 57, and {0, 0} seeks remote 0.
    const bool byRemote = oids[0] == 0;
    zepCUDSObjectPtr<zepCUDSRecord> row;
    const int rc = m_Context->SeekSyncLogRecord(byRemote ? oids[1] : oids[0], byRemote, &row);
    // A positive code such as UDS_S_NOTHING leaves here too, with the caller's pair unchanged.
    if (rc != 0)
        return rc;
    int local = 0, remote = 0;
    // Column 1 holds the local OID and column 2 the remote one. Both are read into locals first,
    // so an unreadable row never leaves a half-written pair.
    if (!row || !UdsIntValue(row->GetValue(1), &local) || !UdsIntValue(row->GetValue(2), &remote))
        return UDSDB_TRACE(UDS_E_CATASTROPHIC);
    oids[0] = local;
    oids[1] = remote;
    return 0;
}

bool zepBCUdsContext::SeekSyncLogEntry(int oids[2])
{
    return UdsDbCheck(TrySeekSyncLogEntry(oids)) != UDS_S_NOTHING;
}

int zepBCUdsContext::TryGetLocalOid(int remoteOid, int *localOid)
{
    UDSDB_NEED_CONTEXT();
    return m_Context->GetLocalOid(remoteOid, localOid);
}

bool zepBCUdsContext::GetLocalOid(int remoteOid, int *localOid)
{
    const int rc = TryGetLocalOid(remoteOid, localOid);
    // No mapping is an ordinary answer, so it is taken out before UdsDbCheck can throw it. A
    // missing context has a different code, UDS_E_INTERNAL, and still throws.
    if (rc == UDS_E_NOT_OBJECT)
        return false;
    UdsDbCheck(rc);
    return true;
}

int zepBCUdsContext::TryGetRemoteOid(int localOid, int *remoteOid)
{
    UDSDB_NEED_CONTEXT();
    return m_Context->GetRemoteOid(localOid, remoteOid);
}

bool zepBCUdsContext::GetRemoteOid(int localOid, int *remoteOid)
{
    const int rc = TryGetRemoteOid(localOid, remoteOid);
    // As in GetLocalOid, false means that no counterpart was found; other negative codes throw.
    if (rc == UDS_E_NOT_OBJECT)
        return false;
    UdsDbCheck(rc);
    return true;
}

int zepBCUdsContext::TryPurgeTable(int tableId, int flags, const zepCUDSPurgeExclusion *exclusions, int count)
{
    UDSDB_NEED_CONTEXT();
    // The exclusions go through unchecked, so count must match the array; Purge passes null with 0
    // when it has none.
    return m_Context->PurgeTable(tableId, flags, exclusions, count);
}

int zepBCUdsContext::PurgeTable(int tableId, int flags, const zepCUDSPurgeExclusion *exclusions, int count)
{
    return UdsDbCheck(TryPurgeTable(tableId, flags, exclusions, count));
}
