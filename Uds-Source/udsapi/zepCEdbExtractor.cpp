// Packed-record extractor of an EDB table: batch reads and writes through the
// storage interface's extractor entries.
#include "zepCEdbExtractor.h"

#include "UdsResult.h"
#include "udaapi.h"

// Passes batch reads, writes and rewinds to one storage extractor handle and turns the small
// result numbers into store codes. The base class keeps the handle as an integer, which is cast
// back for each call. Close puts UDA_INVALID_HANDLE in its place, so the destructor does nothing
// after an explicit Close.
zepCEdbExtractor::zepCEdbExtractor(UDAHANDLE extractor)
    : zepCUDSExtractor(reinterpret_cast<std::intptr_t>(extractor))
{
}

zepCEdbExtractor::~zepCEdbExtractor()
{
    Close();
}

int zepCEdbExtractor::MapResult(int result)
{
    switch (result) {
    case 0:
        return UDS_OK;
    case 1:
        return UDS_TRACE_ERROR(UDS_E_BUFFER_TOO_SMALL);
    // Running out of rows is a normal end, so it is returned without an error trace.
    case 2:
        return UDS_S_NO_MORE_ROWS;
    case 3:
        return UDS_TRACE_ERROR(UDS_E_EXTRACTOR);
    case 4:
        return UDS_TRACE_ERROR(UDS_E_ALIGNMENT);
    case 5:
        return UDS_TRACE_ERROR(UDS_E_NOT_SUPPORTED);
    default:
        return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
    }
}

int zepCEdbExtractor::ReadBatch(void *buffer, unsigned int size, int *count)
{
    DWORD records = 0;
    const int r = UdaExtractorRead(Handle(), static_cast<BYTE *>(buffer), size, &records);
    // Written whatever the result, so the caller has a defined count after a failure too.
    if (count)
        *count = int(records);
    return MapResult(r);
}

int zepCEdbExtractor::Rewind()
{
    return MapResult(UdaExtractorRewind(Handle()));
}

int zepCEdbExtractor::WriteBatch(const void *buffer, unsigned int size, int count)
{
    return MapResult(UdaExtractorWrite(Handle(), static_cast<const BYTE *>(buffer), size, DWORD(count)));
}

int zepCEdbExtractor::Close()
{
    if (!udaIsHandle(Handle()))
        return 0;
    const int r = UdaCloseExtractor(Handle());
    m_Handle = reinterpret_cast<std::intptr_t>(UDA_INVALID_HANDLE);
    return r;
}
