// Saved-route type: the value table and its checked conversions.
#include "zepSavedRouteType_t.h"

#include "UdsResult.h"
#include "zepCUDSException.h"

namespace {

// Checks, parses and names route types by searching one small table from its start. A search that
// matches no row falls out of its loop into the throw.
struct RouteTypeName {
    int value;
    const char16_t *text;
};

const RouteTypeName kRouteTypes[] = {{0, u"Business"}, {1, u"Personal"}};

} // namespace

// A null or unknown text throws out of the constructor, so no object comes into being.
zepSavedRouteType_t::zepSavedRouteType_t(const char16_t *text) : m_value(0)
{
    FromString(text);
}

void zepSavedRouteType_t::Validate(int value)
{
    for (const RouteTypeName &known : kRouteTypes) {
        if (known.value == value) {
            // Assigned on a match only: with 1 stored, Validate(7) throws and the 1 stays.
            m_value = value;
            return;
        }
    }
    UdsThrow(UDS_E_VALUE);
}

void zepSavedRouteType_t::FromString(const char16_t *text)
{
    const zepstring_t given(text);
    for (const RouteTypeName &known : kRouteTypes) {
        // A null text matches no row and so reaches the throw.
        if (text && given.EqualsNoCase(known.text)) {
            m_value = known.value;
            return;
        }
    }
    UdsThrow(UDS_E_VALUE);
}

zepstring_t zepSavedRouteType_t::ToString() const
{
    // The int constructor is unchecked, so a stored 5 is first noticed here.
    for (const RouteTypeName &known : kRouteTypes) {
        if (known.value == m_value)
            return zepstring_t(known.text);
    }
    UdsThrow(UDS_E_VALUE);
}

zepCStdVariantT<zepCEdbVarData> zepSavedRouteType_t::ToVariant() const
{
    return zepCStdVariantT<zepCEdbVarData>(m_value);
}
