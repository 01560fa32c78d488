// Typed field accessors: the conversions between each value type and the
// record's variants, and the instances the entity classes use.
#include "zepCUdsFieldRW.h"

#include "UdsResult.h"
#include "zepCUDSException.h"
#include "zepSavedRouteType_t.h"
#include "zepstring_t.h"
#include "zepudslib.h"

#include <utility>

namespace {

template <class T>
T initialValue()
{
    return T();
}

} // namespace

template <class T>
zepCUdsFieldRW<T>::zepCUdsFieldRW(zepCUDSRecord *record, int ordinal)
    : zepBCUdsFieldRW(record, ordinal), m_Value(initialValue<T>())
{
}

template <class T>
zepCUdsFieldRW<T>::zepCUdsFieldRW(const zepCUdsFieldRW &other) : zepBCUdsFieldRW(other), m_Value(other.m_Value)
{
}

template <class T>
zepCUdsFieldRW<T> &zepCUdsFieldRW<T>::operator=(const zepCUdsFieldRW &other)
{
    zepBCUdsFieldRW::operator=(other);
    return *this;
}

template <class T>
zepCUdsFieldRW<T>::operator T()
{
    UdsDbCheck(TryRead());
    // The value read is handed out, not kept: a text moves its buffer.
    return std::move(m_Value);
}

template <class T>
bool zepCUdsFieldRW<T>::TryWrite(const T &value)
{
    return Store(MakeVariant(value));
}

template <class T>
zepCUdsFieldRW<T> &zepCUdsFieldRW<T>::operator=(const T &value)
{
    if (!TryWrite(value))
        UdsThrow(UDS_TRACE_ERROR(UDS_E_NO_FIELD));
    return *this;
}

// Text fields hold text: anything else in the slot is refused rather than
// read through the wrong member of the value.
template <>
bool zepCUdsFieldRW<zepstring_t>::FromVariant(const Value &value)
{
    if (value.GetType() != UDS_VT_TEXT)
        return false;
    m_Value = value.GetString();
    return true;
}

template <>
zepBCUdsFieldRW::Value zepCUdsFieldRW<zepstring_t>::MakeVariant(const zepstring_t &value)
{
    return Value(value.c_str());
}

template <>
bool zepCUdsFieldRW<int>::FromVariant(const Value &value)
{
    m_Value = int(value.AsPropVal()->val.lVal);
    return true;
}

template <>
zepBCUdsFieldRW::Value zepCUdsFieldRW<int>::MakeVariant(const int &value)
{
    return Value(value);
}

template <>
bool zepCUdsFieldRW<double>::FromVariant(const Value &value)
{
    m_Value = value.GetValue<double>();
    return true;
}

template <>
zepBCUdsFieldRW::Value zepCUdsFieldRW<double>::MakeVariant(const double &value)
{
    return Value(value);
}

template <>
bool zepCUdsFieldRW<bool>::FromVariant(const Value &value)
{
    m_Value = value.GetBool();
    return true;
}

template <>
zepBCUdsFieldRW::Value zepCUdsFieldRW<bool>::MakeVariant(const bool &value)
{
    Value v;
    v = value;
    return v;
}

template <>
bool zepCUdsFieldRW<FILETIME>::FromVariant(const Value &value)
{
    m_Value = value.GetFileTime();
    return true;
}

template <>
zepBCUdsFieldRW::Value zepCUdsFieldRW<FILETIME>::MakeVariant(const FILETIME &value)
{
    return Value(value);
}

template <>
bool zepCUdsFieldRW<CEGUID>::FromVariant(const Value &value)
{
    if (value.GetType() != UDS_VT_GUID)
        return false;
    m_Value = value.GetGuid();
    return true;
}

template <>
zepBCUdsFieldRW::Value zepCUdsFieldRW<CEGUID>::MakeVariant(const CEGUID &value)
{
    Value v;
    v.SetGuid(value);
    return v;
}

// The stored int is taken as it is; only the type's own checks reject it.
template <>
bool zepCUdsFieldRW<zepSavedRouteType_t>::FromVariant(const Value &value)
{
    m_Value = zepSavedRouteType_t(int(value.AsPropVal()->val.lVal));
    return true;
}

template <>
zepBCUdsFieldRW::Value zepCUdsFieldRW<zepSavedRouteType_t>::MakeVariant(const zepSavedRouteType_t &value)
{
    return value.ToVariant();
}

template class zepCUdsFieldRW<zepstring_t>;
template class zepCUdsFieldRW<int>;
template class zepCUdsFieldRW<double>;
template class zepCUdsFieldRW<bool>;
template class zepCUdsFieldRW<FILETIME>;
template class zepCUdsFieldRW<CEGUID>;
template class zepCUdsFieldRW<zepSavedRouteType_t>;
