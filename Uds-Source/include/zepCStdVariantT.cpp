// The variant's ownership, conversions, arithmetic, comparison and stream
// form. Wrapping integer arithmetic is done in wider or unsigned types and
// floating values reach integers only through TruncToInt64, so no operation
// has undefined behaviour whatever the operands.
#include "zepCStdVariantT.h"

#include "UdsText.h"
#include "udsMalloc.h"
#include "zepCSeqStream.h"
#include "zwAnsiCodePage.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the stream form is written in machine order, little-endian");

using Variant = zepCStdVariantT<zepCEdbVarData>;
using uds_detail::CastValue;

// The payloads a variant copies for itself come from these allocators, because Clear releases them
// with varFree. A buffer given to AttachString must come from here as well.
void *varAlloc(std::size_t size)
{
    return udsMalloc(size);
}

void *varAllocArray(std::size_t count, std::size_t size)
{
    return udsMalloc(count * size);
}

void varFree(void *p)
{
    udsFree(p);
}

// The result comes from new[], not from varAlloc, so the caller frees it with delete[] and must
// not attach it to a variant. Null gives null.
char16_t *AnsiToUnicode(const char *text)
{
    if (!text)
        return nullptr;
    const std::size_t n = std::strlen(text);
    char16_t *out = new char16_t[n + 1];
    zwAnsiToUtf16(text, n, out);
    out[n] = 0;
    std::string utf8;
    // Builds a UTF-8 copy just for the printed line. Unit 0xE9 takes the two-byte branch and
    // becomes 0xC3 0xA9.
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t c = out[i];
        if (c < 0x80) {
            utf8 += char(c);
        } else if (c < 0x800) {
            utf8 += char(0xC0 | (c >> 6));
            utf8 += char(0x80 | (c & 0x3F));
        } else {
            utf8 += char(0xE0 | (c >> 12));
            utf8 += char(0x80 | ((c >> 6) & 0x3F));
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    std::printf("Variant unicode conv: ansi: %s, UTF: %s\n", text, utf8.c_str());
    return out;
}

// Also allocated with new[], for the caller to delete[]; null gives null.
char *UnicodeToAnsi(const char16_t *text)
{
    if (!text)
        return nullptr;
    const std::size_t n = std::size_t(UdsWcsLen(text));
    char *out = new char[n + 1];
    zwUtf16ToAnsi(text, n, out);
    out[n] = 0;
    return out;
}

namespace {
// Calls f with a value of the C type of a numeric code (4 to 11); answers
// fallback for any other code.
template <class R, class F>
R withCType(int code, R fallback, F &&f)
{
    // The zero passed to f carries a type and no value: callers take decltype of it. Text, bool,
    // file time, blob and GUID end in the fallback, so those that support bool handle it
    // separately.
    switch (code) {
    case UDS_VT_DOUBLE:
        return f(double(0));
    case UDS_VT_FLOAT:
        return f(float(0));
    case UDS_VT_UINT:
        return f((unsigned int)0);
    case UDS_VT_USHORT:
        return f((unsigned short)0);
    case UDS_VT_UCHAR:
        return f((unsigned char)0);
    case UDS_VT_INT:
        return f(int(0));
    case UDS_VT_SHORT:
        return f(short(0));
    case UDS_VT_SCHAR:
        return f((signed char)0);
    default:
        return fallback;
    }
}

// The usual arithmetic conversions of two of the store's C types (bool,
// chars and shorts promote to int).
template <class T, class S>
struct Common
{
    // double wins over float, float over unsigned int, and the rest becomes int: short with
    // unsigned int gives unsigned int, unsigned char with short gives int.
    typedef typename std::conditional<
        std::is_same<T, double>::value || std::is_same<S, double>::value, double,
        typename std::conditional<
            std::is_same<T, float>::value || std::is_same<S, float>::value, float,
            typename std::conditional<std::is_same<T, unsigned int>::value || std::is_same<S, unsigned int>::value,
                                      unsigned int, int>::type>::type>::type type;
};

constexpr int textUnits = 32; // the formatting buffer, terminator included

// The text form of a C value by its own type into out; false when it does
// not fit the 32-unit buffer.
template <class S>
bool FormatValue(S v, std::u16string &out)
{
    char buffer[64];
    std::size_t length = 0;
    if constexpr (std::is_floating_point<S>::value) {
        // Fixed notation with six decimals: 1.5 becomes "1.500000". A value like 1e30 needs 38
        // characters and is refused by the length test below.
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, double(v), std::chars_format::fixed, 6);
        if (r.ec != std::errc())
            return false;
        length = std::size_t(r.ptr - buffer);
    } else if constexpr (std::is_same<S, signed char>::value) {
        // "%c": the value as one character.
        out.assign(1, char16_t(static_cast<unsigned short>(short(v))));
        // A zero character would end the text at once, so it gives an empty string; 65 gives "A".
        if (v == 0)
            out.clear();
        return true;
    } else if constexpr (std::is_unsigned<S>::value && !std::is_same<S, bool>::value) {
        length = std::size_t(std::snprintf(buffer, sizeof buffer, "%u", unsigned(v)));
    } else {
        length = std::size_t(std::snprintf(buffer, sizeof buffer, "%d", int(v)));
    }
    if (length >= std::size_t(textUnits))
        return false;
    out.assign(buffer, buffer + length);
    return true;
}

// A text parsed into T; false for a null text or one with other characters
// than digits, '.', '-' and 'E'.
template <class T>
bool ParseValue(const char16_t *text, T &out)
{
    // Types narrower than unsigned int are parsed as int and then cast, so the text is not checked
    // against the target's range.
    if (!text || !UdsIsNumericText(text, false))
        return false;
    if constexpr (std::is_floating_point<T>::value)
        out = CastValue<T>(UdsTextToDouble(text));
    else if constexpr (std::is_same<T, unsigned int>::value)
        out = UdsTextToUInt(text);
    else
        out = CastValue<T>(UdsTextToInt(text));
    return true;
}

// Reads two decimal numbers around an underscore, low half first: "5_7" gives low 5 and high 7.
// Without an underscore the text is refused.
bool parseFileTime(const char16_t *text, FILETIME &out)
{
    if (!text)
        return false;
    const char16_t *sep = text;
    while (*sep && *sep != u'_')
        ++sep;
    if (*sep != u'_')
        return false;
    out.dwLowDateTime = DWORD(static_cast<unsigned long long>(UdsTextToInt64(text)));
    out.dwHighDateTime = DWORD(static_cast<unsigned long long>(UdsTextToInt64(sep + 1)));
    return true;
}

// The inverse of parseFileTime. Two ten-digit numbers and the underscore make 21 characters at
// most, which fits the buffer.
std::u16string formatFileTime(const FILETIME &t)
{
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%u_%u", unsigned(t.dwLowDateTime), unsigned(t.dwHighDateTime));
    return std::u16string(buffer, buffer + n);
}

template <class A, class B>
int CompareValues(A a, B b)
{
    typedef typename Common<A, B>::type R;
    if (CastValue<R>(a) == CastValue<R>(b))
        return Variant::CmpEqual;
    typedef typename std::conditional<std::is_same<A, bool>::value, int, A>::type AA;
    const AA left = CastValue<AA>(a);
    const AA right = CastValue<AA>(b);
    return right < left ? Variant::CmpGreater : Variant::CmpLess;
}

// One arithmetic operation in R; false for another operator or an integer
// division by zero.
template <class R>
bool arith(char op, R a, R b, R &out)
{
    // Floating division by zero is not refused: it gives an infinity or NaN, and the operation
    // counts as done.
    if constexpr (std::is_floating_point<R>::value) {
        switch (op) {
        case '+': out = a + b; return true;
        case '-': out = a - b; return true;
        case '*': out = a * b; return true;
        case '/': out = a / b; return true;
        default: return false;
        }
    } else if constexpr (std::is_unsigned<R>::value) {
        switch (op) {
        // Unsigned results wrap modulo 2^32: 1 - 2 gives 4294967295.
        case '+': out = R(a + b); return true;
        case '-': out = R(a - b); return true;
        case '*': out = R(a * b); return true;
        case '/':
            if (b == 0)
                return false;
            out = R(a / b);
            return true;
        default: return false;
        }
    } else {
        // In 64 bits, then kept modulo 2^32: no signed overflow, and
        // INT_MIN / -1 wraps to INT_MIN instead of trapping.
        const long long x = a, y = b;
        long long r = 0;
        switch (op) {
        case '+': r = x + y; break;
        case '-': r = x - y; break;
        // The largest product, INT_MIN times INT_MIN, is 2^62 and still fits in 64 bits.
        case '*': r = x * y; break;
        case '/':
            if (y == 0)
                return false;
            r = x / y;
            break;
        default: return false;
        }
        out = CastValue<R>(r);
        return true;
    }
}

// A short read fails even when the stream returns a success code; p may then be partly filled.
bool readAll(zepCSeqStream *stream, void *p, std::uint32_t n)
{
    std::uint32_t done = 0;
    return stream->Read(p, n, &done) >= 0 && done == n;
}

bool writeAll(zepCSeqStream *stream, const void *p, std::uint32_t n)
{
    std::uint32_t done = 0;
    return stream->Write(p, n, &done) >= 0 && done == n;
}

// Moves the object's own bytes, so it suits plain scalar types whose size is the same on both
// sides.
template <class T>
bool readPod(zepCSeqStream *stream, T &v)
{
    return readAll(stream, &v, sizeof v);
}

template <class T>
bool writePod(zepCSeqStream *stream, const T &v)
{
    return writeAll(stream, &v, sizeof v);
}
} // namespace

