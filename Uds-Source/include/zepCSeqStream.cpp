/*
 * Fills a vector with a requested number of stream bytes in bounded chunks, and reports a short
 * read as failure even when the stream returned a success code.
 */
#include "zepCSeqStream.h"

#include <algorithm>

bool UdsReadExactly(zepCSeqStream *stream, std::uint64_t length, std::vector<unsigned char> &out)
{
    constexpr std::uint64_t chunk = 64 * 1024;
    out.clear();
    while (out.size() < length) {
        const std::uint64_t want = std::min<std::uint64_t>(chunk, length - out.size());
        const std::size_t at = out.size();
        out.resize(at + std::size_t(want));
        std::uint32_t got = 0;
        if (stream->Read(out.data() + at, std::uint32_t(want), &got) < 0 || got != want) {
            out.resize(at + got);
            return false;
        }
    }
    return true;
}
