// A sequential stream over a byte vector for tests: writes append, reads
// consume from the front. It remembers the largest single read asked of it,
// so a test can tell whether a reader allocated ahead of the data.
#pragma once

#include "zepCSeqStream.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>

class ByteStream : public zepCSeqStream
{
public:
    ByteStream() = default;
    explicit ByteStream(const QByteArray &bytes) : data(bytes) {}

    int Write(const void *p, std::uint32_t length, std::uint32_t *done) override
    {
        data.append(static_cast<const char *>(p), int(length));
        if (done)
            *done = length;
        return 0;
    }
    int Read(void *p, std::uint32_t length, std::uint32_t *done) override
    {
        largestRead = std::max(largestRead, length);
        const std::uint32_t left = std::uint32_t(data.size() - pos);
        const std::uint32_t n = std::min(length, left);
        if (n)
            std::memcpy(p, data.constData() + pos, n);
        pos += int(n);
        if (done)
            *done = n;
        return 0;
    }
    int remaining() const { return data.size() - pos; }

    QByteArray data;
    int pos = 0;
    std::uint32_t largestRead = 0;
};