// Construction and ownership

Variant::zepCStdVariantT() : zepCEdbVarData(0)
{
    Reset();
}

// Delegates to the default constructor first: the assignment clears the old value, which on an
// uninitialised header could free a stray pointer.
Variant::zepCStdVariantT(int v) : zepCStdVariantT()
{
    *this = v;
}

Variant::zepCStdVariantT(unsigned int v) : zepCStdVariantT()
{
    *this = v;
}

Variant::zepCStdVariantT(double v) : zepCStdVariantT()
{
    *this = v;
}

Variant::zepCStdVariantT(FILETIME t) : zepCStdVariantT()
{
    *this = t;
}

Variant::zepCStdVariantT(const char16_t *text) : zepCStdVariantT()
{
    *this = text;
}

Variant::zepCStdVariantT(const zepCStdVariantT &other) : zepCStdVariantT()
{
    *this = other;
}

Variant::~zepCStdVariantT()
{
    Clear();
}

Variant &Variant::operator=(const zepCStdVariantT &other)
{
    if (&other != this) {
        // Assign goes first because it may clear this value and so reset its type and flags; the
        // header copied afterwards then stands.
        Assign(other, true);
        CopyHeader(other);
    }
    return *this;
}

Variant &Variant::operator=(const char16_t *text)
{
    SetString(text, true);
    return *this;
}

