// The purpose of a saved trip: 0 "Business", 1 "Personal". The value is kept
// as stored; only Validate, ToString and FromString insist on the two known
// values and throw -65578 ("Error in value") otherwise.
#pragma once

#include "zepCStdVariantT.h"
#include "zepstring_t.h"

class zepSavedRouteType_t
{
public:
    zepSavedRouteType_t() : m_value(0) {}
    // Stored unchanged, unchecked.
    zepSavedRouteType_t(int value) : m_value(value) {}
    // FromString: throws -65578 for a text other than the two names.
    explicit zepSavedRouteType_t(const char16_t *text);

    // Accepts 0 or 1 only, else throws -65578.
    void Validate(int value);
    // Case-blind "Business" then "Personal"; else throws -65578.
    void FromString(const char16_t *text);
    // Throws -65578 for a value other than 0 and 1.
    zepstring_t ToString() const;
    zepCStdVariantT<zepCEdbVarData> ToVariant() const;
    operator int() const { return m_value; }

private:
    int m_value;
};
