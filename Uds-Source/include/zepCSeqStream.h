// The sequential byte stream through which strings, variants, records,
// entities and the schema write and read themselves.
//
// Write and Read report in *done how many bytes they moved (done may be
// null) and return a store code (0 success, negative error). Callers decide
// success by comparing *done with the length they asked for.
#pragma once

#include <cstdint>
#include <vector>

class zepCSeqStream
{
public:
    virtual ~zepCSeqStream() = default;
    virtual int Write(const void *data, std::uint32_t length, std::uint32_t *done) = 0;
    virtual int Read(void *data, std::uint32_t length, std::uint32_t *done) = 0;
};

// Reads exactly length bytes into out, growing out as the bytes arrive (64 KiB
// at a time), so a length announced by outside data is never allocated ahead
// of the bytes the stream really holds. false when the stream fails or ends
// early (out then holds what was read).
bool UdsReadExactly(zepCSeqStream *stream, std::uint64_t length, std::vector<unsigned char> &out);