Variant &Variant::operator=(const CEBLOB &blob)
{
    SetBlob(blob, true);
    return *this;
}

Variant &Variant::operator=(FILETIME t)
{
    SetFileTime(t, true);
    return *this;
}

Variant &Variant::operator=(bool b)
{
    SetValue<bool>(b, true);
    return *this;
}

Variant &Variant::operator=(double d)
{
    SetValue<double>(d, true);
    return *this;
}

Variant &Variant::operator=(int i)
{
    SetValue<int>(i, true);
    return *this;
}

Variant &Variant::operator=(unsigned int u)
{
    SetValue<unsigned int>(u, true);
    return *this;
}

// Makes a deep copy, and makes it before Clear, so text may point into this variant's own string.
// A null text, or a failed allocation, stores a null string. With release false the old payload is
// not freed, which suits callers that have already cleared it.
void Variant::SetString(const char16_t *text, bool release)
{
    char16_t *copy = nullptr;
    if (text) {
        const std::size_t n = std::size_t(UdsWcsLen(static_cast<const void *>(text)));
        copy = static_cast<char16_t *>(varAllocArray(n + 1, sizeof(char16_t)));
        if (copy)
            std::memcpy(copy, text, (n + 1) * sizeof(char16_t));
    }
    if (release)
        Clear();
    zepCEdbVarData::SetString(copy);
}

// Takes over the buffer without copying it; from then on Clear frees it.
void Variant::AttachString(char16_t *text, bool release)
{
    // Attaching the string already held must not free it, or the variant would keep a dangling
    // pointer.
    const bool alreadyOurs = text && text == GetString() && GetEdbType() == CEVT_LPWSTR;
    if (release && !alreadyOurs)
        Clear();
    zepCEdbVarData::SetString(text);
}

// Copies before it clears, like SetString. A null pointer, a zero count or a failed allocation
// gives an empty blob, so a count above zero comes with real bytes.
void Variant::SetBlob(const CEBLOB &blob, bool release)
{
    CEBLOB copy;
    copy.dwCount = 0;
    copy.lpb = nullptr;
    if (blob.lpb && blob.dwCount) {
        copy.lpb = static_cast<LPBYTE>(varAlloc(blob.dwCount));
        if (copy.lpb) {
            std::memcpy(copy.lpb, blob.lpb, blob.dwCount);
            copy.dwCount = blob.dwCount;
        }
    }
    if (release)
        Clear();
    zepCEdbVarData::SetBlob(copy);
}

void Variant::SetGuid(const CEGUID &id, bool release)
{
    const CEGUID local = id; // id may live in the payload about to go
    CEBLOB b;
    b.dwCount = sizeof local;
    b.lpb = reinterpret_cast<LPBYTE>(const_cast<CEGUID *>(&local));
    // SetBlob copies the bytes, so pointing at the local is fine. The type is set afterwards,
    // because storing the id as a blob would otherwise leave it marked as one.
    SetBlob(b, release);
    SetType(UDS_VT_GUID);
}

void Variant::SetFileTime(const FILETIME &t, bool release)
{
    // t may refer to this variant's own value, which Clear sets to zero.
    const FILETIME local = t;
    if (release)
        Clear();
    zepCEdbVarData::SetFileTime(local);
}

