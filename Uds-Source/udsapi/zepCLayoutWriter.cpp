// Layout-file item writer; see zepCLayoutWriter.h.
#include "zepCLayoutWriter.h"

#include "zepCSeqStream.h"
#include "zepCStdVariantT.h"
#include "zepstring_t.h"

// Serialises integers, strings and variants into one stream and remembers the first failure in
// m_Ok. The integer writers end in WriteBytes, the signed ones by way of their unsigned twins.
// Strings and variants write themselves to the stream, so their methods test and update the same
// flag. A null stream starts the flag as false, which keeps the pointer from being used.
zepCLayoutWriter::zepCLayoutWriter(zepCSeqStream *stream) : m_Stream(stream), m_Ok(stream != nullptr) {}

bool zepCLayoutWriter::WriteBytes(const void *bytes, unsigned int length)
{
    if (!m_Ok)
        return false;
    std::uint32_t done = 0;
    // A short write counts as a failure even if the stream reports success, since later items
    // would then sit at wrong offsets.
    if (m_Stream->Write(bytes, length, &done) < 0 || done != length)
        m_Ok = false;
    return m_Ok;
}

bool zepCLayoutWriter::WriteInt32(std::int32_t value)
{
    return WriteUInt32(static_cast<std::uint32_t>(value));
}

bool zepCLayoutWriter::WriteUInt32(std::uint32_t value)
{
    // Shifting fixes the byte order whatever the host's is: 0x01020304 goes out as 04 03 02 01.
    const unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                static_cast<unsigned char>(value >> 16),
                                static_cast<unsigned char>(value >> 24)};
    return WriteBytes(b, 4);
}

bool zepCLayoutWriter::WriteInt16(std::int16_t value)
{
    return WriteUInt16(static_cast<std::uint16_t>(value));
}

bool zepCLayoutWriter::WriteUInt16(std::uint16_t value)
{
    const unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    return WriteBytes(b, 2);
}

bool zepCLayoutWriter::WriteUInt8(std::uint8_t value)
{
    return WriteBytes(&value, 1);
}

bool zepCLayoutWriter::WriteString(const zepstring_t &text)
{
    if (m_Ok && !text.Write(m_Stream))
        m_Ok = false;
    return m_Ok;
}

bool zepCLayoutWriter::WriteVariant(const zepCStdVariantT<zepCEdbVarData> &value)
{
    if (m_Ok && !value.Write(m_Stream))
        m_Ok = false;
    return m_Ok;
}
