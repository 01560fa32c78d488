// Reading record values in the record tests: a value's text and a field's
// integer, shared by the test stores.
#pragma once

#include "zepCStdVariantT.h"
#include "zepCUDSRecord.h"

#include <QString>

namespace fieldtest {

// The text of a value; an empty string for null or a value without text.
inline QString text(const zepCUDSRecord::Value &v)
{
    return v.IsNull() || !v.GetString() ? QString() : QString::fromUtf16(v.GetString());
}

// The integer in a record's field: 0 for a missing or null field, -1 for a
// value that is not a number.
inline int intOf(zepCUDSRecord *record, int ordinal)
{
    const zepCUDSRecord::Value *v = record->GetValue(ordinal);
    if (!v || v->IsNull())
        return 0;
    int number = 0;
    return UdsIntValue(v, &number) ? number : -1;
}

} // namespace fieldtest