// Dispatches on the source's type so that strings, blobs and GUIDs are copied deeply and no two
// variants own one buffer. With release false an empty source calls Reset, which drops the old
// pointer without freeing it.
void Variant::Assign(const zepCStdVariantT &other, bool release)
{
    if (&other == this)
        return;
    const int code = other.GetType();
    switch (code) {
    case UDS_VT_EMPTY:
        release ? Clear() : Reset();
        return;
    case UDS_VT_TEXT:
        SetString(other.GetString(), release);
        return;
    case UDS_VT_BOOL:
        SetValue<bool>(other.GetBool(), release);
        return;
    case UDS_VT_FILETIME:
        SetFileTime(other.GetFileTime(), release);
        return;
    case UDS_VT_BLOB:
        SetBlob(other.GetBlob(), release);
        return;
    case UDS_VT_GUID:
        SetGuid(other.GetGuid(), release);
        return;
    default:
        break;
    }
    const bool numeric = withCType(code, false, [&](auto tag) {
        typedef decltype(tag) T;
        SetValue<T>(other.GetValue<T>(), release);
        return true;
    });
    if (!numeric) {
        // An unsupported type owns nothing: its value bytes go across as
        // they are, and the old payload never stays under the new header.
        release ? Clear() : Reset();
        m_pv.val = other.m_pv.val;
    }
}

void Variant::FromPropVal(const CEPROPVAL &stored)
{
    const CEPROPVAL in = stored; // stored may be this value itself
    Clear();
    m_pv.propid = in.propid;
    m_pv.wFlags = in.wFlags;
    // A flagged property carries no usable value, so just its id and flags are kept. Not found is
    // turned into the deleted flag, the same one Reset leaves on an empty variant.
    if (in.wFlags != 0) {
        if (in.wFlags == CEDB_PROPNOTFOUND)
            m_pv.wFlags = CEDB_PROPDELETE;
        return;
    }
    switch (TypeFromPropID(in.propid)) {
    case CEVT_LPWSTR:
        // Clear has already run, hence release false here and for the blobs below.
        SetString(in.val.lpwstr, false);
        break;
    case CEVT_BLOB:
    case CEVT_STREAM:
        SetBlob(in.val.blob, false);
        break;
    case CEVT_RECID:
        SetBlob(in.val.blob, false);
        // The record id was copied as plain bytes; this marks it as a GUID again.
        SetType(UDS_VT_GUID);
        break;
    default:
        // The remaining types hold their value inline, so copying the union is enough.
        m_pv.val = in.val;
        break;
    }
}

void Variant::Clear()
{
    // Ownership follows the EDB type, so a payload is freed even when the
    // flags were set to null over it.
    switch (GetEdbType()) {
    case CEVT_LPWSTR:
        if (m_pv.val.lpwstr)
            varFree(m_pv.val.lpwstr);
        break;
    case CEVT_STREAM:
    case CEVT_RECID:
        if (m_pv.val.blob.lpb)
            varFree(m_pv.val.blob.lpb);
        break;
    default:
        break;
    }
    // Zeroing the pointer makes a second Clear harmless.
    Reset();
}

// Frees nothing. On a variant that still owns a string or blob the pointer would be lost, so Clear
// has to release the payload first.
void Variant::Reset()
{
    // What a double 0 made empty leaves (the EDB type R8, zero bytes, the
    // deleted flag), set directly: every value of every record passes here.
    SetEdbType(CEVT_R8);
    std::memset(&m_pv.val, 0, sizeof m_pv.val);
    m_pv.wFlags = CEDB_PROPDELETE;
}

// Conversion

