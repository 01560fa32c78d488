// The hook through which the typed layer computes fields when a record is
// written. Not reference counted: the context keeps a plain pointer and the
// owner outlives it.
#pragma once

#include <cstdint>

class zepCUDSRecord;

class zepCUDSFieldCalc
{
public:
    virtual int CalcField(zepCUDSRecord *record, std::uint16_t ordinal) = 0;

protected:
    ~zepCUDSFieldCalc() = default;
};
