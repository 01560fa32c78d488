// Property stream over the storage stream entries.
#include "zepCEdbStream.h"

#include "UdsResult.h"
#include "udaapi.h"

namespace {

int streamResult(BOOL ok)
{
    // The storage call is this function's argument, so it has just run and the last error read
    // here is still its own.
    return ok ? UDS_OK : UDS_TRACE_ERROR(UdaLastErrorToUds());
}

} // namespace

zepCEdbStream::zepCEdbStream(zepCUDSHandle *handle) : m_Handle(handle) {}

zepCEdbStream::~zepCEdbStream() = default;

UDAHANDLE zepCEdbStream::Handle() const
{
    // Without a handle object the storage call gets UDA_INVALID_HANDLE, so no null pointer is
    // followed here.
    return m_Handle ? m_Handle->GetUdaHandle() : UDA_INVALID_HANDLE;
}

int zepCEdbStream::Write(const void *data, std::uint32_t length, std::uint32_t *done)
{
    DWORD written = 0;
    const int r = streamResult(UdaStreamWrite(Handle(), static_cast<const BYTE *>(data), length, &written));
    // The count is handed out on failure as well, and is 0 if the storage reported none.
    if (done)
        *done = written;
    return r;
}

int zepCEdbStream::Read(void *data, std::uint32_t length, std::uint32_t *done)
{
    DWORD read = 0;
    const int r = streamResult(UdaStreamRead(Handle(), static_cast<BYTE *>(data), length, &read));
    if (done)
        *done = read;
    return r;
}

int zepCEdbStream::Seek(int origin, std::int32_t offset, std::uint32_t *position)
{
    const DWORD from = (origin == SeekBegin || origin == SeekEnd) ? DWORD(origin) : DWORD(SeekCurrent);
    DWORD at = 0;
    // The cast keeps the bits of a negative offset: -4 goes over as 0xFFFFFFFC.
    const int r = streamResult(UdaStreamSeek(Handle(), DWORD(offset), from, &at));
    if (position)
        *position = at;
    return r;
}

int zepCEdbStream::SetSize(std::uint32_t size)
{
    return streamResult(UdaStreamSetSize(Handle(), size));
}

int zepCEdbStream::Commit()
{
    return streamResult(UdaStreamSaveChanges(Handle()));
}
