/*
 * Supplies the floating-point conversions behind the typed setters, and the setters and readers
 * for text, blob, time, bool and GUID values. Each setter calls SetType first, which resets the
 * flags and picks the EDB type, and then fills the value field.
 */
#include "zepCEdbVarData.h"

#include <cmath>
#include <limits>

namespace uds_detail {
long long TruncToInt64(double v)
{
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(v))
        return 0;
    // 2^63 is exactly representable; anything at or beyond it saturates.
    if (v >= 9223372036854775808.0)
        return std::numeric_limits<long long>::max();
    if (v < -9223372036854775808.0)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(v);
}

float NarrowToFloat(double v)
{
    // NaN and infinities skip this branch and convert directly; 1e39 becomes +infinity.
    if (std::isfinite(v) && std::fabs(v) > double(std::numeric_limits<float>::max()))
        return v < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}
} // namespace uds_detail

zepCEdbVarData::zepCEdbVarData(unsigned short propId)
{
    std::memset(&m_pv, 0, sizeof m_pv);
    m_pv.propid = CEPROPID(propId) << 16;
}

void zepCEdbVarData::CopyHeader(const zepCEdbVarData &other)
{
    m_pv.propid = other.m_pv.propid;
    m_pv.wFlags = other.m_pv.wFlags;
}

void zepCEdbVarData::SetString(char16_t *p)
{
    SetType(UDS_VT_TEXT);
    m_pv.val.lpwstr = p;
}

void zepCEdbVarData::SetBlob(CEBLOB blob)
{
    SetType(UDS_VT_BLOB);
    m_pv.val.blob = blob;
}

void zepCEdbVarData::SetFileTime(FILETIME t)
{
    SetType(UDS_VT_FILETIME);
    m_pv.val.filetime = t;
}

void zepCEdbVarData::SetBool(bool b)
{
    SetType(UDS_VT_BOOL);
    // Written as a four-byte int because GetBool reads an int back.
    const int v = b ? 1 : 0;
    WriteValueBytes(&v, sizeof v);
}

CEGUID zepCEdbVarData::GetGuid() const
{
    CEGUID id;
    std::memset(&id, 0, sizeof id);
    const CEBLOB &b = m_pv.val.blob;
    // A blob shorter than the GUID leaves the remaining bytes zero.
    if (b.lpb)
        std::memcpy(&id, b.lpb, b.dwCount < sizeof id ? b.dwCount : sizeof id);
    return id;
}

void zepCEdbVarData::ToPropVal(CEPROPVAL &out, unsigned short propId) const
{
    out.propid = m_pv.propid;
    // Only a missing id is filled in: 0x00000003 with propId 5 becomes 0x00050003.
    if ((out.propid >> 16) == 0)
        out.propid |= CEPROPID(propId) << 16;
    out.wLenData = 0;
    out.wFlags = m_pv.wFlags;
    out.val = m_pv.val;
}
