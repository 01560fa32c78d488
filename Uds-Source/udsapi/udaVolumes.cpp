// Storage access interface: volumes, sessions, transactions and record
// buffers (see udaapi.h). The provider choice: the own provider for a new
// volume or one with its ".meta" sidecar, else SQL Server Compact.
#include "udaapi.h"

#include "edbProviderErrors.h"
#include "udaVolumeTable.h"
#include "zepCEdbContext.h"
#include "zepCUdaProviderList.h"
#include "zepCUdaSettingsQueues.h"
#include "zepCUdaStorageLock.h"
#include "zwLastError.h"

#include <cstdlib>
#include <new>
#include <string>

namespace {

// Keeps the low 24 bits: 0x80800003 becomes 0x00800003, so the force bit never reaches a provider.
constexpr DWORD kMountFlagsMask = 0x00FFFFFF;
constexpr DWORD kForceCompact = 0x80000000;

// True for the own provider. The creation mode is the low three bits: the
// own provider's copy-mode flag (0x800000) does not change the choice.
bool chooseOwnProvider(const char16_t *path, DWORD flags)
{
    // The force bit counts only when the file is missing or about to be created: 0x80000002 gives
    // mode 2 and picks Compact. An existing file opened with mode 3 goes by its sidecar alone.
    const DWORD mode = flags & 7;
    if (!udaFileExists(path) || mode == EDB_CREATE_NEW || mode == EDB_CREATE_ALWAYS)
        return !(flags & kForceCompact);
    const std::u16string sidecar = std::u16string(path) + u".meta";
    return udaFileExists(sidecar.c_str());
}

// Loads every queued provider; false at the first that cannot be loaded
// (the queues are kept for the next mount).
bool loadQueuedProviders(zepCUdaContext *context)
{
    zepCUdaSettingsQueues &q = zepCUdaSettingsQueues::Instance();
    for (const zepCUdaProviderSetting &s : q.providers) {
        const char16_t *spec = s.indexSpec.c_str();
        const char16_t *name = s.table.c_str();
        // The loader takes arrays, so each setting is passed as arrays of one. It also takes the
        // storage lock that the mount already holds, so that lock must allow the same thread to
        // enter again.
        if (!UdaLoadStorageProvider(context, s.dllPath.c_str(), &spec, &name, 1))
            return false;
    }
    // Relations come after all loads, because UdaRelateProviderTable looks the provider up by
    // table and silently does nothing when none is registered.
    for (const zepCUdaRelatedSetting &r : q.related)
        UdaRelateProviderTable(context, r.providerTable.c_str(), r.related.c_str());
    // Cleared only after every load succeeded. On a retry, providers loaded earlier are found
    // already registered and their first load stays in force.
    q.providers.clear();
    q.related.clear();
    return true;
}

// Shared body of both mount entries, which must hold the storage lock. It settles the context,
// loads queued providers if asked, mounts the storage provider, records the volume and then mounts
// the pluggable providers. Each failure after the storage mount undoes that mount before
// returning.
BOOL mountVolume(zepCUdaContext *supplied, CEGUID *volumeId, const char16_t *path, const CEVOLUMEOPTIONS *options,
                 DWORD flags, bool withQueued)
{
    if (!volumeId || !path)
        return edbFail(ERROR_INVALID_PARAMETER, FALSE);
    const DWORD mountFlags = flags & kMountFlagsMask;
    zepCRefHolder<zepCUdaContext> context(supplied);
    bool own = true;
    // A supplied context is used as it is, without a provider choice or a Load call.
    if (!supplied) {
        own = chooseOwnProvider(path, flags);
        context = zepCEdbContext::Create(own);
        if (!context || !context->Load(own ? 1 : 0))
            return edbFail(ERROR_ACCESS_DENIED, FALSE);
    }
    if (withQueued && !loadQueuedProviders(context))
        return edbFail(ZW_ERROR_PROVIDER_LOAD, FALSE);

    const EdbFunctionTable *fns = context->GetFunctionTable();
    if (!fns || !fns->MountDBVol || !fns->UnmountDBVol)
        return edbFail(ERROR_CALL_NOT_IMPLEMENTED, FALSE);
    // The plain mount hands SQL Server Compact only the creation mode.
    const DWORD storageFlags = withQueued || own ? mountFlags : flags & 7;
    // In a plain mount with flags 0x800003, the own provider gets 0x800003 but Compact gets only
    // 3.
    const BOOL mounted = fns->MountDBVol(volumeId, path, options, storageFlags);
    if (!mounted)
        return mounted;

    // The lookup waits until the storage mount has succeeded, since that call may fill in the id.
    // A hit means the volume is already mounted and only its open count grows.
    zepCRefHolder<zepCUdaVolume> volume(udaFindVolume(volumeId));
    bool inserted = false;
    if (volume) {
        volume->AddOpen();
    } else {
        volume = new (std::nothrow) zepCUdaVolume(context, *volumeId);
        if (!volume || !udaInsertVolume(volume)) {
            // The volume never reached the table, so no later unmount could find it; the storage
            // mount is undone here.
            fns->UnmountDBVol(volumeId);
            return edbFail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
        }
        *volumeId = *volume->GetMountGuid();
        inserted = true;
    }
    if (!volume->BypassProviders()) {
        // The plain mount keeps the own provider's copy-mode flag to itself.
        const DWORD providerFlags = withQueued ? mountFlags : mountFlags & ~DWORD(EDB_MOUNT_COPY_RECORDS);
        if (!zepCUdaProviderList::Instance().MountAll(volumeId, path, options, providerFlags)) {
            // The error is saved first because the clean-up calls may overwrite it. Clean-up then
            // mirrors what this call did: a new entry leaves the table, while an existing one only
            // loses the open added above.
            const int error = zwGetLastError();
            volume->GetFunctions()->UnmountDBVol(volume->GetVolumeGuid());
            if (inserted)
                udaRemoveVolume(volume->GetMountGuid());
            else
                volume->ReleaseOpen();
            zwSetLastError(error);
            return FALSE;
        }
    }
    return mounted;
}

// Null with last error 120 when the volume is null or has no function table. Callers still have to
// check the single slot they need.
const EdbFunctionTable *functionsOf(zepCUdaVolume *volume)
{
    const EdbFunctionTable *f = volume ? volume->GetFunctions() : nullptr;
    if (!f)
        zwSetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return f;
}

} // namespace

