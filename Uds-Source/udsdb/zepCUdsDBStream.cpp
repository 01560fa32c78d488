// Stream holder: forwards to the storage engine's field stream and hands its
// 32-bit unsigned counts back as ints.
#include "zepCUdsDBStream.h"

#include "zepudslib.h"

#include <cstdint>

namespace {

// Converts between the int arguments of callers and a stream that counts in unsigned 32-bit
// values. Each Try method checks for a held stream, then for a negative size where it takes one,
// and returns the stream's code; the plain methods hand that code to UdsDbCheck, which throws if
// it is negative. giveBack fills an optional result, so callers may pass null for it.
void giveBack(std::uint32_t done, int *out)
{
    if (out)
        *out = int(done);
}

} // namespace

int zepCUdsDBStream::TryWrite(const void *buffer, int size, int *written)
{
    if (!m_Stream)
        return UDSDB_TRACE(UDS_E_INTERNAL);
    // Without this check a size of -1 would be cast to 4294967295 bytes.
    if (size < 0)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    std::uint32_t done = 0;
    const int rc = m_Stream->Write(buffer, std::uint32_t(size), &done);
    // Runs before rc is returned, so a failed write also reports its count; the early returns
    // above leave written untouched.
    giveBack(done, written);
    return rc;
}

void zepCUdsDBStream::Write(const void *buffer, int size, int *written)
{
    UdsDbCheck(TryWrite(buffer, size, written));
}

int zepCUdsDBStream::TryRead(void *buffer, int size, int *read)
{
    if (!m_Stream)
        return UDSDB_TRACE(UDS_E_INTERNAL);
    if (size < 0)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    std::uint32_t done = 0;
    const int rc = m_Stream->Read(buffer, std::uint32_t(size), &done);
    giveBack(done, read);
    return rc;
}

void zepCUdsDBStream::Read(void *buffer, int size, int *read)
{
    UdsDbCheck(TryRead(buffer, size, read));
}

int zepCUdsDBStream::TrySeek(int origin, int offset, int *position)
{
    if (!m_Stream)
        return UDSDB_TRACE(UDS_E_INTERNAL);
    std::uint32_t at = 0;
    // The offset stays signed and unchecked, since moving back from the current position or the
    // end needs a negative value.
    const int rc = m_Stream->Seek(origin, offset, &at);
    giveBack(at, position);
    return rc;
}

void zepCUdsDBStream::Seek(int origin, int offset, int *position)
{
    UdsDbCheck(TrySeek(origin, offset, position));
}

int zepCUdsDBStream::TrySetSize(int size)
{
    if (!m_Stream)
        return UDSDB_TRACE(UDS_E_INTERNAL);
    if (size < 0)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    return m_Stream->SetSize(std::uint32_t(size));
}

void zepCUdsDBStream::SetSize(int size)
{
    UdsDbCheck(TrySetSize(size));
}

int zepCUdsDBStream::TryCommit()
{
    if (!m_Stream)
        return UDSDB_TRACE(UDS_E_INTERNAL);
    return m_Stream->Commit();
}

void zepCUdsDBStream::Commit()
{
    UdsDbCheck(TryCommit());
}
