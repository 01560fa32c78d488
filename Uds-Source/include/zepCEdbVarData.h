// The bare property value of the Windows CE database interface (CEPROPVAL)
// with the object store's type-code bookkeeping. Its setters store exactly
// what they are given: text and blob pointers are shared, never copied or
// freed here (zepCStdVariantT owns its payloads).
//
// Two sets of type codes meet here: the EDB types of the property id word's
// low 16 bits (CEVT_*) and the store's variant type codes below.
#pragma once

#include "zepcetypes.h"

#include <cstring>
#include <type_traits>

// Variant type codes.
enum : int {
    UDS_VT_EMPTY = 0,
    UDS_VT_UNSUPPORTED = 1,
    UDS_VT_TEXT = 3,
    UDS_VT_DOUBLE = 4,
    UDS_VT_FLOAT = 5,   // stored as 9
    UDS_VT_UINT = 6,
    UDS_VT_USHORT = 7,
    UDS_VT_UCHAR = 8,   // stored as 9
    UDS_VT_INT = 9,
    UDS_VT_SHORT = 10,
    UDS_VT_SCHAR = 11,  // stored as 9
    UDS_VT_BOOL = 12,
    UDS_VT_FILETIME = 13,
    UDS_VT_BLOB = 14,
    UDS_VT_GUID = 15
};

// The variant type code of a C type.
template <class T>
constexpr int TypeCodeOf();
template <> constexpr int TypeCodeOf<signed char>() { return UDS_VT_SCHAR; }
template <> constexpr int TypeCodeOf<bool>() { return UDS_VT_BOOL; }
template <> constexpr int TypeCodeOf<double>() { return UDS_VT_DOUBLE; }
template <> constexpr int TypeCodeOf<float>() { return UDS_VT_FLOAT; }
template <> constexpr int TypeCodeOf<unsigned char>() { return UDS_VT_UCHAR; }
template <> constexpr int TypeCodeOf<int>() { return UDS_VT_INT; }
template <> constexpr int TypeCodeOf<unsigned int>() { return UDS_VT_UINT; }
template <> constexpr int TypeCodeOf<short>() { return UDS_VT_SHORT; }
template <> constexpr int TypeCodeOf<unsigned short>() { return UDS_VT_USHORT; }
template <> constexpr int TypeCodeOf<const char16_t *>() { return UDS_VT_UNSUPPORTED; }

namespace uds_detail {
// A floating value truncated toward zero into 64 bits without undefined
// behaviour: NaN gives 0, values beyond the 64-bit range saturate.
long long TruncToInt64(double v);
// A double narrowed to float without undefined behaviour (beyond the float
// range: an infinity of the same sign).
float NarrowToFloat(double v);

// The plain C conversion of a value to T: integers modulo 2^n of T's width,
// floating values truncated toward zero (through a wider integer for the
// narrow targets) and kept to their low bits.
template <class T, class S>
T CastValue(S s)
{
    if constexpr (std::is_floating_point<T>::value) {
        if constexpr (std::is_same<T, float>::value && std::is_floating_point<S>::value)
            return NarrowToFloat(double(s));
        else
            return T(s);
    } else if constexpr (std::is_same<T, bool>::value) {
        return s != S(0);
    } else if constexpr (std::is_floating_point<S>::value) {
        using U = typename std::make_unsigned<T>::type;
        return T(U(static_cast<unsigned long long>(TruncToInt64(double(s)))));
    } else {
        using U = typename std::make_unsigned<T>::type;
        return T(U(static_cast<unsigned long long>(static_cast<long long>(s))));
    }
}
} // namespace uds_detail

class zepCEdbVarData
{
public:
    explicit zepCEdbVarData(unsigned short propId = 0);

    void SetPropId(unsigned short id) { m_pv.propid = (CEPROPID(id) << 16) | (m_pv.propid & 0xFFFFu); }
    unsigned short GetPropId() const { return static_cast<unsigned short>(m_pv.propid >> 16); }
    void SetEdbType(unsigned short edbType) { m_pv.propid = (m_pv.propid & 0xFFFF0000u) | edbType; }
    unsigned short GetEdbType() const { return static_cast<unsigned short>(m_pv.propid & 0xFFFFu); }
    CEPROPID GetCePropId() const { return m_pv.propid; }
    CEPROPID GetPropID() const { return m_pv.propid; }
    WORD GetFlags() const { return m_pv.wFlags; }
    void SetFlags(WORD flags) { m_pv.wFlags = flags; }

    static unsigned short ToEdbType(int code);
    static int FromEdbType(unsigned edbType);

    // Flags 0 and the EDB type of code; code 0 keeps the EDB type (3 when
    // there was none) and sets flags 0x200.
    void SetType(int code);
    // 0 when flagged 0x100 or 0x200, else FromEdbType of the EDB type.
    int GetType() const;
    bool IsNull() const { return (m_pv.wFlags & (CEDB_PROPNOTFOUND | CEDB_PROPDELETE)) != 0; }
    // The property id word and the flags, not the value.
    void CopyHeader(const zepCEdbVarData &other);

    // Storing setters: SetType first, then the value as given (shared).
    void SetString(char16_t *p);
    void SetBlob(CEBLOB blob);
    void SetFileTime(FILETIME t);
    void SetBool(bool b);
    template <class T>
    void SetValue(T v);