bool Variant::ChangeType(int code, zepCStdVariantT *dest)
{
    if (code < UDS_VT_TEXT || code > UDS_VT_BLOB)
        return false;
    zepCStdVariantT result;
    result.CopyHeader(*this);
    const int from = GetType();
    bool ok = false;
    if (from == UDS_VT_TEXT) {
        const char16_t *text = GetString();
        if (code == UDS_VT_TEXT) {
            result.SetString(text, true);
            ok = true;
        } else if (code == UDS_VT_FILETIME) {
            FILETIME t;
            ok = parseFileTime(text, t);
            if (ok)
                result.SetFileTime(t, true);
        } else if (code == UDS_VT_BLOB) {
            if (text) {
                CEBLOB b;
                // The terminator belongs to the blob: "ab" becomes (2 + 1) * 2 = 6 bytes.
                b.dwCount = DWORD((std::size_t(UdsWcsLen(text)) + 1) * 2);
                b.lpb = reinterpret_cast<LPBYTE>(const_cast<char16_t *>(text));
                result.SetBlob(b, true);
                ok = true;
            }
        } else {
            // bool is not among the types withCType knows, so text does not convert to bool, not
            // even "1".
            ok = withCType(code, false, [&](auto tag) {
                typedef decltype(tag) T;
                T v;
                if (!ParseValue<T>(text, v))
                    return false;
                result.SetValue<T>(v, true);
                return true;
            });
        }
    } else if (from == UDS_VT_BOOL || (from >= UDS_VT_DOUBLE && from <= UDS_VT_SCHAR)) {
        // A bool goes through as the int 0 or 1, so true becomes the text "1".
        ok = withCType(from == UDS_VT_BOOL ? UDS_VT_INT : from, false, [&](auto tag) {
            typedef decltype(tag) S;
            const S v = from == UDS_VT_BOOL ? S(GetBool() ? 1 : 0) : GetValue<S>();
            if (code == UDS_VT_TEXT) {
                std::u16string text;
                if (!FormatValue<S>(v, text))
                    return false;
                result.SetString(text.c_str(), true);
                return true;
            }
            if (code == UDS_VT_BOOL) {
                // A number is true when it differs from zero.
                result.SetValue<bool>(from == UDS_VT_BOOL ? GetBool() : v != S(0), true);
                return true;
            }
            // A second dispatch, now on the target type, with the source type S already fixed by
            // the outer one.
            return withCType(code, false, [&](auto targetTag) {
                typedef decltype(targetTag) T;
                result.SetValue<T>(CastValue<T>(v), true);
                return true;
            });
        });
    } else if (from == UDS_VT_FILETIME) {
        if (code == UDS_VT_TEXT) {
            result.SetString(formatFileTime(GetFileTime()).c_str(), true);
            ok = true;
        }
    } else if (from == UDS_VT_BLOB) {
        if (code == UDS_VT_TEXT) {
            // The bytes as UTF-16 up to their first zero unit, never beyond
            // the blob's own length.
            const CEBLOB b = GetBlob();
            // Rounds down to whole units: a blob of 5 bytes gives 2 units and the odd byte is
            // ignored. A null pointer counts as no units and gives an empty text.
            const std::size_t units = b.lpb ? b.dwCount / 2 : 0;
            std::u16string text;
            for (std::size_t i = 0; i < units; ++i) {
                char16_t c;
                // Copied bytewise because the blob's pointer need not be aligned for 16-bit
                // access.
                std::memcpy(&c, b.lpb + 2 * i, 2);
                if (c == 0)
                    break;
                text += c;
            }
            result.SetString(text.c_str(), true);
            ok = true;
        }
    }
    if (!ok)
        return false;
    // Without dest the conversion happens in place.
    if (dest)
        *dest = result;
    else
        *this = result;
    return true;
}

// Arithmetic

bool Variant::Concatenate(char op, const char16_t *operand)
{
    if (op != '+')
        return false;
    const char16_t *mine = GetString();
    const std::size_t a = mine ? std::size_t(UdsWcsLen(mine)) : 0;
    const std::size_t b = operand ? std::size_t(UdsWcsLen(operand)) : 0;
    char16_t *joined = static_cast<char16_t *>(varAllocArray(a + b + 1, sizeof(char16_t)));
    if (!joined)
        return false;
    if (a)
        std::memcpy(joined, mine, a * 2);
    if (b)
        std::memcpy(joined + a, operand, b * 2);
    joined[a + b] = 0;
    AttachString(joined, true);
    return true;
}

// Computes this = this op other and leaves this unchanged on failure. The type on the left decides
// the kind of operation: "n" + 5 joins to "n5", while 5 + "3" parses the text and gives 8. A bool
// counts as 0 or 1 on the right but is refused on the left of a number.
bool Variant::ApplyBinary(char op, const zepCStdVariantT &other)
{
    const int mine = GetType();
    const int theirs = other.GetType();
    if (theirs == UDS_VT_TEXT) {
        if (mine == UDS_VT_TEXT) {
            // other may be this value: copy its text before ours goes.
            const std::u16string operand = other.GetString() ? std::u16string(other.GetString()) : std::u16string();
            return Concatenate(op, operand.c_str());
        }
        return withCType(mine, false, [&](auto tag) {
            typedef decltype(tag) T;
            T s;
            // The text is parsed in the type of the left value, so an int on the left makes an int
            // of it before the operation.
            if (!ParseValue<T>(other.GetString(), s))
                return false;
            // Small types are promoted: an unsigned char 200 plus "100" is stored as the int 300.
            typedef typename Common<T, T>::type R;
            R r;
            if (!arith<R>(op, CastValue<R>(GetValue<T>()), CastValue<R>(s), r))
                return false;
            SetValue<R>(r, true);
            return true;
        });
    }
    // Empty, file time, blob and GUID operands have no arithmetic.
    if (theirs != UDS_VT_BOOL && (theirs < UDS_VT_DOUBLE || theirs > UDS_VT_SCHAR))
        return false;
    // Two nested dispatches: this one fixes the right operand's type S, the inner one the left
    // operand's type T, so each pair is computed in its own common type.
    auto withOperand = [&](auto sTag) {
        typedef decltype(sTag) S;
        const S s = theirs == UDS_VT_BOOL ? S(other.GetBool() ? 1 : 0) : other.GetValue<S>();
        if (mine == UDS_VT_TEXT) {
            std::u16string text;
            // The number is joined in its text form, so "x" + 1.5 gives "x1.500000".
            if (!FormatValue<S>(s, text))
                return false;
            return Concatenate(op, text.c_str());
        }
        return withCType(mine, false, [&](auto tTag) {
            typedef decltype(tTag) T;
            // An int 7 / 2 stays int and gives 3; an int 7 / 2.0 is computed as double and gives
            // 3.5.
            typedef typename Common<T, S>::type R;
            R r;
            // Reached with an integer division by zero, arith answers false and the left value is
            // kept.
            if (!arith<R>(op, CastValue<R>(GetValue<T>()), CastValue<R>(s), r))
                return false;
            SetValue<R>(r, true);
            return true;
        });
    };
    return withCType(theirs == UDS_VT_BOOL ? UDS_VT_INT : theirs, false, withOperand);
}

