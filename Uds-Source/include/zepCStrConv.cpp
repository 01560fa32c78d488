/*
 * Converts text between UTF-16 and 8-bit into heap buffers, recording each one in m_buffers so
 * that the destructor frees them together and callers never free a result.
 */
#include "zepCStrConv.h"

#include "UdsText.h"
#include "udsMalloc.h"

#include <cstring>

zepCStrConv::~zepCStrConv()
{
    for (void *p : m_buffers)
        udsFree(p);
}

char *zepCStrConv::ToNarrow(const char16_t *text)
{
    if (!text)
        return nullptr;
    const std::size_t n = std::size_t(UdsWcsLen(text));
    char *buffer = static_cast<char *>(udsMalloc(n + 1));
    if (!buffer)
        return nullptr;
    UdsToNarrow(buffer, text);
    m_buffers.push_back(buffer);
    return buffer;
}

char16_t *zepCStrConv::FromNarrow(const char *text)
{
    if (!text)
        return nullptr;
    const std::size_t n = std::strlen(text);
    // Two bytes per UTF-16 unit, terminator included: "abc" takes (3 + 1) * 2 = 8 bytes.
    char16_t *buffer = static_cast<char16_t *>(udsMalloc((n + 1) * 2));
    if (!buffer)
        return nullptr;
    UdsToWide(buffer, text);
    m_buffers.push_back(buffer);
    return buffer;
}
