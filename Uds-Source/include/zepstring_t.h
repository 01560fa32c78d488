// The store's UTF-16 string value: a heap buffer of char16_t that may be
// absent. A string without buffer equals only another such string or a null
// text, never the empty text. Copies are deep; a move hands the buffer over
// and leaves the source without one.
//
// Its stream form (names in the layout file): a 4-byte little-endian count
// of characters, a 1-byte character size (written 2; read 1 = ANSI, 2 =
// UTF-16), then the characters without terminator.
#pragma once

class zepCSeqStream;

class zepstring_t
{
public:
    zepstring_t();
    zepstring_t(const char16_t *text);
    zepstring_t(const zepstring_t &other);
    zepstring_t(zepstring_t &&other) noexcept;
    ~zepstring_t();

    void Clear();
    // null empties the string. A buffer large enough is reused; otherwise a
    // new one of exactly length + 1 units.
    void Assign(const char16_t *text);
    // ANSI (Windows-1252) text; null empties the string.
    void AssignNarrow(const char *text);
    zepstring_t &operator=(const char16_t *text);
    zepstring_t &operator=(const zepstring_t &other);
    zepstring_t &operator=(zepstring_t &&other) noexcept;
    zepstring_t &operator=(const char *text);

    // Appends count units of text (-1: up to its terminator). A buffer that
    // is too small grows to the new length + 9 units. A null text changes
    // nothing.
    void Append(const char16_t *text, int count = -1);
    zepstring_t &operator+=(const zepstring_t &other);
    zepstring_t &operator+=(const char16_t *text);
    zepstring_t &operator+=(char16_t unit);
    zepstring_t operator+(const zepstring_t &other) const;
    zepstring_t operator+(const char16_t *text) const;

    bool operator==(const zepstring_t &other) const;
    bool operator==(const char16_t *text) const;
    bool operator!=(const zepstring_t &other) const { return !(*this == other); }
    bool operator!=(const char16_t *text) const { return !(*this == text); }
    // Case-blind for A-Z; the null rules of operator==.
    bool EqualsNoCase(const char16_t *text) const;

    const char16_t *c_str() const { return m_buffer; }
    char16_t *GetBuffer() { return m_buffer; }
    int GetLength() const;
    int GetCapacity() const { return m_capacity; }
    bool IsNull() const { return m_buffer == nullptr; }
    // No range check: stay below the length.
    char16_t &operator[](int index) { return m_buffer[index]; }
    char16_t operator[](int index) const { return m_buffer[index]; }

    // n < 0: nothing. n below the capacity: a terminator at n. Otherwise a
    // new buffer of n + 1 units keeping the text.
    void SetLength(int n);
    // From start to the end, or count units when count >= 0 and no more than
    // remain; a string without buffer when start is outside the text.
    zepstring_t Mid(int start, int count = -1) const;
    // -1 when none, without buffer, or start outside 0..length-1
    // (ReverseFind*: start -1 means the last unit).
    int Find(char16_t ch, int start = 0) const;
    int FindNot(char16_t ch, int start = 0) const;
    int ReverseFind(char16_t ch, int start = -1) const;
    int ReverseFindNot(char16_t ch, int start = -1) const;
    void TrimLeft(const char16_t *set);
    // Always ends with a buffer (SetLength), even on a string without one.
    void TrimRight(const char16_t *set);
    void Trim(const char16_t *set);
    zepstring_t &MakeLower();
    zepstring_t &MakeUpper();

    // max -1: the text with its terminator; otherwise max units as wcsncpy
    // does (no terminator when the text is longer). Nothing without buffer.
    void CopyTo(char16_t *dst, int max = -1) const;
    // The ANSI form; max -1 as strcpy, else strncpy of max bytes. Without
    // buffer an empty text is written (max permitting).
    void CopyToNarrow(char *dst, int max = -1) const;

    // false when the stream takes fewer bytes than asked.
    bool Write(zepCSeqStream *stream) const;
    // false, string unchanged, when the stream ends early or announces a
    // negative count; the claimed length is never allocated ahead of the
    // bytes actually read. An unknown character size consumes its bytes and
    // leaves the string unchanged (true).
    bool Read(zepCSeqStream *stream);

private:
    // The first (forward) or last unit at or from start that equals ch
    // (equal) or differs from it.
    int Scan(char16_t ch, int start, bool forward, bool equal) const;

    int m_capacity;
    char16_t *m_buffer;
};

// Orderings for containers keyed by zepstring_t: a string without buffer
// sorts before every string that has one.
struct zepstring_less
{
    bool operator()(const zepstring_t &a, const zepstring_t &b) const;
};

struct zepstring_greater
{
    bool operator()(const zepstring_t &a, const zepstring_t &b) const;
};