// "!" gives a bool and "-" a number; other operators, "+" included, are refused. A bool accepts
// "!" alone.
bool Variant::ApplyUnary(char op)
{
    const int mine = GetType();
    if (mine == UDS_VT_BOOL) {
        if (op != '!')
            return false;
        SetValue<bool>(!GetBool(), true);
        return true;
    }
    return withCType(mine, false, [&](auto tag) {
        typedef decltype(tag) T;
        const T x = GetValue<T>();
        if (op == '!') {
            SetValue<bool>(x == T(0), true);
            return true;
        }
        if (op != '-')
            return false;
        // The result widens to double, unsigned int or int. An unsigned 1 negates to 4294967295.
        // Smaller integers and int are negated in 64 bits, since -INT_MIN does not fit an int.
        if constexpr (std::is_floating_point<T>::value)
            SetValue<double>(0.0 - double(x), true);
        else if constexpr (std::is_same<T, unsigned int>::value)
            SetValue<unsigned int>(0u - x, true);
        else
            SetValue<int>(CastValue<int>(-static_cast<long long>(x)), true);
        return true;
    });
}

// Comparison and logic

template <class S>
int Variant::CompareWith(S s) const
{
    const int mine = GetType();
    if (mine == UDS_VT_BOOL)
        return CompareValues<bool, S>(GetBool(), s);
    // A bool on the right compares with a bool on the left alone, whereas a bool on the left
    // compares with numbers as 0 or 1: true against 2 is less.
    if constexpr (std::is_same<S, bool>::value) {
        return CmpNone;
    } else {
        // Text is parsed into the type of s, so "10" against 9 compares as numbers and is greater,
        // which a character comparison would not give.
        if (mine == UDS_VT_TEXT) {
            S parsed;
            if (!ParseValue<S>(GetString(), parsed))
                return CmpNone;
            return CompareValues<S, S>(parsed, s);
        }
        return withCType(mine, int(CmpNone), [&](auto tag) {
            typedef decltype(tag) T;
            return CompareValues<T, S>(GetValue<T>(), s);
        });
    }
}

// Dispatches on the other value's type first, then on this one's. Pairs without a common ground,
// and empty or blob values on the right, give CmpNone, which callers must treat as neither order
// nor equality.
int Variant::Compare(const zepCStdVariantT &other) const
{
    const int theirs = other.GetType();
    switch (theirs) {
    case UDS_VT_TEXT:
        return Compare(other.GetString());
    case UDS_VT_BOOL:
        return CompareWith<bool>(other.GetBool());
    case UDS_VT_FILETIME: {
        if (GetType() != UDS_VT_FILETIME)
            return CmpNone;
        const FILETIME a = GetFileTime(), b = other.GetFileTime();
        // Joins the halves so that the high one decides: high 1, low 0 is 4294967296 and ranks
        // above high 0, low 4294967295.
        const std::uint64_t x = (std::uint64_t(a.dwHighDateTime) << 32) | a.dwLowDateTime;
        const std::uint64_t y = (std::uint64_t(b.dwHighDateTime) << 32) | b.dwLowDateTime;
        return x == y ? CmpEqual : x > y ? CmpGreater : CmpLess;
    }
    case UDS_VT_GUID: {
        if (GetType() != UDS_VT_GUID)
            return CmpNone;
        const CEGUID a = GetGuid(), b = other.GetGuid();
        // A bytewise order: consistent for sorting and equality, but not the numeric order of the
        // GUID's fields on a little-endian machine.
        const int c = std::memcmp(&a, &b, sizeof a);
        return c == 0 ? CmpEqual : c > 0 ? CmpGreater : CmpLess;
    }
    default:
        return withCType(theirs, int(CmpNone), [&](auto tag) {
            typedef decltype(tag) S;
            return CompareWith<S>(other.GetValue<S>());
        });
    }
}

