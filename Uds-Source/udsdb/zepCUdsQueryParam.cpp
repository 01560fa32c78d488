// OQL parameter accessor: binds typed values into the query's parameter map.
#include "zepCUdsQueryParam.h"

#include "zepudslib.h"

// Carries typed values into a query's named parameter. The assignment operators convert their
// argument to a variant and meet in Bind(), which calls TrySetValue() and throws its negative
// codes. The map is shared with the query, while the name and the last bound value belong to this
// accessor.
zepCUdsQueryParam::zepCUdsQueryParam(zepCOQLParameterMap *map, const char16_t *name) : m_Name(name), m_Map(map)
{
}

zepCUdsQueryParam::zepCUdsQueryParam(const zepCUdsQueryParam &other)
    : m_Name(other.m_Name), m_Value(other.m_Value), m_Map(other.m_Map)
{
}

int zepCUdsQueryParam::TrySetValue(const Value &value)
{
    // Both checks come before any change, so a refused value leaves the earlier binding in place.
    if (value.IsNull())
        return UDS_TRACE_ERROR(UDS_E_NULL_VALUE);
    if (!m_Map)
        return UDSDB_TRACE(UDS_E_INTERNAL);
    // A fresh parameter is made for each binding; adding to the existing one would extend its
    // values instead of replacing them.
    zepCUDSObjectPtr<zepCOQLParameter> parameter(zepCOQLParameter::Create());
    parameter->Add(value);
    m_Value = value;
    m_Map->Set(m_Name, parameter);
    return UDS_OK;
}

zepCUdsQueryParam &zepCUdsQueryParam::Bind(const Value &value)
{
    UdsDbCheck(TrySetValue(value));
    return *this;
}

// Takes over only the value: this accessor keeps its own name and map, so assigning one parameter
// to another copies what is bound and does not redirect it.
zepCUdsQueryParam &zepCUdsQueryParam::operator=(const zepCUdsQueryParam &other)
{
    // Copy first: other may be this accessor.
    const Value value(other.m_Value);
    return Bind(value);
}

zepCUdsQueryParam &zepCUdsQueryParam::operator=(const Value &value)
{
    // The copy keeps the source apart from m_Value, which the bind overwrites.
    const Value copy(value);
    return Bind(copy);
}

zepCUdsQueryParam &zepCUdsQueryParam::operator=(const zepstring_t &text)
{
    return Bind(Value(text.c_str()));
}

zepCUdsQueryParam &zepCUdsQueryParam::operator=(double value)
{
    return Bind(Value(value));
}

zepCUdsQueryParam &zepCUdsQueryParam::operator=(float value)
{
    // Widening keeps the float's exact value: 0.1f is bound as about 0.10000000149, not as 0.1.
    return Bind(Value(double(value)));
}

zepCUdsQueryParam &zepCUdsQueryParam::operator=(int value)
{
    return Bind(Value(value));
}

zepCUdsQueryParam &zepCUdsQueryParam::operator=(short value)
{
    // Sign-extended, so -2 stays -2.
    return Bind(Value(int(value)));
}

zepCUdsQueryParam &zepCUdsQueryParam::operator=(unsigned int value)
{
    return Bind(Value(value));
}

zepCUdsQueryParam &zepCUdsQueryParam::operator=(unsigned short value)
{
    // Zero-extended, so 65534 stays 65534 and does not become -2.
    return Bind(Value(static_cast<unsigned int>(value)));
}

int zepCUdsQueryParam::TryGetValue(Value *value) const
{
    // Reads the accessor's own copy, not the map, so a value bound through another accessor of the
    // same name is not seen. A null pointer is allowed, which HasValue() relies on.
    if (value)
        *value = m_Value;
    return UDS_OK;
}

zepCUdsQueryParam::Value zepCUdsQueryParam::GetValue() const
{
    Value value;
    UdsDbCheck(TryGetValue(&value));
    return value;
}
