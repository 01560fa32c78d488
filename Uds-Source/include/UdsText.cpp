/*
 * Compares, copies, searches and converts zero-terminated texts without using the user's locale
 * for case or number parsing. The compare functions share one loop that takes a folding function,
 * and the integer parsers share one scanner whose saturated magnitude each of them then clamps to
 * its own range. The LIKE matcher is built on the substring search. Destination buffers belong to
 * the caller, who must make them large enough, since no routine here checks their size.
 */
#include "UdsText.h"

#include "zepstring_t.h"
#include "zwAnsiCodePage.h"

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {
char16_t lowerUnit(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

char16_t upperUnit(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

bool isBlank(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

char16_t unitAt(const void *p, int i)
{
    // Copying bytes instead of dereferencing a char16_t pointer keeps the read valid at an odd
    // address.
    char16_t c;
    std::memcpy(&c, static_cast<const unsigned char *>(p) + 2 * std::size_t(i), 2);
    return c;
}

locale_t cLocale()
{
    // Made once on first use and kept for the life of the process, so callers must not free it.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}
} // namespace

namespace {
// Null-aware comparison of at most n units (n < 0: whole texts) after fold.
int compareUnits(const char16_t *a, const char16_t *b, int n, char16_t (*fold)(char16_t))
{
    // A null text sorts before every non-null one, the empty text included.
    if (!a || !b)
        return (a ? 1 : 0) - (b ? 1 : 0);
    for (int i = 0; n < 0 || i < n; ++i) {
        const char16_t ca = fold(a[i]);
        const char16_t cb = fold(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // Both units are equal here, so a zero means both texts end together; going on would read
        // past their terminators.
        if (ca == 0)
            return 0;
    }
    return 0;
}

char16_t sameUnit(char16_t c)
{
    return c;
}
} // namespace

int UdsWcsCmp(const char16_t *a, const char16_t *b, int n)
{
    return compareUnits(a, b, n, sameUnit);
}

int UdsWcsICmp(const char16_t *a, const char16_t *b)
{
    // Folding to lower case also settles the order against the signs between Z and a: '_' (0x5F)
    // sorts before 'Z', which is compared as 'z' (0x7A).
    return compareUnits(a, b, -1, lowerUnit);
}

int UdsWcsLen(const char16_t *text)
{
    return UdsWcsLen(static_cast<const void *>(text));
}

int UdsWcsLen(const void *text)
{
    if (!text)
        return 0;
    int n = 0;
    while (unitAt(text, n) != 0)
        ++n;
    return n;
}

int UdsStrLen(const char *text)
{
    return text ? int(std::strlen(text)) : 0;
}

char16_t *UdsWcsCpy(char16_t *dst, const char16_t *src)
{
    return UdsWcsCopy(dst, src, -1);
}

char *UdsStrCpyN(char *dst, const char *src, int n)
{
    if (n == -1)
        return std::strcpy(dst, src);
    // As with strncpy, no terminator is written when src has n or more bytes. A negative n other
    // than -1 copies nothing.
    return std::strncpy(dst, src, std::size_t(n < 0 ? 0 : n));
}

char16_t *UdsWcsCopy(char16_t *dst, const void *src, int n)
{
    const bool odd = (reinterpret_cast<std::uintptr_t>(src) & 1u) != 0;
    int i = 0;
    for (; n < 0 || i < n; ++i) {
        const char16_t c = unitAt(src, i);
        dst[i] = c;
        if (c == 0) {
            // Counts the terminator as copied, so padding starts behind it: "ab" with n 5 copies
            // three units and the loop below fills units 3 and 4. If the text has n or more units,
            // dst gets no terminator.
            ++i;
            break;
        }
    }
    if (!odd && n > 0) {
        for (; i < n; ++i)
            dst[i] = 0;
    }
    return dst;
}

char16_t *UdsWcsSetCase(char16_t *text, bool upper)
{
    if (!text)
        return nullptr;
    for (char16_t *p = text; *p; ++p)
        *p = upper ? upperUnit(*p) : lowerUnit(*p);
    return text;
}

int UdsWcsFind(const char16_t *text, const char16_t *pattern, int n, bool anchored)
{
    if (!text || !pattern)
        return -1;
    for (int p = 0; text[p] != 0; ++p) {
        int k = 0;
        for (;;) {
            // Tested before the text's end, so a pattern that finishes exactly with the text still
            // matches. An empty pattern matches at 0 of a non-empty text.
            if (pattern[k] == 0 || (n >= 0 && k >= n))
                return p;
            // The text ran out inside a partial match; later starts leave even fewer units, so
            // none can fit the pattern.
            if (text[p + k] == 0)
                return -1;
            if (text[p + k] != pattern[k])
                break;
            ++k;
        }
        if (anchored)
            break;
    }
    return -1;
}

void UdsToWide(char16_t *dst, const char *src)
{
    const std::size_t n = std::strlen(src);
    zwAnsiToUtf16(src, n, dst);
    dst[n] = 0;
}

void UdsToNarrow(char *dst, const char16_t *src)
{
    const std::size_t n = std::size_t(UdsWcsLen(src));
    zwUtf16ToAnsi(src, n, dst);
    dst[n] = 0;
}

// Walks the pattern once, with anchored telling whether the next literal run must start right at t
// or may be searched for further on. For "abc" and "a%c", 'a' matches at 0, '%' lifts the anchor,
// 'c' is found one unit into "bc", and the text is used up, so the answer is true.
bool UdsLikeMatch(const char16_t *text, const char16_t *pattern)
{
    if (!text || !pattern)
        return false;
    bool anchored = true;
    const char16_t *t = text;
    const char16_t *p = pattern;
    while (*p) {
        if (*p == u'%') {
            anchored = false;
            ++p;
        } else if (*p == u'?') {
            if (*t == 0)
                return false;
            ++t;
            anchored = true;
            ++p;
        } else {
            int k = 0;
            while (p[k] && p[k] != u'%' && p[k] != u'?')
                ++k;
            // The length k is needed because p is not terminated at the end of the run but
            // continues with the next wildcard.
            const int at = UdsWcsFind(t, p, k, anchored);
            if (at < 0)
                return false;
            t += at + k;
            p += k;
            anchored = true;
        }
    }
    // Text left over is accepted only when the pattern ended in '%'; an empty pattern therefore
    // matches only the empty text.
    return *t == 0 || !anchored;
}

bool UdsIsNumericText(const char16_t *text, bool)
{
    if (!text)
        return true;
    // Checks the characters, not their arrangement: "1-E" passes, while "1e5" and "+1" fail.
    for (const char16_t *p = text; *p; ++p) {
        const char16_t c = *p;
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'E'))
            return false;
    }
    return true;
}

double UdsTextToDouble(const char16_t *text)
{
    char buffer[64];
    // The loop fills at most 63 of the 64 bytes, so this zeroing supplies the terminator; a null
    // text converts to 0.
    std::memset(buffer, 0, sizeof buffer);
    if (text) {
        for (int i = 0; i < 63 && text[i] != 0 && text[i] < 0x80; ++i)
            buffer[i] = char(text[i]);
    }
    return strtod_l(buffer, nullptr, cLocale());
}

namespace {
// Blanks, an optional sign and decimal digits, as the C runtime's decimal
// conversions read them; the magnitude saturates instead of overflowing.
struct DecimalPrefix
{
    bool negative = false;
    bool overflow = false;
    std::uint64_t magnitude = 0;
};

DecimalPrefix scanDecimal(const char16_t *p)
{
    DecimalPrefix d;
    if (!p)
        return d;
    while (isBlank(*p))
        ++p;
    if (*p == u'-' || *p == u'+')
        d.negative = *p++ == u'-';
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        const unsigned digit = unsigned(*p - u'0');
        // Tested before multiplying, so the magnitude cannot wrap. Once set, overflow stays set
        // while further digits are consumed, and callers must check it before relying on the
        // magnitude.
        if (d.magnitude > (UINT64_MAX - digit) / 10)
            d.overflow = true;
        else
            d.magnitude = d.magnitude * 10 + digit;
    }
    return d;
}
} // namespace

int UdsTextToInt(const char16_t *text)
{
    const DecimalPrefix d = scanDecimal(text);
    // The negative range reaches one further than the positive, so 2147483648 is allowed here;
    // negating in 64 bits keeps that value from overflowing int.
    if (d.negative)
        return (d.overflow || d.magnitude > 2147483648ull) ? INT32_MIN : int(std::int64_t(0) - std::int64_t(d.magnitude));
    return (d.overflow || d.magnitude > 2147483647ull) ? INT32_MAX : int(d.magnitude);
}

unsigned int UdsTextToUInt(const char16_t *text)
{
    const DecimalPrefix d = scanDecimal(text);
    // Tested before the sign, so a negative text with too large a magnitude also gives 0xFFFFFFFF.
    // Within range, "-5" gives 4294967291.
    if (d.overflow || d.magnitude > 0xFFFFFFFFull)
        return 0xFFFFFFFFu;
    const auto v = std::uint32_t(d.magnitude);
    return d.negative ? std::uint32_t(0u - v) : v;
}

long long UdsTextToInt64(const char16_t *text)
{
    const DecimalPrefix d = scanDecimal(text);
    if (d.negative)
        return (d.overflow || d.magnitude > 9223372036854775808ull) ? INT64_MIN
                                                                     : static_cast<long long>(0ull - d.magnitude);
    return (d.overflow || d.magnitude > 9223372036854775807ull) ? INT64_MAX : static_cast<long long>(d.magnitude);
}

zepstring_t UdsIntToString(int value, int radix)
{
    char16_t buffer[40];
    if (radix < 2 || radix > 36)
        radix = 10;
    std::uint32_t magnitude = std::uint32_t(value);
    bool negative = false;
    // In other radices a negative value shows its 32-bit pattern: -1 in radix 16 gives "ffffffff".
    if (radix == 10 && value < 0) {
        negative = true;
        // Unsigned negation also works for INT_MIN, whose magnitude 2147483648 does not fit in
        // int.
        magnitude = 0u - magnitude;
    }
    char16_t digits[40];
    int n = 0;
    // Runs at least once so that 0 yields "0". Digits come out lowest first and are reversed
    // below; radix 2 needs at most 32 of the 40 places.
    do {
        const unsigned d = magnitude % unsigned(radix);
        digits[n++] = char16_t(d < 10 ? u'0' + d : u'a' + (d - 10));
        magnitude /= unsigned(radix);
    } while (magnitude);
    int i = 0;
    if (negative)
        buffer[i++] = u'-';
    while (n)
        buffer[i++] = digits[--n];
    buffer[i] = 0;
    return zepstring_t(buffer);
}
