// Compares two records by one field, given by ordinal or by name (looked up
// in each record's own table). A null sorts first; values that cannot be
// compared (different kinds, NaN) fail the comparison with -65584, which
// makes a sort predicate stop asking.
#pragma once

#include "zepCUDSComparer.h"
#include "zepstring_t.h"

#include <cstdint>

class zepCUDSFieldComparer : public zepCUDSComparer
{
public:
    explicit zepCUDSFieldComparer(std::uint16_t ordinal);
    explicit zepCUDSFieldComparer(const char16_t *name);
    ~zepCUDSFieldComparer() override;

    // 100100 equal, 100101 a before b, 100102 a after b; -65584 when the field
    // is not set, missing in either record or the values are not comparable.
    int Compare(zepCUDSRecord *a, zepCUDSRecord *b) override;

private:
    std::uint16_t m_Ordinal;
    zepstring_t m_Name;
};