BOOL UdaMountDBVolWithProviders(zepCUdaContext *context, CEGUID *volumeId, const char16_t *path,
                                const CEVOLUMEOPTIONS *options, DWORD flags)
{
    const zepCUdaStorageLock lock;
    return mountVolume(context, volumeId, path, options, flags, true);
}

BOOL UdaMountDBVol(CEGUID *volumeId, const char16_t *path, const CEVOLUMEOPTIONS *options, DWORD flags)
{
    const zepCUdaStorageLock lock;
    return mountVolume(nullptr, volumeId, path, options, flags, false);
}

BOOL UdaUnmountDBVol(CEGUID *volumeId)
{
    const zepCUdaStorageLock lock;
    // This reference keeps the volume, and the ids read from it, alive after udaRemoveVolume drops
    // the table's reference.
    zepCRefHolder<zepCUdaVolume> volume(udaLookupVolume(volumeId));
    if (!volume)
        return FALSE;
    const EdbFunctionTable *f = functionsOf(volume);
    if (!f || !f->UnmountDBVol)
        return edbFail(ERROR_CALL_NOT_IMPLEMENTED, FALSE);
    BOOL ok = f->UnmountDBVol(volume->GetVolumeGuid());
    if (ok && !volume->BypassProviders())
        ok = zepCUdaProviderList::Instance().UnmountAll(volume->GetVolumeGuid());
    // The open count falls only when the storage provider and the pluggable ones all succeeded.
    // After two mounts, the first unmount leaves the entry in place and the second removes it.
    if (ok && volume->ReleaseOpen() <= 0)
        udaRemoveVolume(volume->GetMountGuid());
    return ok;
}

BOOL UdaFlushDBVol(CEGUID *volumeId)
{
    const zepCUdaStorageLock lock;
    zepCRefHolder<zepCUdaVolume> volume(udaLookupVolume(volumeId));
    if (!volume)
        return FALSE;
    const EdbFunctionTable *f = functionsOf(volume);
    if (!f || !f->FlushDBVol)
        return edbFail(ERROR_CALL_NOT_IMPLEMENTED, FALSE);
    // The storage provider flushes first; if it fails, the pluggable providers are not asked.
    BOOL ok = f->FlushDBVol(volume->GetVolumeGuid());
    if (ok && !volume->BypassProviders())
        ok = zepCUdaProviderList::Instance().FlushAll(volume->GetVolumeGuid());
    return ok;
}

BOOL UdaSyncVolume(CEGUID *volumeId, DWORD flags)
{
    const zepCUdaStorageLock lock;
    // Uses the find that sets no last error, because an unknown id counts as success here.
    zepCUdaVolume *volume = udaFindVolume(volumeId);
    const EdbFunctionTable *f = volume ? volume->GetFunctions() : nullptr;
    if (!f || !f->SyncVolume)
        return TRUE;
    return f->SyncVolume(volumeId, flags);
}