int Variant::Compare(const char16_t *text) const
{
    const int mine = GetType();
    if (mine == UDS_VT_TEXT) {
        const int c = UdsWcsCmp(GetString(), text, -1);
        return c == 0 ? CmpEqual : c > 0 ? CmpGreater : CmpLess;
    }
    // With a number on the left the text is parsed into that number's type; text that does not
    // parse cannot be compared.
    return withCType(mine, int(CmpNone), [&](auto tag) {
        typedef decltype(tag) T;
        T parsed;
        if (!ParseValue<T>(text, parsed))
            return int(CmpNone);
        return CompareValues<T, T>(GetValue<T>(), parsed);
    });
}

int Variant::Compare(bool v) const { return CompareWith<bool>(v); }
int Variant::Compare(signed char v) const { return CompareWith<signed char>(v); }
int Variant::Compare(double v) const { return CompareWith<double>(v); }
int Variant::Compare(float v) const { return CompareWith<float>(v); }
int Variant::Compare(unsigned char v) const { return CompareWith<unsigned char>(v); }
int Variant::Compare(int v) const { return CompareWith<int>(v); }
int Variant::Compare(unsigned int v) const { return CompareWith<unsigned int>(v); }
int Variant::Compare(short v) const { return CompareWith<short>(v); }
int Variant::Compare(unsigned short v) const { return CompareWith<unsigned short>(v); }

bool Variant::operator!=(zepCStdVariantT other) const
{
    // Values that cannot be compared give CmpNone and therefore count as different.
    return Compare(other) != CmpEqual;
}

// Both operands must be bool or numeric, and both are tested before the operator is applied: there
// is no short circuit, so false "&" a text fails instead of giving false. result may be null, and
// is left untouched when an operand has no truth value.
bool Variant::ApplyLogical(char op, bool *result, const zepCStdVariantT &other) const
{
    auto truth = [](const zepCStdVariantT &v, bool &out) {
        const int code = v.GetType();
        if (code == UDS_VT_BOOL) {
            out = v.GetBool();
            return true;
        }
        return withCType(code, false, [&](auto tag) {
            typedef decltype(tag) T;
            out = v.GetValue<T>() != T(0); // NaN is true
            return true;
        });
    };
    bool y = false, x = false;
    if (!truth(other, y) || !truth(*this, x))
        return false;
    // Set before the operator is looked at, so an unknown operator returns failure with false in
    // result.
    if (result)
        *result = false;
    bool r;
    if (op == '&')
        r = x && y;
    else if (op == '|')
        r = x || y;
    else
        return false;
    if (result)
        *result = r;
    return true;
}

bool Variant::Like(const zepCStdVariantT &pattern) const
{
    if (GetType() != UDS_VT_TEXT || pattern.GetType() != UDS_VT_TEXT)
        return false;
    return UdsLikeMatch(GetString(), pattern.GetString());
}

bool Variant::Like(const char16_t *pattern) const
{
    if (GetType() != UDS_VT_TEXT)
        return false;
    return UdsLikeMatch(GetString(), pattern);
}

// Stream form

bool Variant::Write(zepCSeqStream *stream) const
{
    if (!stream)
        return false;
    const std::int32_t code = GetType();
    if (!writePod(stream, code))
        return false;
    switch (code) {
    case UDS_VT_EMPTY:
        return true;
    case UDS_VT_TEXT: {
        const char16_t *text = GetString();
        // The length is in bytes and includes the terminator: "ab" gives 6, an empty text 2 and a
        // null text 0, so null and empty stay distinct when read back.
        const std::int32_t n = text ? (UdsWcsLen(text) + 1) * 2 : 0;
        if (!writePod(stream, n))
            return false;
        return n == 0 || writeAll(stream, text, std::uint32_t(n));
    }
    case UDS_VT_DOUBLE:
        return writePod(stream, GetValue<double>());
    case UDS_VT_UINT:
        return writePod(stream, GetValue<unsigned int>());
    case UDS_VT_USHORT:
        return writePod(stream, GetValue<unsigned short>());
    case UDS_VT_INT:
        return writePod(stream, GetValue<int>());
    case UDS_VT_SHORT:
        return writePod(stream, GetValue<short>());
    case UDS_VT_BOOL:
        return writePod(stream, static_cast<unsigned char>(GetBool() ? 1 : 0));
    case UDS_VT_FILETIME: {
        const FILETIME t = GetFileTime();
        return writePod(stream, t.dwLowDateTime) && writePod(stream, t.dwHighDateTime);
    }
    case UDS_VT_BLOB: {
        const CEBLOB b = GetBlob();
        // A blob without a buffer is written as length 0, whatever its count says.
        const std::uint32_t n = b.lpb ? b.dwCount : 0;
        return writePod(stream, n) && (n == 0 || writeAll(stream, b.lpb, n));
    }
    case UDS_VT_GUID: {
        const CEGUID id = GetGuid();
        return writeAll(stream, &id, sizeof id);
    }
    default:
        return false;
    }
}

