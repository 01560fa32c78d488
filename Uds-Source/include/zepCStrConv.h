// Converts the store's text for the storage interface and to and from 8-bit
// ANSI text. Buffers it makes stay valid until the converter is destroyed;
// callers keep one as a local object per operation.
#pragma once

#include <vector>

class zepCStrConv
{
public:
    zepCStrConv() = default;
    ~zepCStrConv();
    zepCStrConv(const zepCStrConv &) = delete;
    zepCStrConv &operator=(const zepCStrConv &) = delete;

    // The store's and the storage interface's text are both UTF-16: these
    // return the argument itself.
    const char16_t *ToWide(const char16_t *text) const { return text; }
    const char16_t *ToStorage(const char16_t *text) const { return text; }
    // null gives null; otherwise a new converted buffer (null when out of memory).
    char *ToNarrow(const char16_t *text);
    char16_t *FromNarrow(const char *text);

private:
    std::vector<void *> m_buffers;
};
