// Table summary.
#include "zepCDbTableInfo.h"

// Fixes the three values at construction; no setter changes them afterwards.
zepCDbTableInfo::zepCDbTableInfo(const char16_t *name, std::int32_t id, std::int32_t fieldCount)
    : m_Name(name), m_Id(id), m_FieldCount(fieldCount)
{
}

zepCDbTableInfo::~zepCDbTableInfo() = default;
