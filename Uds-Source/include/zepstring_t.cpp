/*
 * Implements a UTF-16 string that owns at most one heap buffer and tells "no buffer" apart from
 * "empty text". Assignment, construction from text and reading go through Assign, appending
 * through Append, and the trims and Mid through SetLength; these three allocate the buffers.
 * m_capacity counts units including the terminator and is 0 exactly when m_buffer is null, which
 * is how they know whether the buffer may be written. The length is not stored: GetLength measures
 * up to the terminator each time, so each change must leave one in place. Write and Read convert
 * to and from a byte form that does not depend on the machine's byte order.
 */
#include "zepstring_t.h"

#include "UdsText.h"
#include "zepCSeqStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
// A null set matches nothing, so trimming with one removes no units. The terminator ends the loop
// before it is compared and therefore never counts as a member.
bool inSet(char16_t c, const char16_t *set)
{
    if (!set)
        return false;
    for (const char16_t *p = set; *p; ++p) {
        if (*p == c)
            return true;
    }
    return false;
}

} // namespace

zepstring_t::zepstring_t() : m_capacity(0), m_buffer(nullptr)
{
}

// The members must be initialised before Assign runs, since it compares against m_capacity and may
// free m_buffer.
zepstring_t::zepstring_t(const char16_t *text) : m_capacity(0), m_buffer(nullptr)
{
    Assign(text);
}

zepstring_t::zepstring_t(const zepstring_t &other) : m_capacity(0), m_buffer(nullptr)
{
    Assign(other.m_buffer);
}

// The source is reset so that its destructor does not free the buffer now owned here.
zepstring_t::zepstring_t(zepstring_t &&other) noexcept : m_capacity(other.m_capacity), m_buffer(other.m_buffer)
{
    other.m_capacity = 0;
    other.m_buffer = nullptr;
}

zepstring_t::~zepstring_t()
{
    Clear();
}

// Pointer and capacity are reset together; a capacity left above 0 would make SetLength and Append
// write through a null pointer.
void zepstring_t::Clear()
{
    delete[] m_buffer;
    m_buffer = nullptr;
    m_capacity = 0;
}

void zepstring_t::Assign(const char16_t *text)
{
    if (!text) {
        Clear();
        return;
    }
    if (text == m_buffer)
        return;
    const int length = UdsWcsLen(static_cast<const void *>(text));
    // The capacity includes the terminator, so 8 units hold at most 7 characters: length 7 fits,
    // length 8 needs a new buffer of 9.
    if (length >= m_capacity) {
        // The text may lie inside our own buffer: copy before freeing.
        char16_t *fresh = new char16_t[std::size_t(length) + 1];
        std::memcpy(fresh, text, (std::size_t(length) + 1) * 2);
        Clear();
        m_buffer = fresh;
        m_capacity = length + 1;
        return;
    }
    // The source may be a tail of this same buffer, as in Assign(c_str() + 2), so the overlapping
    // move needs memmove rather than memcpy.
    std::memmove(m_buffer, text, (std::size_t(length) + 1) * 2);
}

void zepstring_t::AssignNarrow(const char *text)
{
    if (!text) {
        Clear();
        return;
    }
    // One unit per input byte plus the terminator is enough, because each ANSI byte becomes a
    // single UTF-16 unit.
    std::vector<char16_t> wide(std::strlen(text) + 1);
    UdsToWide(wide.data(), text);
    Assign(wide.data());
}

zepstring_t &zepstring_t::operator=(const char16_t *text)
{
    Assign(text);
    return *this;
}

zepstring_t &zepstring_t::operator=(const zepstring_t &other)
{
    if (&other != this)
        Assign(other.m_buffer);
    return *this;
}

// Frees the current buffer before taking the other one. Without the self check, Clear would
// destroy the very text being moved.
zepstring_t &zepstring_t::operator=(zepstring_t &&other) noexcept
{
    if (&other != this) {
        Clear();
        m_buffer = other.m_buffer;
        m_capacity = other.m_capacity;
        other.m_buffer = nullptr;
        other.m_capacity = 0;
    }
    return *this;
}

zepstring_t &zepstring_t::operator=(const char *text)
{
    AssignNarrow(text);
    return *this;
}

// Works out the new length first, then either moves to a larger buffer or writes behind the
// existing text. Zero or negative counts other than -1 change nothing, so appending an empty text
// to a string without buffer leaves it without one.
void zepstring_t::Append(const char16_t *text, int count)
{
    if (!text)
        return;
    const int length = GetLength();
    if (count == -1)
        count = UdsWcsLen(static_cast<const void *>(text));
    if (count <= 0)
        return;
    const int newLength = length + count;
    // The terminator needs a unit beyond newLength. Appending 4 units to 10 in an 11-unit buffer
    // gives newLength 14 and a capacity of 23, so 8 further single units fit before the next
    // allocation.
    if (m_capacity <= newLength) {
        const int capacity = newLength + 9;
        char16_t *fresh = new char16_t[std::size_t(capacity)];
        if (m_buffer)
            std::memcpy(fresh, m_buffer, std::size_t(length) * 2);
        // Copy the appended text before the old buffer goes: it may be ours.
        UdsWcsCopy(fresh + length, text, count);
        fresh[newLength] = 0;
        delete[] m_buffer;
        m_buffer = fresh;
        m_capacity = capacity;
        return;
    }
    // Goes through a temporary copy because text may point into m_buffer and overlap the units
    // about to be written, including the old terminator.
    std::vector<char16_t> copy(std::size_t(count) + 1, 0);
    UdsWcsCopy(copy.data(), text, count);
    std::memcpy(m_buffer + length, copy.data(), std::size_t(count) * 2);
    m_buffer[newLength] = 0;
}