UDAHANDLE UdaCreateSession(CEGUID *volumeId)
{
    const zepCUdaStorageLock lock;
    zepCRefHolder<zepCUdaVolume> volume(udaLookupVolume(volumeId));
    if (!volume)
        return UDA_INVALID_HANDLE;
    const EdbFunctionTable *f = functionsOf(volume);
    if (!f || !f->CreateSession)
        return edbFail(ERROR_CALL_NOT_IMPLEMENTED, UDA_INVALID_HANDLE);
    const EDBHANDLE raw = f->CreateSession(volume->GetVolumeGuid());
    if (!udaIsRawHandle(raw))
        return UDA_INVALID_HANDLE;
    // Pluggable providers know the session by its raw storage handle, the same value that
    // UdaBeginTransaction and UdaEndTransaction later pass them.
    if (!volume->BypassProviders())
        zepCUdaProviderList::Instance().SessionCreatedAll(raw, volume->GetVolumeGuid());
    zepCUdaHandle *handle = new (std::nothrow) zepCUdaHandle(volume, raw);
    if (!handle) {
        // Without a wrapper nobody could close the raw session later, so it is closed here if the
        // provider has a slot for that.
        if (f->CloseHandle)
            f->CloseHandle(raw);
        return edbFail(ERROR_NOT_ENOUGH_MEMORY, UDA_INVALID_HANDLE);
    }
    handle->AddRef();
    return handle;
}

BOOL UdaBeginTransaction(UDAHANDLE session, DWORD isolation)
{
    const zepCUdaStorageLock lock;
    if (!udaIsHandle(session))
        return edbFail(ERROR_INVALID_HANDLE, FALSE);
    // Pluggable providers begin first, and a refusal by them returns before the storage provider's
    // transaction starts.
    if (!session->BypassProviders() && !zepCUdaProviderList::Instance().BeginAll(session->GetProviderHandle(), isolation))
        return FALSE;
    const EdbFunctionTable *f = session->GetFunctions();
    if (!f || !f->BeginTransaction)
        return edbFail(ERROR_CALL_NOT_IMPLEMENTED, FALSE);
    return f->BeginTransaction(session->GetProviderHandle(), isolation);
}

BOOL UdaEndTransaction(UDAHANDLE session, BOOL commit)
{
    const zepCUdaStorageLock lock;
    if (!udaIsHandle(session))
        return edbFail(ERROR_INVALID_HANDLE, FALSE);
    // The same order as at the beginning: the storage provider commits or rolls back only once the
    // pluggable providers have succeeded.
    if (!session->BypassProviders() && !zepCUdaProviderList::Instance().EndAll(session->GetProviderHandle(), commit))
        return FALSE;
    const EdbFunctionTable *f = session->GetFunctions();
    if (!f || !f->EndTransaction)
        return edbFail(ERROR_CALL_NOT_IMPLEMENTED, FALSE);
    return f->EndTransaction(session->GetProviderHandle(), commit);
}

BOOL UdaFreeRecordBuffer(CEGUID *volumeId, int providerIndex, LPBYTE buffer)
{
    const zepCUdaStorageLock lock;
    if (!volumeId || !buffer)
        return FALSE;
    // Index 0 means the volume's storage provider; 2 means the second registered pluggable
    // provider. For a nonzero index the volume id only has to be non-null, as it is not looked up.
    if (providerIndex) {
        const UdaProviderFunctions *p = zepCUdaProviderList::Instance().GetByIndex(providerIndex);
        return p ? p->FreeRecordBuffer(buffer) : FALSE;
    }
    zepCUdaVolume *volume = udaFindVolume(volumeId);
    if (!volume)
        return TRUE;
    const EdbFunctionTable *f = volume->GetFunctions();
    if (f && f->FreeRecordBuffer)
        return f->FreeRecordBuffer(buffer);
    // A provider without its own release hands out C-heap blocks when its
    // context bypasses the pluggable providers; otherwise the buffer stays
    // with the provider.
    if (volume->BypassProviders())
        std::free(buffer);
    return TRUE;
}

BOOL UdaReleaseContext(zepCUdaContext *context)
{
    const zepCUdaStorageLock lock;
    if (context) {
        // Shutdown must run before Release, which may give up the last reference and destroy the
        // context.
        context->Shutdown();
        context->Release();
    }
    return TRUE;
}
