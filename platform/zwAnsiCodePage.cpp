// Windows-1252 in both directions from one table of the bytes 0x80-0x9F; the
// other bytes are Latin-1 and map to the unit of the same value.
#include "zwAnsiCodePage.h"

namespace {
// Indexed by the byte minus 0x80. The undefined bytes hold their own value, so they survive a
// round trip.
const char16_t high1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};
} // namespace

char16_t zwAnsiToUtf16(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return high1252[byte - 0x80];
    return char16_t(byte);
}

unsigned char zwUtf16ToAnsi(char16_t unit, bool *mapped)
{
    if (mapped)
        *mapped = true;
    // Units 0x80-0x9F must go through the table: 0x81 is found there, while 0x80 is not and
    // becomes '?'.
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<unsigned char>(unit);
    for (int i = 0; i < 32; ++i) {
        // For example 0x2122 matches at i = 25 and gives the byte 0x99.
        if (high1252[i] == unit)
            return static_cast<unsigned char>(0x80 + i);
    }
    if (mapped)
        *mapped = false;
    return '?';
}

std::size_t zwAnsiToUtf16(const char *src, std::size_t count, char16_t *dst)
{
    for (std::size_t i = 0; i < count; ++i)
        dst[i] = zwAnsiToUtf16(static_cast<unsigned char>(src[i]));
    return count;
}

std::size_t zwUtf16ToAnsi(const char16_t *src, std::size_t count, char *dst)
{
    for (std::size_t i = 0; i < count; ++i)
        dst[i] = static_cast<char>(zwUtf16ToAnsi(src[i]));
    return count;
}

std::u16string zwAnsiToUtf16(const std::string &text)
{
    std::u16string out(text.size(), u'\0');
    // For an empty text the count is 0 and nothing is written through the pointer.
    zwAnsiToUtf16(text.data(), text.size(), &out[0]);
    return out;
}

std::string zwUtf16ToAnsi(const std::u16string &text)
{
    std::string out(text.size(), '\0');
    zwUtf16ToAnsi(text.data(), text.size(), &out[0]);
    return out;
}
