// Field comparer of sorts.
#include "zepCUDSFieldComparer.h"

#include "UdsResult.h"
#include "zepCUDSRecord.h"

#include <cmath>

namespace {

// The variant comparison orders a NaN as "less" than everything, which is
// no order at all: a sort over it could answer both a < b and b < a.
bool isNaN(const zepCUDSRecord::Value &v)
{
    return v.GetType() == UDS_VT_DOUBLE && std::isnan(v.GetValue<double>());
}

} // namespace

zepCUDSFieldComparer::zepCUDSFieldComparer(std::uint16_t ordinal) : m_Ordinal(ordinal) {}

zepCUDSFieldComparer::zepCUDSFieldComparer(const char16_t *name) : m_Ordinal(0), m_Name(name) {}

zepCUDSFieldComparer::~zepCUDSFieldComparer() = default;

int zepCUDSFieldComparer::Compare(zepCUDSRecord *a, zepCUDSRecord *b)
{
    if (m_Ordinal == 0 && m_Name.GetLength() == 0)
        return UDS_TRACE_ERROR(UDS_E_COMPARE);
    if (!a || !b)
        return UDS_TRACE_ERROR(UDS_E_COMPARE);
    const zepCUDSRecord::Value *va = m_Ordinal ? a->GetValue(m_Ordinal) : a->GetValueByName(m_Name.c_str());
    const zepCUDSRecord::Value *vb = m_Ordinal ? b->GetValue(m_Ordinal) : b->GetValueByName(m_Name.c_str());
    if (!va || !vb)
        return UDS_TRACE_ERROR(UDS_E_COMPARE);
    if (va->IsNull() && vb->IsNull())
        return UDS_S_CMP_EQUAL;
    if (va->IsNull())
        return UDS_S_CMP_BEFORE;
    if (vb->IsNull())
        return UDS_S_CMP_AFTER;
    if (isNaN(*va) || isNaN(*vb))
        return UDS_TRACE_ERROR(UDS_E_COMPARE);
    const zepCUDSRecord::Value copy(*vb);
    switch (va->Compare(copy)) {
    case zepCUDSRecord::Value::CmpEqual:
        return UDS_S_CMP_EQUAL;
    case zepCUDSRecord::Value::CmpLess:
        return UDS_S_CMP_BEFORE;
    case zepCUDSRecord::Value::CmpGreater:
        return UDS_S_CMP_AFTER;
    default:
        return UDS_TRACE_ERROR(UDS_E_COMPARE);
    }
}