    // Raw reads: the value field in the asked form, whatever the type.
    char16_t *GetString() const { return m_pv.val.lpwstr; }
    CEBLOB GetBlob() const { return m_pv.val.blob; }
    FILETIME GetFileTime() const { return m_pv.val.filetime; }
    // A copy of the 16 bytes the blob pointer addresses (zeros without bytes).
    CEGUID GetGuid() const;
    bool GetBool() const { return GetValue<int>() != 0; }
    // double: 8 bytes; int, unsigned int: 4; short, unsigned short: 2; the
    // types a value is never stored as give -1.0 (float) and 0xFF (chars).
    template <class T>
    T GetValue() const;

    static const BYTE *GetBlobData(const CEBLOB &b) { return b.lpb; }
    static DWORD GetBlobSize(const CEBLOB &b) { return b.dwCount; }
    static LPBYTE &BlobData(CEBLOB &b) { return b.lpb; }
    static DWORD &BlobSize(CEBLOB &b) { return b.dwCount; }

    // Writes the id word (propId put in when its property id is 0), length
    // 0, the flags and the value bytes. The payload is shared: this value
    // must outlive out's use.
    void ToPropVal(CEPROPVAL &out, unsigned short propId) const;

    // This value as the property value it is laid out as.
    CEPROPVAL *AsPropVal() { return &m_pv; }
    const CEPROPVAL *AsPropVal() const { return &m_pv; }

protected:
    void WriteValueBytes(const void *p, std::size_t n) { std::memcpy(&m_pv.val, p, n); }
    void ReadValueBytes(void *p, std::size_t n) const { std::memcpy(p, &m_pv.val, n); }

    CEPROPVAL m_pv;
};

// Inline: every value of every record is typed through these.
inline unsigned short zepCEdbVarData::ToEdbType(int code)
{
    switch (code) {
    case UDS_VT_TEXT:
        return CEVT_LPWSTR;
    case UDS_VT_DOUBLE:
        return CEVT_R8;
    case UDS_VT_UINT:
        return CEVT_UI4;
    case UDS_VT_USHORT:
        return CEVT_UI2;
    case UDS_VT_SHORT:
        return CEVT_I2;
    case UDS_VT_BOOL:
        return CEVT_BOOL;
    case UDS_VT_FILETIME:
        return CEVT_FILETIME;
    case UDS_VT_BLOB:
        return CEVT_STREAM;
    case UDS_VT_GUID:
        return CEVT_RECID;
    default:
        return CEVT_I4;
    }
}

inline int zepCEdbVarData::FromEdbType(unsigned edbType)
{
    switch (edbType) {
    case CEVT_I2:
        return UDS_VT_SHORT;
    case CEVT_I4:
        return UDS_VT_INT;
    case CEVT_R8:
        return UDS_VT_DOUBLE;
    case CEVT_BOOL:
        return UDS_VT_BOOL;
    case CEVT_UI2:
        return UDS_VT_USHORT;
    case CEVT_UI4:
        return UDS_VT_UINT;
    case CEVT_LPWSTR:
        return UDS_VT_TEXT;
    case CEVT_FILETIME:
        return UDS_VT_FILETIME;
    case CEVT_STREAM:
        return UDS_VT_BLOB;
    case CEVT_RECID:
        return UDS_VT_GUID;
    default:
        return UDS_VT_UNSUPPORTED;
    }
}

inline void zepCEdbVarData::SetType(int code)
{
    m_pv.wFlags = 0;
    if (code != UDS_VT_EMPTY) {
        SetEdbType(ToEdbType(code));
        return;
    }
    if (GetEdbType() == 0)
        SetEdbType(CEVT_I4);
    m_pv.wFlags = CEDB_PROPDELETE;
}

inline int zepCEdbVarData::GetType() const
{
    if (IsNull())
        return UDS_VT_EMPTY;
    return FromEdbType(GetEdbType());
}

inline WORD TypeFromPropID(const zepCEdbVarData &v)
{
    return TypeFromPropID(v.GetCePropId());
}

template <class T>
void zepCEdbVarData::SetValue(T v)
{
    SetType(TypeCodeOf<T>());
    switch (GetEdbType()) {
    case CEVT_I2:
    case CEVT_UI2: {
        const short s = uds_detail::CastValue<short>(v);
        WriteValueBytes(&s, sizeof s);
        break;
    }
    case CEVT_I4:
    case CEVT_UI4: {
        const int i = uds_detail::CastValue<int>(v);
        WriteValueBytes(&i, sizeof i);
        break;
    }
    case CEVT_BOOL: {
        const int b = v ? 1 : 0;
        WriteValueBytes(&b, sizeof b);
        break;
    }
    case CEVT_R8: {
        const double d = double(v);
        WriteValueBytes(&d, sizeof d);
        break;
    }
    default:
        break;
    }
}

template <class T>
T zepCEdbVarData::GetValue() const
{
    if constexpr (std::is_same<T, float>::value) {
        return -1.0f;
    } else if constexpr (std::is_same<T, unsigned char>::value || std::is_same<T, signed char>::value) {
        return T(0xFF);
    } else if constexpr (std::is_same<T, bool>::value) {
        return GetBool();
    } else {
        static_assert(sizeof(T) <= 8, "value field is 8 bytes");
        T t;
        ReadValueBytes(&t, sizeof t);
        return t;
    }
}
