// A summary of one table of a schema: name, id and number of fields.
#pragma once

#include "zepCUDSObject.h"
#include "zepstring_t.h"

#include <cstdint>

class zepCDbTableInfo : public zepCUDSObject
{
public:
    zepCDbTableInfo(const char16_t *name, std::int32_t id, std::int32_t fieldCount);
    ~zepCDbTableInfo() override;

    const zepstring_t &GetName() const { return m_Name; }
    std::int32_t GetId() const { return m_Id; }
    std::int32_t GetFieldCount() const { return m_FieldCount; }

private:
    zepstring_t m_Name;
    std::int32_t m_Id;
    std::int32_t m_FieldCount;
};
