// A comparison of a field of the record under test with a constant, taken
// from the top "&&" chain of an OQL statement: what an index seek could
// serve. The op code is 1, 2, 4, 8 or 16 (field op constant) or 32 for a
// LIKE prefix (the value then holds the prefix without its "%").
#pragma once

#include "zepCStdVariantT.h"
#include "zepCUDSObjectPtr.h"
#include "zepstring_t.h"

class zepCOQLIdxCandidate : public zepCUDSObject
{
public:
    zepCOQLIdxCandidate(const zepstring_t &fieldName, const zepCStdVariantT<zepCEdbVarData> &value, int opCode)
        : m_fieldName(fieldName), m_value(value), m_opCode(opCode)
    {
    }

    const zepstring_t &GetFieldName() const { return m_fieldName; }
    const zepCStdVariantT<zepCEdbVarData> &GetValue() const { return m_value; }
    int GetOpCode() const { return m_opCode; }

private:
    zepstring_t m_fieldName;
    zepCStdVariantT<zepCEdbVarData> m_value;
    int m_opCode;
};
