// One named parameter of a typed OQL query. Binding a value replaces the
// parameter map's entry of that name with a new parameter holding the value;
// the accessor keeps the value it last bound.
#pragma once

#include "zepCOQLParameterMap.h"
#include "zepCStdVariantT.h"
#include "zepCUDSObjectPtr.h"
#include "zepstring_t.h"

class zepCUdsQueryParam
{
public:
    typedef zepCStdVariantT<zepCEdbVarData> Value;

    zepCUdsQueryParam(zepCOQLParameterMap *map, const char16_t *name);
    zepCUdsQueryParam(const zepCUdsQueryParam &other);

    // -65563 for a null value (nothing changes); -65537 without a map;
    // else 0 with the value bound.
    int TrySetValue(const Value &value);

    // Each binds and throws a negative code. Texts bind a copy, float binds
    // a double, short an int (sign-extended), unsigned short an unsigned
    // value (zero-extended).
    zepCUdsQueryParam &operator=(const zepCUdsQueryParam &other);
    zepCUdsQueryParam &operator=(const Value &value);
    zepCUdsQueryParam &operator=(const zepstring_t &text);
    zepCUdsQueryParam &operator=(double value);
    zepCUdsQueryParam &operator=(float value);
    zepCUdsQueryParam &operator=(int value);
    zepCUdsQueryParam &operator=(short value);
    zepCUdsQueryParam &operator=(unsigned int value);
    zepCUdsQueryParam &operator=(unsigned short value);

    // The value bound through this accessor (empty before); 0.
    int TryGetValue(Value *value) const;
    Value GetValue() const;
    bool HasValue() const { return TryGetValue(nullptr) == 0; }

    const zepstring_t &GetName() const { return m_Name; }

private:
    zepstring_t m_Name;
    Value m_Value;
    zepCUDSObjectPtr<zepCOQLParameterMap> m_Map;

    zepCUdsQueryParam &Bind(const Value &value);
};
