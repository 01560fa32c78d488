/*
 * Reads and writes one fixed memory block through a single shared position, so a read after a
 * write continues where the write ended. Each operation keeps that position between 0 and the
 * size. The transfers rely on this when they get the space left by unsigned subtraction.
 */
#include "zepCStreamOnBuffer.h"

#include "UdsResult.h"

#include <cstring>

// A null buffer forces the size to 0, so transfers are cut to 0 bytes and the pointer is not used.
zepCStreamOnBuffer::zepCStreamOnBuffer(void *buffer, std::uint32_t size)
    : m_buffer(static_cast<unsigned char *>(buffer)), m_size(buffer ? size : 0), m_position(0)
{
}

int zepCStreamOnBuffer::Write(const void *data, std::uint32_t length, std::uint32_t *done)
{
    const std::uint32_t left = m_size - m_position;
    // A cut transfer still returns success, so only *done shows it: size 10, position 8, length 5
    // copies 2 bytes.
    if (length > left)
        length = left;
    if (length)
        std::memcpy(m_buffer + m_position, data, length);
    m_position += length;
    if (done)
        *done = length;
    return UDS_OK;
}

int zepCStreamOnBuffer::Read(void *data, std::uint32_t length, std::uint32_t *done)
{
    const std::uint32_t left = m_size - m_position;
    if (length > left)
        length = left;
    if (length)
        std::memcpy(data, m_buffer + m_position, length);
    m_position += length;
    if (done)
        *done = length;
    return UDS_OK;
}

int zepCStreamOnBuffer::Seek(int origin, std::int32_t offset, std::uint32_t *)
{
    // Signed 64-bit keeps a result below 0 visible for the clamp: position 4 with offset -6 gives
    // -2, then 0.
    std::int64_t position = m_position;
    switch (origin) {
    case SeekBegin:
        position = offset;
        break;
    case SeekCurrent:
        position += offset;
        break;
    case SeekEnd:
        position = std::int64_t(m_size) + offset;
        break;
    default:
        break;
    }
    if (position < 0)
        position = 0;
    if (position > m_size)
        position = m_size;
    m_position = std::uint32_t(position);
    return UDS_OK;
}

int zepCStreamOnBuffer::SetSize(std::uint32_t)
{
    return UDS_E_INTERNAL;
}
