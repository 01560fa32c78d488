// Storage access interface: the extractor entries (see udaapi.h). An
// extractor handle is a storage handle on the volume whose raw value is the
// extractor; only UdaCloseExtractor closes it.
#include "udaapi.h"

#include "udaVolumeTable.h"
#include "zepCUdaExtractor.h"
#include "zepCUdaStorageLock.h"
#include "zwLastError.h"

#include <new>

namespace {

// Gives null for an invalid handle or one without a usable raw value, which the entries below turn
// into Failed or FALSE. The cast checks no type, so the handle must come from UdaOpenExtractor.
zepCUdaExtractor *extractorOf(UDAHANDLE h)
{
    if (!udaIsHandle(h) || !udaIsRawHandle(h->GetProviderHandle()))
        return nullptr;
    return static_cast<zepCUdaExtractor *>(h->GetProviderHandle());
}

} // namespace

UDAHANDLE UdaOpenExtractor(UDAHANDLE session, CEGUID *volumeId, CEOID oid, int *columns, int count, DWORD mode)
{
    const zepCUdaStorageLock lock;
    zepCUdaVolume *volume = udaLookupVolume(volumeId);
    // An unknown or null id answers UDA_INVALID_HANDLE, while the later failures answer null, so
    // callers must test for both. Past this point volumeId can be dereferenced.
    if (!volume)
        return UDA_INVALID_HANDLE;
    zepCUdaExtractor *extractor = new (std::nothrow) zepCUdaExtractor;
    if (!extractor) {
        zwSetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (!extractor->Open(session, *volumeId, oid, columns, count, mode)) {
        delete extractor;
        return nullptr;
    }
    // Until this handle exists nothing else refers to the extractor, so the failure path has to
    // delete it.
    zepCUdaHandle *handle = new (std::nothrow) zepCUdaHandle(volume, extractor);
    if (!handle) {
        delete extractor;
        zwSetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    handle->AddRef();
    return handle;
}

int UdaExtractorRead(UDAHANDLE extractor, BYTE *buffer, DWORD size, DWORD *records)
{
    const zepCUdaStorageLock lock;
    zepCUdaExtractor *x = extractorOf(extractor);
    return x ? x->Read(buffer, size, records) : zepCUdaExtractor::Failed;
}

// The unnamed size is ignored: the record count alone tells Write how much to take from the
// buffer.
int UdaExtractorWrite(UDAHANDLE extractor, const BYTE *buffer, DWORD, DWORD records)
{
    const zepCUdaStorageLock lock;
    zepCUdaExtractor *x = extractorOf(extractor);
    return x ? x->Write(buffer, records) : zepCUdaExtractor::Failed;
}

int UdaExtractorRewind(UDAHANDLE extractor)
{
    const zepCUdaStorageLock lock;
    zepCUdaExtractor *x = extractorOf(extractor);
    return x ? x->Rewind() : zepCUdaExtractor::Failed;
}

BOOL UdaCloseExtractor(UDAHANDLE extractor)
{
    const zepCUdaStorageLock lock;
    zepCUdaExtractor *x = extractorOf(extractor);
    if (!x)
        return FALSE;
    // The extractor is fetched and deleted before Release, because Release may destroy the handle
    // that holds its address.
    delete x;
    extractor->Release();
    return TRUE;
}
