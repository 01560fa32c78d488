// A stream over a caller's fixed memory buffer (not owned, never freed):
// reads and writes are cut at the buffer's end, seeks are clamped to it.
#pragma once

#include "zepCStream.h"

class zepCStreamOnBuffer : public zepCStream
{
public:
    zepCStreamOnBuffer(void *buffer, std::uint32_t size);

    int Write(const void *data, std::uint32_t length, std::uint32_t *done) override;
    int Read(void *data, std::uint32_t length, std::uint32_t *done) override;
    // Does not write *position.
    int Seek(int origin, std::int32_t offset, std::uint32_t *position) override;
    // -65537: the buffer's size is fixed.
    int SetSize(std::uint32_t size) override;

    std::uint32_t GetPosition() const { return m_position; }
    std::uint32_t GetSize() const { return m_size; }

private:
    unsigned char *m_buffer;
    std::uint32_t m_size;
    std::uint32_t m_position;
};
