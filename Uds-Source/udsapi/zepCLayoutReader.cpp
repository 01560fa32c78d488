// Bounded reading of layout-file items; see zepCLayoutReader.h.
#include "zepCLayoutReader.h"

#include "zepCStdVariantT.h"
#include "zepstring_t.h"
#include "UdsResult.h"

#include <algorithm>

namespace {
// Variant type codes whose payload starts with a byte count.
constexpr std::int32_t kVariantText = 3;
constexpr std::int32_t kVariantBlob = 14;

// Assembles the value byte by byte, so the result does not depend on the host's byte order: 01 02
// 00 00 gives 513. Four FF bytes give -1, which the callers treat as a negative length.
std::int32_t LittleInt32(const unsigned char *b)
{
    return static_cast<std::int32_t>(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 |
                                     std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24);
}
} // namespace

// A null stream gets a limit of zero, so every non-empty read comes up short instead of reaching
// the pointer.
zepCLayoutReader::zepCLayoutReader(zepCSeqStream *stream, std::uint64_t limit)
    : m_Stream(stream), m_Remaining(stream ? limit : 0), m_PendingPos(0)
{
}

zepCLayoutReader::~zepCLayoutReader() = default;

int zepCLayoutReader::Write(const void *, std::uint32_t, std::uint32_t *written)
{
    if (written)
        *written = 0;
    return UDS_E_NOTIMPL;
}

// Serves pushed-back header bytes first, then the stream, up to the remaining limit. A short read
// still returns 0, so callers have to compare the count in read with what they asked for.
int zepCLayoutReader::Read(void *buffer, std::uint32_t length, std::uint32_t *read)
{
    unsigned char *out = static_cast<unsigned char *>(buffer);
    std::size_t done = std::min<std::size_t>(length, m_Pending.size() - m_PendingPos);
    std::copy_n(m_Pending.begin() + m_PendingPos, done, out);
    m_PendingPos += done;
    if (m_PendingPos == m_Pending.size()) {
        m_Pending.clear();
        m_PendingPos = 0;
    }
    // With length 10, five pending bytes and 3 remaining, want is min(5, 3) = 3 and the call
    // reports 8. Pending bytes are not charged here, because they were charged when first read
    // from the stream.
    std::uint64_t want = std::min<std::uint64_t>(length - done, m_Remaining);
    if (want > 0 && m_Stream) {
        std::uint32_t got = 0;
        m_Stream->Read(out + done, static_cast<std::uint32_t>(want), &got);
        // Caps the count the stream reports, so the subtraction below cannot wrap m_Remaining
        // around to a huge limit.
        got = static_cast<std::uint32_t>(std::min<std::uint64_t>(got, want));
        m_Remaining -= got;
        done += got;
    }
    if (read)
        *read = static_cast<unsigned int>(done);
    return 0;
}

// All or nothing for the caller: a short read exhausts the reader, though the buffer may already
// be partly written. The integer readers wider than a byte therefore read into a local and assign
// value only on success.
bool zepCLayoutReader::ReadExact(void *buffer, unsigned int length)
{
    std::uint32_t got = 0;
    Read(buffer, length, &got);
    if (got == length)
        return true;
    Exhaust();
    return false;
}

void zepCLayoutReader::Exhaust()
{
    // A damaged length ends the input for every later read, as a stream that
    // ran short would: the record being read and the load fail.
    m_Remaining = 0;
    m_Pending.clear();
    m_PendingPos = 0;
    m_Stream = nullptr;
}

bool zepCLayoutReader::FitsRemaining(std::uint64_t payload)
{
    // UINT64_MAX (a negative length) never fits, even a stream of unknown size.
    if (payload < UINT64_MAX && payload <= m_Remaining)
        return true;
    Exhaust();
    return false;
}

bool zepCLayoutReader::ReadInt32(std::int32_t &value)
{
    unsigned char b[4];
    if (!ReadExact(b, 4))
        return false;
    value = LittleInt32(b);
    return true;
}

bool zepCLayoutReader::ReadUInt32(std::uint32_t &value)
{
    std::int32_t v;
    if (!ReadInt32(v))
        return false;
    value = static_cast<std::uint32_t>(v);
    return true;
}

bool zepCLayoutReader::ReadInt16(std::int16_t &value)
{
    std::uint16_t v;
    if (!ReadUInt16(v))
        return false;
    value = static_cast<std::int16_t>(v);
    return true;
}

bool zepCLayoutReader::ReadUInt16(std::uint16_t &value)
{
    unsigned char b[2];
    if (!ReadExact(b, 2))
        return false;
    value = static_cast<std::uint16_t>(b[0] | b[1] << 8);
    return true;
}

bool zepCLayoutReader::ReadUInt8(std::uint8_t &value)
{
    return ReadExact(&value, 1);
}

// Dividing avoids the overflow that count * recordSize could produce. With 100 bytes remaining and
// 12-byte records the quotient is 8, so 8 records fit and 9 do not. Unlike FitsRemaining, a
// refusal leaves the reader usable.
bool zepCLayoutReader::HasRoom(std::uint64_t count, std::uint64_t recordSize) const
{
    if (recordSize == 0)
        return true;
    return count <= m_Remaining / recordSize;
}

// Peeks at the five-byte header, a four-byte count and a one-byte unit size, to check the payload
// before the string parses it. A count of 10 with size 2 needs 20 remaining bytes.
bool zepCLayoutReader::ReadString(zepstring_t &text)
{
    unsigned char header[5];
    if (!ReadExact(header, sizeof header))
        return false;
    const std::int32_t count = LittleInt32(header);
    if (!FitsRemaining(count < 0 ? UINT64_MAX : std::uint64_t(count) * header[4]))
        return false;
    // Puts the header back, so that text.Read, which uses this reader as its stream, sees the item
    // from its first byte.
    m_Pending.assign(header, header + sizeof header);
    m_PendingPos = 0;
    if (text.Read(this))
        return true;
    Exhaust();
    return false;
}

bool zepCLayoutReader::ReadVariant(zepCStdVariantT<zepCEdbVarData> &value)
{
    unsigned char header[8];
    if (!ReadExact(header, 4))
        return false;
    const std::int32_t code = LittleInt32(header);
    std::size_t headerLength = 4;
    std::int32_t bytes = 0;
    // Only these two codes carry a length to check in advance. Other codes replay just the four
    // code bytes, and their payload is still bounded by the limit in Read.
    if (code == kVariantText || code == kVariantBlob) {
        if (!ReadExact(header + 4, 4))
            return false;
        bytes = LittleInt32(header + 4);
        if (!FitsRemaining(bytes < 0 ? UINT64_MAX : std::uint64_t(bytes)))
            return false;
        headerLength = 8;
    }
    m_Pending.assign(header, header + headerLength);
    m_PendingPos = 0;
    return value.Read(this);
}
