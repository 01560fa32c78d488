// The operation of a binary OQL operator: left op right into result.
#pragma once

#include "zepCStdVariantT.h"

class zepBCBinaryPredEval
{
public:
    // false when the operation cannot be applied to the operands.
    virtual bool Apply(const zepCStdVariantT<zepCEdbVarData> &left, const zepCStdVariantT<zepCEdbVarData> &right,
                       zepCStdVariantT<zepCEdbVarData> &result) const = 0;

protected:
    ~zepBCBinaryPredEval() = default;
};
