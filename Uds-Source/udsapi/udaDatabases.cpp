// Storage access interface: handles, database enumeration, databases,
// records and streams (see udaapi.h). Calls on a handle go to the pluggable
// provider that claims its raw value, else to the volume's entry table.
#include "udaapi.h"

#include "edbProviderErrors.h"
#include "udaVolumeTable.h"
#include "zepCUdaProviderList.h"
#include "zepCUdaStorageLock.h"
#include "zwLastError.h"

#include <cstring>
#include <new>
#include <string>

namespace {

// Routes storage calls to whichever side owns the raw handle, OID or name. Each Uda call takes the
// storage lock first, then checks its handle or looks up the volume, and only then picks a target.
// Where a call consults the pluggable providers, they come before the volume's entry table, unless
// the volume bypasses them. Enumeration runs the other way round: the volume's databases first,
// the providers' after. Raw handles from an open or an enumeration are wrapped with one reference,
// which UdaCloseHandle gives back.
zepCUdaProviderList &providers()
{
    return zepCUdaProviderList::Instance();
}

// The pluggable provider that claims a handle's raw value, unless the
// volume bypasses providers.
const UdaProviderFunctions *claimant(UDAHANDLE h)
{
    // Null means that no provider takes the handle; record and stream calls then use the entry
    // table.
    return h->BypassProviders() ? nullptr : providers().FindByHandle(h->GetProviderHandle());
}

// The entry table of a handle's volume; null with last error 120.
const EdbFunctionTable *tableOf(UDAHANDLE h)
{
    const EdbFunctionTable *f = h->GetFunctions();
    if (!f)
        zwSetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return f;
}

// Closes a raw handle no storage handle wraps (yet).
void closeRaw(zepCUdaVolume *volume, EDBHANDLE raw)
{
    // The raw value alone does not tell its owner, so the providers are offered it first and the
    // table closes what none of them took.
    if (!volume->BypassProviders() && providers().CloseHandleAny(raw))
        return;
    const EdbFunctionTable *f = volume->GetFunctions();
    // A missing table or entry is passed over without an error, since wrap reports its own.
    if (f && f->CloseHandle)
        f->CloseHandle(raw);
}

// A new storage handle with one reference for the caller; -1 with last
// error 8 (and the raw handle closed) when out of memory.
UDAHANDLE wrap(zepCUdaVolume *volume, EDBHANDLE raw)
{
    // nothrow turns a failed allocation into null, so the raw handle can still be closed.
    zepCUdaHandle *h = new (std::nothrow) zepCUdaHandle(volume, raw);
    if (!h) {
        // Closed before the error is set, so a code left by the close cannot replace error 8.
        closeRaw(volume, raw);
        return edbFail(ERROR_NOT_ENOUGH_MEMORY, UDA_INVALID_HANDLE);
    }
    // This is the reference that UdaCloseHandle later takes over with Attach.
    h->AddRef();
    return h;
}

// The stream entries refuse a missing handle with 87.
bool streamHandle(UDAHANDLE h)
{
    // udaIsHandle comes first because the second test reads from the handle. A wrapper around an
    // invalid raw handle is refused too, which UDA_REQUIRE_HANDLE does not check.
    if (udaIsHandle(h) && udaIsRawHandle(h->GetProviderHandle()))
        return true;
    zwSetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

std::u16string databaseName(const CEDBASEINFOEX &info)
{
    size_t n = 0;
    // Bounded because the fixed field may be full without a terminator; the length found is then
    // passed on explicitly.
    while (n < CEDB_MAXDBASENAMELEN && info.szDbaseName[n])
        ++n;
    return std::u16string(info.szDbaseName, n);
}

} // namespace

// Returns from the calling function, so result has to fit its return type. It expands to an if
// without braces and must stand as a statement of its own: placed under an if that has an else, it
// would take that else for itself.
#define UDA_REQUIRE_HANDLE(h, result)                                                                                  \
    if (!udaIsHandle(h))                                                                                               \
    return edbFail(ERROR_INVALID_HANDLE, result)

// Tests f before the slot, so a null table gives error 120 just as an empty entry does. slot is a
// bare member name, put in after the arrow.
#define UDA_REQUIRE_SLOT(f, slot, result)                                                                              \
    if (!(f) || !(f)->slot)                                                                                            \
    return edbFail(ERROR_CALL_NOT_IMPLEMENTED, result)

BOOL UdaCloseHandle(UDAHANDLE handle)
{
    const zepCUdaStorageLock lock;
    UDA_REQUIRE_HANDLE(handle, FALSE);
    // Declared after the lock and so destroyed before it: the wrapper is released while the lock
    // is still held.
    zepCRefHolder<zepCUdaHandle> held;
    held.Attach(handle); // the caller's reference, given back on return
    // Once the volume is no longer active the raw handle is not passed on; only the wrapper is
    // released, and the close counts as done.
    if (!handle->IsVolumeActive())
        return TRUE;
    const EDBHANDLE raw = handle->GetProviderHandle();
    if (!handle->BypassProviders() && providers().CloseHandleAny(raw))
        return TRUE;
    const EdbFunctionTable *f = tableOf(handle);
    UDA_REQUIRE_SLOT(f, CloseHandle, FALSE);
    // The wrapper's reference is given up even when this returns FALSE, so the caller must not
    // close the handle a second time.
    return f->CloseHandle(raw);
}

UDAHANDLE UdaFindFirstDatabase(CEGUID *volumeId, DWORD type)
{
    const zepCUdaStorageLock lock;
    zepCRefHolder<zepCUdaVolume> volume(udaLookupVolume(volumeId));
    if (!volume)
        return UDA_INVALID_HANDLE;
    const EdbFunctionTable *f = volume->GetFunctions();
    UDA_REQUIRE_SLOT(f, FindFirstDatabase, UDA_INVALID_HANDLE);
    const EDBHANDLE raw = f->FindFirstDatabase(volume->GetVolumeGuid(), type);
    if (!udaIsRawHandle(raw))
        return UDA_INVALID_HANDLE;
    // The providers start their part under the volume's raw handle, which UdaFindNextDatabase
    // hands them again to go on. If they cannot start, the whole enumeration fails and the
    // volume's part is closed.
    if (!volume->BypassProviders() && !providers().FindFirstAll(raw, volumeId, type)) {
        // Saved before CloseHandle, which could set another error.
        const int error = zwGetLastError();
        if (f->CloseHandle)
            f->CloseHandle(raw);
        return edbFail(error, UDA_INVALID_HANDLE);
    }
    return wrap(volume, raw);
}

CEOID UdaFindNextDatabase(UDAHANDLE enumeration, CEGUID *volumeId)
{
    const zepCUdaStorageLock lock;
    UDA_REQUIRE_HANDLE(enumeration, CEOID(0));
    const EdbFunctionTable *f = tableOf(enumeration);
    UDA_REQUIRE_SLOT(f, FindNextDatabase, CEOID(0));
    const EDBHANDLE raw = enumeration->GetProviderHandle();
    const CEOID oid = f->FindNextDatabase(raw, volumeId);
    // A 0 from the volume means it has no further database to give, and the providers go on under
    // the same raw handle. For a bypassing volume that 0 is final.
    if (oid || enumeration->BypassProviders())
        return oid;
    return providers().FindNextAll(raw, volumeId);
}

BOOL UdaOidGetInfo(CEGUID *volumeId, CEOID oid, CEOIDINFOEX *info)
{
    const zepCUdaStorageLock lock;
    zepCRefHolder<zepCUdaVolume> volume(udaLookupVolume(volumeId));
    if (!volume)
        return FALSE;
    // A claimed OID does not reach the entry table, even when the provider fails. The provider
    // gets the caller's volumeId, the table the GUID kept by the volume.
    if (!volume->BypassProviders())
        if (const UdaProviderFunctions *p = providers().FindByOid(oid))
            return p->OidGetInfo(volumeId, oid, info);
    const EdbFunctionTable *f = volume->GetFunctions();
    UDA_REQUIRE_SLOT(f, OidGetInfo, FALSE);
    return f->OidGetInfo(volume->GetVolumeGuid(), oid, info);
}

CEOID UdaCreateDatabase(CEGUID *volumeId, const CEDBASEINFOEX *info, WORD propCount, const CEPROPSPEC *props)
{
    const zepCUdaStorageLock lock;
    zepCRefHolder<zepCUdaVolume> volume(udaLookupVolume(volumeId));
    if (!volume)
        return 0;
    // Tested before databaseName, which reads through the reference made from this pointer.
    if (!info)
        return edbFail(ERROR_INVALID_PARAMETER, CEOID(0));
    if (!volume->BypassProviders()) {
        std::u16string spec;
        const std::u16string name = databaseName(*info);
        // There is no OID yet, so the database name picks the provider. spec is filled by the
        // match and goes on to AttachTable.
        if (const UdaProviderFunctions *p = providers().FindByTableText(name.c_str(), &spec)) {
            CEOID oid = p->CreateDatabase(volumeId, info, propCount, props);
            // Creation through a provider counts only once the table is attached as well; if that
            // fails, the caller gets 0.
            if (oid && !p->AttachTable(volumeId, &oid, nullptr, spec.c_str()))
                oid = 0;
            return oid;
        }
    }
    const EdbFunctionTable *f = volume->GetFunctions();
    UDA_REQUIRE_SLOT(f, CreateDatabase, CEOID(0));
    return f->CreateDatabase(volume->GetVolumeGuid(), info, propCount, props);
}

// Providers are not asked here: the change goes to the volume's entry table whatever the OID.
BOOL UdaSetDatabaseInfo(CEGUID *volumeId, CEOID oid, const CEDBASEINFOEX *info)
{
    const zepCUdaStorageLock lock;
    zepCRefHolder<zepCUdaVolume> volume(udaLookupVolume(volumeId));
    if (!volume)
        return FALSE;
    const EdbFunctionTable *f = volume->GetFunctions();
    UDA_REQUIRE_SLOT(f, SetDatabaseInfo, FALSE);
    return f->SetDatabaseInfo(volume->GetVolumeGuid(), oid, info);
}

BOOL UdaDeleteDatabase(CEGUID *volumeId, CEOID oid)
{
    const zepCUdaStorageLock lock;
    zepCRefHolder<zepCUdaVolume> volume(udaLookupVolume(volumeId));
    if (!volume)
        return FALSE;
    // The provider's answer is final, success or not; the entry table is tried only for an OID
    // that no provider claims.
    if (!volume->BypassProviders())
        if (const UdaProviderFunctions *p = providers().FindByOid(oid))
            return p->DeleteDatabase(volumeId, oid);
    const EdbFunctionTable *f = volume->GetFunctions();
    UDA_REQUIRE_SLOT(f, DeleteDatabase, FALSE);
    return f->DeleteDatabase(volume->GetVolumeGuid(), oid);
}

UDAHANDLE UdaOpenDatabase(UDAHANDLE session, CEGUID *volumeId, CEOID *oid, const char16_t *name,
                          const SORTORDERSPECEX *sort, DWORD flags, void *notify)
{
    const zepCUdaStorageLock lock;
    UDA_REQUIRE_HANDLE(session, UDA_INVALID_HANDLE);
    // The OID is read here and its address is passed on, so null is refused even for an open by
    // name.
    if (!oid)
        return edbFail(ERROR_INVALID_PARAMETER, UDA_INVALID_HANDLE);
    const UdaProviderFunctions *p = nullptr;
    // A nonzero OID decides alone and the name is not looked at; with OID 0 the name decides. With
    // neither, p stays null and the call goes to the entry table.
    if (!session->BypassProviders())
        p = *oid ? providers().FindByOid(*oid) : name ? providers().FindByTable(name) : nullptr;
    // Clears an older code, so the test after the open sees only what was set from here on.
    zwSetLastError(0);
    EDBHANDLE raw;
    if (p) {
        raw = p->OpenDatabase(session->GetProviderHandle(), volumeId, oid, name, sort, flags, notify);
    } else {
        const EdbFunctionTable *f = tableOf(session);
        UDA_REQUIRE_SLOT(f, OpenDatabase, UDA_INVALID_HANDLE);
        // The table gets the GUID of the session's volume, not the caller's volumeId, which only a
        // provider sees.
        raw = f->OpenDatabase(session->GetProviderHandle(), session->GetVolumeGuid(), oid, name, sort, flags, notify);
    }
    if (!udaIsRawHandle(raw)) {
        // An open that failed without giving a reason is reported as an invalid handle; a code it
        // did set is kept.
        if (!zwGetLastError())
            zwSetLastError(ERROR_INVALID_HANDLE);
        return UDA_INVALID_HANDLE;
    }
    // The new handle belongs to the session's volume, whichever volumeId was passed.
    return wrap(session->GetVolume(), raw);
}

BOOL UdaGetDatabaseProps(UDAHANDLE db, WORD *count, const CEPROPID *ids, CEPROPSPEC *specs)
{
    const zepCUdaStorageLock lock;
    UDA_REQUIRE_HANDLE(db, FALSE);
    // The target is worked out again from the raw handle on each call, and a claimed handle does
    // not fall back to the entry table.
    if (const UdaProviderFunctions *p = claimant(db))
        return p->GetDatabaseProps(db->GetProviderHandle(), count, ids, specs);
    const EdbFunctionTable *f = tableOf(db);
    UDA_REQUIRE_SLOT(f, GetDatabaseProps, FALSE);
    return f->GetDatabaseProps(db->GetProviderHandle(), count, ids, specs);
}

BOOL UdaGetDBInformationByHandle(UDAHANDLE db, BY_HANDLE_DB_INFORMATION *info)
{
    const zepCUdaStorageLock lock;
    UDA_REQUIRE_HANDLE(db, FALSE);
    if (const UdaProviderFunctions *p = claimant(db))
        return p->GetDBInformationByHandle(db->GetProviderHandle(), info);
    const EdbFunctionTable *f = tableOf(db);
    UDA_REQUIRE_SLOT(f, GetDBInformationByHandle, FALSE);
    return f->GetDBInformationByHandle(db->GetProviderHandle(), info);
}

CEOID UdaSeekDatabase(UDAHANDLE db, DWORD type, uintptr_t value, WORD count, DWORD *index)
{
    const zepCUdaStorageLock lock;
    UDA_REQUIRE_HANDLE(db, CEOID(0));
    // type, value and count are passed on unread, so checking them is up to the target.
    if (const UdaProviderFunctions *p = claimant(db))
        return p->SeekDatabase(db->GetProviderHandle(), type, value, count, index);
    const EdbFunctionTable *f = tableOf(db);
    UDA_REQUIRE_SLOT(f, SeekDatabase, CEOID(0));
    return f->SeekDatabase(db->GetProviderHandle(), type, value, count, index);
}

CEOID UdaReadRecordProps(UDAHANDLE db, DWORD flags, WORD *count, const CEPROPID *ids, LPBYTE *buffer, DWORD *size,
                         void *heap)
{
    const zepCUdaStorageLock lock;
    UDA_REQUIRE_HANDLE(db, CEOID(0));
    // The provider's entry has no heap parameter, so heap is passed on only for handles the table
    // serves.
    if (const UdaProviderFunctions *p = claimant(db))
        return p->ReadRecordProps(db->GetProviderHandle(), flags, count, ids, buffer, size);
    const EdbFunctionTable *f = tableOf(db);
    UDA_REQUIRE_SLOT(f, ReadRecordProps, CEOID(0));
    return f->ReadRecordProps(db->GetProviderHandle(), flags, count, ids, buffer, size, heap);
}

CEOID UdaWriteRecordProps(UDAHANDLE db, CEOID oid, WORD count, const CEPROPVAL *values)
{
    const zepCUdaStorageLock lock;
    UDA_REQUIRE_HANDLE(db, CEOID(0));
    // The target's OID is returned as it is. A 0 can also come from this layer, for a bad handle
    // or a missing entry, with the last error set.
    if (const UdaProviderFunctions *p = claimant(db))
        return p->WriteRecordProps(db->GetProviderHandle(), oid, count, values);
    const EdbFunctionTable *f = tableOf(db);
    UDA_REQUIRE_SLOT(f, WriteRecordProps, CEOID(0));
    return f->WriteRecordProps(db->GetProviderHandle(), oid, count, values);
}

BOOL UdaDeleteRecord(UDAHANDLE db, CEOID oid)
{
    const zepCUdaStorageLock lock;
    UDA_REQUIRE_HANDLE(db, FALSE);
    if (const UdaProviderFunctions *p = claimant(db))
        return p->DeleteRecord(db->GetProviderHandle(), oid);
    const EdbFunctionTable *f = tableOf(db);
    UDA_REQUIRE_SLOT(f, DeleteRecord, FALSE);
    return f->DeleteRecord(db->GetProviderHandle(), oid);
}

BOOL UdaGetProviderFlags(UDAHANDLE handle, DWORD *flags)
{
    const zepCUdaStorageLock lock;
    // A bypassing volume gives FALSE as well. *flags is left alone and no last error is set on
    // this path.
    if (!udaIsHandle(handle) || !flags || handle->BypassProviders())
        return FALSE;
    if (const UdaProviderFunctions *p = claimant(handle)) {
        *flags = p->GetFlags();
        return TRUE;
    }
    // Read directly and not through tableOf: a missing table or entry is a normal case here and
    // gives flags 0 with TRUE, not error 120.
    const EdbFunctionTable *f = handle->GetFunctions();
    *flags = f && f->GetProviderFlags ? f->GetProviderFlags(handle->GetProviderHandle()) : 0;
    return TRUE;
}

BOOL UdaGetProviderIndex(UDAHANDLE handle, int *index)
{
    const zepCUdaStorageLock lock;
    UDA_REQUIRE_HANDLE(handle, FALSE);
    if (!index)
        return edbFail(ERROR_INVALID_PARAMETER, FALSE);
    // Index 0 is the answer for a handle that no provider claims, which includes the handles of a
    // bypassing volume.
    const UdaProviderFunctions *p = claimant(handle);
    *index = p ? providers().IndexOf(p) : 0;
    return TRUE;
}

BOOL UdaDeleteRelated(UDAHANDLE session, DWORD, const char16_t *table, CEOID oid)
{
    const zepCUdaStorageLock lock;
    if (!udaIsHandle(session) || session->BypassProviders())
        return FALSE;
    // The table name picks the provider. There is no fallback to the entry table, so an unclaimed
    // name gives FALSE, and this function sets no last error for it.
    const UdaProviderFunctions *p = providers().FindByTable(table);
    return p ? p->DeleteRelated(session->GetProviderHandle(), table, oid) : FALSE;
}

BOOL UdaGetHandleVolumeGuid(UDAHANDLE handle, CEGUID *volumeId)
{
    const zepCUdaStorageLock lock;
    // The volume's GUID pointer can be null too, so it is tested before the copy reads through it.
    if (!udaIsHandle(handle) || !volumeId || !handle->GetVolumeGuid())
        return FALSE;
    *volumeId = *handle->GetVolumeGuid();
    return TRUE;
}

UDAHANDLE UdaOpenStream(UDAHANDLE db, CEPROPID prop, DWORD mode)
{
    const zepCUdaStorageLock lock;
    UDA_REQUIRE_HANDLE(db, UDA_INVALID_HANDLE);
    EDBHANDLE raw;
    if (const UdaProviderFunctions *p = claimant(db)) {
        raw = p->OpenStream(db->GetProviderHandle(), prop, mode);
    } else {
        const EdbFunctionTable *f = tableOf(db);
        UDA_REQUIRE_SLOT(f, OpenStream, UDA_INVALID_HANDLE);
        raw = f->OpenStream(db->GetProviderHandle(), prop, mode);
    }
    // Unlike UdaOpenDatabase, this fills in no error of its own; the last error stays as the
    // target left it.
    if (!udaIsRawHandle(raw))
        return UDA_INVALID_HANDLE;
    // The stream gets its own handle under the database's volume, to be closed with
    // UdaCloseHandle. Later calls find the provider by the stream's raw value, not by the
    // database's.
    return wrap(db->GetVolume(), raw);
}

BOOL UdaStreamRead(UDAHANDLE stream, BYTE *buffer, DWORD count, DWORD *read)
{
    const zepCUdaStorageLock lock;
    // Has to run before claimant, which reads from the handle without a test of its own.
    if (!streamHandle(stream))
        return FALSE;
    if (const UdaProviderFunctions *p = claimant(stream))
        return p->StreamRead(stream->GetProviderHandle(), buffer, count, read);
    const EdbFunctionTable *f = tableOf(stream);
    UDA_REQUIRE_SLOT(f, StreamRead, FALSE);
    return f->StreamRead(stream->GetProviderHandle(), buffer, count, read);
}

BOOL UdaStreamWrite(UDAHANDLE stream, const BYTE *buffer, DWORD count, DWORD *written)
{
    const zepCUdaStorageLock lock;
    if (!streamHandle(stream))
        return FALSE;
    // buffer and written are not checked here; a provider and the entry table receive the same
    // arguments.
    if (const UdaProviderFunctions *p = claimant(stream))
        return p->StreamWrite(stream->GetProviderHandle(), buffer, count, written);
    const EdbFunctionTable *f = tableOf(stream);
    UDA_REQUIRE_SLOT(f, StreamWrite, FALSE);
    return f->StreamWrite(stream->GetProviderHandle(), buffer, count, written);
}

BOOL UdaStreamSaveChanges(UDAHANDLE stream)
{
    const zepCUdaStorageLock lock;
    if (!streamHandle(stream))
        return FALSE;
    // The result is the target's own; this layer keeps no stream data that would need saving
    // first.
    if (const UdaProviderFunctions *p = claimant(stream))
        return p->StreamSaveChanges(stream->GetProviderHandle());
    const EdbFunctionTable *f = tableOf(stream);
    UDA_REQUIRE_SLOT(f, StreamSaveChanges, FALSE);
    return f->StreamSaveChanges(stream->GetProviderHandle());
}

BOOL UdaStreamSeek(UDAHANDLE stream, DWORD distance, DWORD origin, DWORD *position)
{
    const zepCUdaStorageLock lock;
    if (!streamHandle(stream))
        return FALSE;
    // distance is unsigned and goes on unchanged with origin; neither is checked against the
    // stream's size here.
    if (const UdaProviderFunctions *p = claimant(stream))
        return p->StreamSeek(stream->GetProviderHandle(), distance, origin, position);
    const EdbFunctionTable *f = tableOf(stream);
    UDA_REQUIRE_SLOT(f, StreamSeek, FALSE);
    return f->StreamSeek(stream->GetProviderHandle(), distance, origin, position);
}

BOOL UdaStreamSetSize(UDAHANDLE stream, DWORD size)
{
    const zepCUdaStorageLock lock;
    if (!streamHandle(stream))
        return FALSE;
    // No limit is put on size here; refusing one is left to the target.
    if (const UdaProviderFunctions *p = claimant(stream))
        return p->StreamSetSize(stream->GetProviderHandle(), size);
    const EdbFunctionTable *f = tableOf(stream);
    UDA_REQUIRE_SLOT(f, StreamSetSize, FALSE);
    return f->StreamSetSize(stream->GetProviderHandle(), size);
}
