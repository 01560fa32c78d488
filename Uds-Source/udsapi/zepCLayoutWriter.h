// Writes the items of a layout file to a sequential stream, little-endian,
// item after item. Every write reports false when the stream takes fewer
// bytes than given; after the first failure every later write fails too.
#pragma once

#include <cstdint>

class zepCSeqStream;
class zepstring_t;
template <class T> class zepCStdVariantT;
class zepCEdbVarData;

class zepCLayoutWriter
{
public:
    explicit zepCLayoutWriter(zepCSeqStream *stream);

    bool WriteInt32(std::int32_t value);
    bool WriteUInt32(std::uint32_t value);
    bool WriteInt16(std::int16_t value);
    bool WriteUInt16(std::uint16_t value);
    bool WriteUInt8(std::uint8_t value);
    // The string's stream form (character size 2).
    bool WriteString(const zepstring_t &text);
    bool WriteVariant(const zepCStdVariantT<zepCEdbVarData> &value);
    bool Ok() const { return m_Ok; }

private:
    bool WriteBytes(const void *bytes, unsigned int length);

    zepCSeqStream *m_Stream;
    bool m_Ok;
};
