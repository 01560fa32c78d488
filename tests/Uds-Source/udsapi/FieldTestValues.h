// Reading record values in the record tests: a value's text, a field's
// integer and a stored row's field, shared by the test stores.
#pragma once

#include "MemVolume.h"
#include "zepCStdVariantT.h"
#include "zepCUDSRecord.h"

#include <QString>

#include <cstdint>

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

// The value the in-memory volume holds in a row's field, or a null value
// for a missing row or ordinal.
inline zepCUDSRecord::Value storedValue(memstore::MemVolume *volume, int tableId, std::uint32_t oid, int ordinal)
{
    memstore::RowMap &rows = volume->Rows(tableId);
    const auto it = rows.find(oid);
    if (it == rows.end() || ordinal < 1 || std::size_t(ordinal) > it->second.size())
        return zepCUDSRecord::Value();
    return it->second[std::size_t(ordinal - 1)];
}

} // namespace fieldtest