// Wire is the fixed-width type in the stream and C the type kept in memory. A failed read leaves
// the old value in place.
template <class Wire, class C>
bool Variant::ReadNumber(zepCSeqStream *stream)
{
    Wire v;
    if (!readPod(stream, v))
        return false;
    SetValue<C>(C(v), true);
    return true;
}

// Replaces the value once its payload has arrived in full, so a short stream leaves the old one,
// although the stream position has moved on.
bool Variant::Read(zepCSeqStream *stream)
{
    if (!stream)
        return false;
    std::int32_t code = 0;
    if (!readPod(stream, code))
        return false;
    switch (code) {
    case UDS_VT_EMPTY:
        Clear();
        return true;
    case UDS_VT_TEXT: {
        std::int32_t n = 0;
        // A negative length must be refused here, because the cast to unsigned below would turn it
        // into a huge one.
        if (!readPod(stream, n) || n < 0)
            return false;
        if (n == 0) {
            SetString(nullptr, true);
            return true;
        }
        std::vector<unsigned char> bytes;
        // The length comes from the stream, so the buffer grows with the bytes that arrive and is
        // not allocated in one step.
        if (!UdsReadExactly(stream, std::uint32_t(n), bytes))
            return false;
        // Up to the first zero unit; an odd last byte or a missing
        // terminator never reads beyond the bytes read.
        std::u16string text;
        // Stopping at i + 1 drops an odd last byte: 5 bytes give 2 units. The low byte comes
        // first, so 0x41 0x00 is "A".
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const char16_t c = char16_t(bytes[i] | (bytes[i + 1] << 8));
            if (c == 0)
                break;
            text += c;
        }
        SetString(text.c_str(), true);
        return true;
    }
    case UDS_VT_DOUBLE:
        return ReadNumber<double, double>(stream);
    case UDS_VT_FLOAT:
        return ReadNumber<float, float>(stream);
    case UDS_VT_UINT:
        return ReadNumber<std::uint32_t, unsigned int>(stream);
    case UDS_VT_USHORT:
        return ReadNumber<std::uint16_t, unsigned short>(stream);
    case UDS_VT_UCHAR:
        return ReadNumber<std::uint8_t, unsigned char>(stream);
    case UDS_VT_INT:
        return ReadNumber<std::int32_t, int>(stream);
    case UDS_VT_SHORT:
        return ReadNumber<std::int16_t, short>(stream);
    case UDS_VT_SCHAR:
        return ReadNumber<std::int8_t, signed char>(stream);
    case UDS_VT_BOOL: {
        std::uint8_t v;
        if (!readPod(stream, v))
            return false;
        // A byte other than 0 or 1 still gives a proper bool.
        SetValue<bool>(v != 0, true);
        return true;
    }
    case UDS_VT_FILETIME: {
        FILETIME t;
        if (!readPod(stream, t.dwLowDateTime) || !readPod(stream, t.dwHighDateTime))
            return false;
        SetFileTime(t, true);
        return true;
    }
    case UDS_VT_BLOB: {
        std::uint32_t n = 0;
        if (!readPod(stream, n))
            return false;
        std::vector<unsigned char> bytes;
        if (!UdsReadExactly(stream, n, bytes))
            return false;
        CEBLOB b;
        b.dwCount = n;
        b.lpb = bytes.data();
        // SetBlob copies the bytes before the vector goes out of scope; length 0 gives an empty
        // blob.
        SetBlob(b, true);
        return true;
    }
    case UDS_VT_GUID: {
        CEGUID id;
        if (!readAll(stream, &id, sizeof id))
            return false;
        SetGuid(id, true);
        return true;
    }
    default:
        return false;
    }
}

// Reads a variant as an int, false when the slot is missing, null or not convertible; *out is then
// left alone. A text "12" gives 12.
bool UdsIntValue(const zepCStdVariantT<zepCEdbVarData> *slot, int *out)
{
    if (!slot || slot->IsNull())
        return false;
    // ChangeType without a target converts in place, so it works on a copy to keep the stored
    // value and its type.
    zepCStdVariantT<zepCEdbVarData> copy(*slot);
    if (!copy.ChangeType(UDS_VT_INT))
        return false;
    *out = copy.GetValue<int>();
    return true;
}