zepstring_t &zepstring_t::operator+=(const zepstring_t &other)
{
    if (&other == this) {
        const zepstring_t copy(other);
        Append(copy.m_buffer, -1);
    } else {
        Append(other.m_buffer, -1);
    }
    return *this;
}

zepstring_t &zepstring_t::operator+=(const char16_t *text)
{
    Append(text, -1);
    return *this;
}

// A zero unit does not lengthen the text, since GetLength stops at the first terminator.
zepstring_t &zepstring_t::operator+=(char16_t unit)
{
    const char16_t one[2] = {unit, 0};
    Append(one, 1);
    return *this;
}

zepstring_t zepstring_t::operator+(const zepstring_t &other) const
{
    zepstring_t result(*this);
    result += other;
    return result;
}

zepstring_t zepstring_t::operator+(const char16_t *text) const
{
    zepstring_t result(*this);
    result += text;
    return result;
}

bool zepstring_t::operator==(const zepstring_t &other) const
{
    return *this == other.m_buffer;
}

// Null is settled before comparing: two nulls are equal, while null against the empty text is not.
bool zepstring_t::operator==(const char16_t *text) const
{
    if (!m_buffer || !text)
        return !m_buffer && !text;
    return UdsWcsCmp(m_buffer, text, -1) == 0;
}

bool zepstring_t::EqualsNoCase(const char16_t *text) const
{
    if (!m_buffer || !text)
        return !m_buffer && !text;
    return UdsWcsICmp(m_buffer, text) == 0;
}

int zepstring_t::GetLength() const
{
    return m_buffer ? UdsWcsLen(m_buffer) : 0;
}

// Changes where the text ends but never lengthens it by itself: for n beyond the current text the
// old terminator stays, and the caller must fill the units in between, as Mid does.
void zepstring_t::SetLength(int n)
{
    if (n < 0)
        return;
    if (n < m_capacity) {
        m_buffer[n] = 0;
        return;
    }
    // The trailing () zeroes the buffer, which terminates the copied text. "abc" with
    // SetLength(10) gets 11 units and still has length 3.
    char16_t *fresh = new char16_t[std::size_t(n) + 1]();
    if (m_buffer)
        std::memcpy(fresh, m_buffer, std::size_t(GetLength()) * 2);
    delete[] m_buffer;
    m_buffer = fresh;
    m_capacity = n + 1;
}

// A count of 0 with a valid start gives an empty text with a buffer, whereas a start outside the
// text gives a string without one. On "abcdef", Mid(4, 5) yields "ef", because only 2 units
// remain.
zepstring_t zepstring_t::Mid(int start, int count) const
{
    zepstring_t result;
    const int length = GetLength();
    if (start < 0 || start >= length)
        return result;
    int take = length - start;
    if (count >= 0 && count <= take)
        take = count;
    result.SetLength(take);
    std::memcpy(result.m_buffer, m_buffer + start, std::size_t(take) * 2);
    result.m_buffer[take] = 0;
    return result;
}

// Serves all four Find methods; equal chooses between looking for ch and looking for anything
// else. On an empty text the backward default start becomes -1 and is caught by the range check.
int zepstring_t::Scan(char16_t ch, int start, bool forward, bool equal) const
{
    const int length = GetLength();
    if (!forward && start == -1)
        start = length - 1;
    if (!m_buffer || start < 0 || start >= length)
        return -1;
    for (int i = start; forward ? i < length : i >= 0; forward ? ++i : --i) {
        if ((m_buffer[i] == ch) == equal)
            return i;
    }
    return -1;
}

int zepstring_t::Find(char16_t ch, int start) const
{
    return Scan(ch, start, true, true);
}

int zepstring_t::FindNot(char16_t ch, int start) const
{
    return Scan(ch, start, true, false);
}

int zepstring_t::ReverseFind(char16_t ch, int start) const
{
    return Scan(ch, start, false, true);
}

int zepstring_t::ReverseFindNot(char16_t ch, int start) const
{
    return Scan(ch, start, false, false);
}

void zepstring_t::TrimLeft(const char16_t *set)
{
    const int length = GetLength();
    int removed = 0;
    while (removed < length && inSet(m_buffer[removed], set))
        ++removed;
    if (removed == 0)
        return;
    // Moves the terminator along with the text: "  ab" trimmed of blanks has removed = 2 and moves
    // 3 units.
    std::memmove(m_buffer, m_buffer + removed, std::size_t(length - removed + 1) * 2);
    SetLength(length - removed);
}

