// The value array of a record and the two ways it is freed.
#include "zepCRecordValues.h"

#include "udaapi.h"

#include <cstring>

zepCRecordValues::zepCRecordValues()
    : m_Values(nullptr), m_ModifiedMask(0), m_OwnedMask(0), m_Count(0), m_OwnsArray(false),
      m_Provider(HeapProvider), m_Volume()
{
}

zepCRecordValues::~zepCRecordValues()
{
    Free();
}

zepCRecordValues::Value *zepCRecordValues::GetAt(int ordinal) const
{
    if (!m_Values || ordinal < 1 || ordinal > m_Count)
        return nullptr;
    return &m_Values[ordinal - 1];
}

bool zepCRecordValues::Allocate(int count)
{
    if (count < 0 || count > MaxValues)
        return false;
    Free();
    if (count == 0)
        return true;
    m_Values = new Value[count];
    m_Count = count;
    m_OwnsArray = true;
    m_Provider = HeapProvider;
    return true;
}

bool zepCRecordValues::CopyFrom(const Value *values, int count)
{
    if (count < 0 || count > MaxValues || (count > 0 && !values))
        return false;
    Value *copy = count ? new Value[count] : nullptr;
    for (int i = 0; i < count; ++i)
        copy[i] = values[i];
    Adopt(copy, count);
    return true;
}

void zepCRecordValues::Adopt(Value *values, int count)
{
    Free();
    m_Values = values;
    m_Count = values ? count : 0;
    m_OwnsArray = true;
    m_Provider = HeapProvider;
}

bool zepCRecordValues::Attach(Value *values, int count, int provider)
{
    if (count < 0 || count > MaxValues || (count > 0 && !values))
        return false;
    Free();
    m_Values = values;
    m_Count = values ? count : 0;
    m_OwnsArray = false;
    m_Provider = provider;
    return true;
}

void zepCRecordValues::Free()
{
    if (m_Values) {
        if (m_OwnsArray) {
            delete[] m_Values;
        } else {
            // Only the slots assigned since the hand-over own their payload;
            // the rest point into the buffer itself.
            for (int i = 0; i < m_Count; ++i)
                if (m_OwnedMask & Bit(i + 1))
                    m_Values[i].Clear();
            if (m_Provider == HeapProvider)
                varFree(m_Values);
            else
                UdaFreeRecordBuffer(&m_Volume, m_Provider, reinterpret_cast<LPBYTE>(m_Values));
        }
    }
    m_Values = nullptr;
    m_Count = 0;
    m_ModifiedMask = 0;
    m_OwnedMask = 0;
    m_OwnsArray = false;
}

bool zepCRecordValues::Assign(int ordinal, const Value &value)
{
    Value *slot = GetAt(ordinal);
    if (!slot)
        return false;
    const CEPROPID header = slot->GetCePropId();
    const bool release = m_OwnsArray || (m_OwnedMask & Bit(ordinal));
    slot->Assign(value, release);
    // The slot keeps its field's type code and ordinal whatever was assigned.
    slot->SetPropId(static_cast<unsigned short>(header >> 16));
    slot->SetEdbType(static_cast<unsigned short>(header & 0xFFFFu));
    m_ModifiedMask |= Bit(ordinal);
    m_OwnedMask |= Bit(ordinal);
    return true;
}

bool zepCRecordValues::Take(int ordinal, Value &value)
{
    if (value.GetType() != UDS_VT_TEXT)
        return Assign(ordinal, value);
    Value *slot = GetAt(ordinal);
    if (!slot)
        return false;
    const CEPROPID header = slot->GetCePropId();
    const bool release = m_OwnsArray || (m_OwnedMask & Bit(ordinal));
    slot->AttachString(const_cast<char16_t *>(value.GetString()), release);
    value.Reset();
    slot->SetPropId(static_cast<unsigned short>(header >> 16));
    slot->SetEdbType(static_cast<unsigned short>(header & 0xFFFFu));
    m_ModifiedMask |= Bit(ordinal);
    m_OwnedMask |= Bit(ordinal);
    return true;
}

void zepCRecordValues::SetVolumeGuid(const CEGUID *guid)
{
    if (guid)
        m_Volume = *guid;
    else
        std::memset(&m_Volume, 0, sizeof m_Volume);
}
