// Reads the items of a layout file (the device's schema, outside input) from
// a sequential stream, keeping count of the bytes that are left.
//
// The reader is itself a sequential stream: strings and variants read
// themselves through it, and it never gives them more than the bytes left.
// Before a string or a variant's text or blob is read, its announced length
// is checked against the bytes left, and record counts are checked the same
// way (HasRoom) before a loop starts, so a damaged length or count fails at
// once instead of being allocated. (Strings and variants also read long
// payloads in pieces, which bounds them when the size is not known.)
#pragma once

#include "zepCSeqStream.h"

#include <cstdint>
#include <vector>

class zepstring_t;
template <class T> class zepCStdVariantT;
class zepCEdbVarData;

class zepCLayoutReader : public zepCSeqStream
{
public:
    // Reads from stream, at most limit bytes; UINT64_MAX when the stream's
    // size is not known (counts and lengths are then bounded only by what
    // the stream delivers).
    explicit zepCLayoutReader(zepCSeqStream *stream, std::uint64_t limit = UINT64_MAX);
    ~zepCLayoutReader() override;

    // Each read asks for its exact size; false when fewer bytes come.
    bool ReadInt32(std::int32_t &value);
    bool ReadUInt32(std::uint32_t &value);
    bool ReadInt16(std::int16_t &value);
    bool ReadUInt16(std::uint16_t &value);
    bool ReadUInt8(std::uint8_t &value);
    // A serialised zepstring_t; false on a short read or a length larger than
    // the bytes left (the string is then unchanged).
    bool ReadString(zepstring_t &text);
    // A serialised variant; false as zepCStdVariantT::Read answers, and for a
    // text or blob length larger than the bytes left (the variant unchanged).
    bool ReadVariant(zepCStdVariantT<zepCEdbVarData> &value);

    // true when count records of at least recordSize bytes each fit into the
    // bytes left.
    bool HasRoom(std::uint64_t count, std::uint64_t recordSize) const;
    std::uint64_t Remaining() const { return m_Remaining; }

    // zepCSeqStream: reads are cut to the bytes left; writing is refused.
    int Write(const void *data, std::uint32_t length, std::uint32_t *done) override;
    int Read(void *data, std::uint32_t length, std::uint32_t *done) override;

private:
    bool ReadExact(void *buffer, unsigned int length);
    // false (and the input ended) when a payload is longer than what is left.
    bool FitsRemaining(std::uint64_t payload);
    // Ends the input for every later read.
    void Exhaust();

    zepCSeqStream *m_Stream;
    std::uint64_t m_Remaining;
    // A string's or variant's header, already read for its length check,
    // that the next Reads deliver again first.
    std::vector<unsigned char> m_Pending;
    std::size_t m_PendingPos;
};
