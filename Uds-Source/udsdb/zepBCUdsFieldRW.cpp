// Field accessor base: reads and writes one field of the bound record.
#include "zepBCUdsFieldRW.h"

#include "zepCUDSRecord.h"
#include "zepudslib.h"

#include <cstdint>
#include <utility>

zepBCUdsFieldRW::zepBCUdsFieldRW() : m_Ordinal(0)
{
}

zepBCUdsFieldRW::zepBCUdsFieldRW(zepCUDSRecord *record, int ordinal) : m_Record(record), m_Ordinal(ordinal)
{
}

zepBCUdsFieldRW::zepBCUdsFieldRW(const zepBCUdsFieldRW &other) : m_Record(other.m_Record), m_Ordinal(other.m_Ordinal)
{
}

zepBCUdsFieldRW::~zepBCUdsFieldRW() = default;

zepBCUdsFieldRW &zepBCUdsFieldRW::operator=(const zepBCUdsFieldRW &other)
{
    m_Record = other.m_Record;
    m_Ordinal = other.m_Ordinal;
    return *this;
}

bool zepBCUdsFieldRW::ToVariant(Value &, bool &provided)
{
    provided = false;
    return true;
}

namespace {

// Ordinals are 16-bit: anything outside 1..65535 names no field.
bool validOrdinal(int ordinal)
{
    return ordinal > 0 && ordinal <= 0xFFFF;
}

} // namespace

bool zepBCUdsFieldRW::IsNull() const
{
    if (!m_Record || !validOrdinal(m_Ordinal))
        return true;
    const Value *value = m_Record->GetValue(m_Ordinal);
    return !value || value->IsNull();
}

int zepBCUdsFieldRW::TrySetNull()
{
    if (!m_Record)
        return UDS_TRACE_ERROR(UDS_E_NOT_OBJECT);
    // A value without the deleted flag would take the field's type back in
    // the record and be stored as 0 or an empty text: the flag makes the
    // write remove the property, so the field reads as null.
    const Value empty;
    if (!validOrdinal(m_Ordinal) || !m_Record->SetValue(m_Ordinal, empty))
        return UDSDB_TRACE(UDS_E_INTERNAL);
    return 0;
}

void zepBCUdsFieldRW::SetNull()
{
    UdsDbCheck(TrySetNull());
}

int zepBCUdsFieldRW::TryRead()
{
    if (!m_Record)
        return UDS_TRACE_ERROR(UDS_E_NOT_OBJECT);
    const Value *value = validOrdinal(m_Ordinal) ? m_Record->GetValue(m_Ordinal) : nullptr;
    if (!value)
        return UDS_TRACE_ERROR(UDS_E_NO_FIELD);
    if (value->IsNull())
        return UDS_TRACE_ERROR(UDS_E_NULL_VALUE);
    return FromVariant(*value) ? 0 : UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
}

bool zepBCUdsFieldRW::Store(Value &&built)
{
    if (!m_Record || !validOrdinal(m_Ordinal))
        return false;
    Value supplied;
    bool provided = false;
    if (!ToVariant(supplied, provided))
        return false;
    return m_Record->SetValue(m_Ordinal, std::move(provided ? supplied : built));
}