void zepstring_t::TrimRight(const char16_t *set)
{
    const int length = GetLength();
    int kept = length;
    while (kept > 0 && inSet(m_buffer[kept - 1], set))
        --kept;
    SetLength(kept);
}

void zepstring_t::Trim(const char16_t *set)
{
    TrimLeft(set);
    TrimRight(set);
}

zepstring_t &zepstring_t::MakeLower()
{
    UdsWcsSetCase(m_buffer, false);
    return *this;
}

zepstring_t &zepstring_t::MakeUpper()
{
    UdsWcsSetCase(m_buffer, true);
    return *this;
}

void zepstring_t::CopyTo(char16_t *dst, int max) const
{
    if (!m_buffer || !dst)
        return;
    UdsWcsCopy(dst, m_buffer, max);
}

void zepstring_t::CopyToNarrow(char *dst, int max) const
{
    if (!dst)
        return;
    // Converts the whole text into a temporary buffer first, so that max limits the bytes written
    // to dst. One byte per unit plus the terminator suffices for the single-byte ANSI form.
    std::vector<char> narrow(std::size_t(GetLength()) + 1, 0);
    if (m_buffer)
        UdsToNarrow(narrow.data(), m_buffer);
    UdsStrCpyN(dst, narrow.data(), max);
}

// A string without buffer and an empty text both write count 0, so the difference is lost and Read
// restores either as a string without buffer. A length of 300 (0x12C) is written as 2C 01 00 00,
// followed by the size byte 2.
bool zepstring_t::Write(zepCSeqStream *stream) const
{
    const std::int32_t count = GetLength();
    unsigned char head[5] = {
        static_cast<unsigned char>(count & 0xFF), static_cast<unsigned char>((count >> 8) & 0xFF),
        static_cast<unsigned char>((count >> 16) & 0xFF), static_cast<unsigned char>((count >> 24) & 0xFF), 2};
    std::uint32_t done = 0;
    if (stream->Write(head, 4, &done) < 0 || done != 4)
        return false;
    done = 0;
    if (stream->Write(head + 4, 1, &done) < 0 || done != 1)
        return false;
    if (count == 0)
        return true;
    std::vector<unsigned char> bytes(std::size_t(count) * 2);
    for (int i = 0; i < count; ++i) {
        bytes[2 * std::size_t(i)] = static_cast<unsigned char>(m_buffer[i] & 0xFF);
        bytes[2 * std::size_t(i) + 1] = static_cast<unsigned char>(m_buffer[i] >> 8);
    }
    done = 0;
    return stream->Write(bytes.data(), std::uint32_t(bytes.size()), &done) >= 0 && done == bytes.size();
}

// Fetches all character bytes before touching the string, which keeps the old text intact on
// failure. Text after an embedded zero character is dropped, because the assignments stop at the
// first terminator.
bool zepstring_t::Read(zepCSeqStream *stream)
{
    unsigned char head[4];
    std::uint32_t done = 0;
    if (stream->Read(head, 4, &done) < 0 || done != 4)
        return false;
    const std::int32_t count = std::int32_t(std::uint32_t(head[0]) | (std::uint32_t(head[1]) << 8) |
                                            (std::uint32_t(head[2]) << 16) | (std::uint32_t(head[3]) << 24));
    // The size byte is read even when count is 0, so that the stream stands behind the complete
    // 5-byte header.
    unsigned char size = 0;
    done = 0;
    if (stream->Read(&size, 1, &done) < 0 || done != 1)
        return false;
    if (count == 0) {
        Clear();
        return true;
    }
    if (count < 0)
        return false;
    std::vector<unsigned char> bytes;
    // The product is formed in 64 bits, since a large count times a size of up to 255 does not fit
    // in 32.
    if (!UdsReadExactly(stream, std::uint64_t(count) * size, bytes))
        return false;
    if (size == 1) {
        bytes.push_back(0);
        AssignNarrow(reinterpret_cast<const char *>(bytes.data()));
    } else if (size == 2) {
        // The additional zeroed unit is the terminator Assign relies on. Bytes AC 20 combine to
        // 0x20AC.
        std::vector<char16_t> units(std::size_t(count) + 1, 0);
        for (std::int32_t i = 0; i < count; ++i)
            units[std::size_t(i)] = char16_t(bytes[2 * std::size_t(i)] | (bytes[2 * std::size_t(i) + 1] << 8));
        Assign(units.data());
    }
    return true;
}

// Strictly less, so equal strings answer false in both directions, as ordered containers require.
// Null pointers from strings without buffer are passed on to UdsWcsCmp, which has to order them.
bool zepstring_less::operator()(const zepstring_t &a, const zepstring_t &b) const
{
    return UdsWcsCmp(a.c_str(), b.c_str(), -1) < 0;
}

bool zepstring_greater::operator()(const zepstring_t &a, const zepstring_t &b) const
{
    return UdsWcsCmp(a.c_str(), b.c_str(), -1) > 0;
}
