// Base of the binary OQL operators: a code and an Apply.
#pragma once

#include "zepBCBinaryPredEval.h"
#include "zepBCPred.h"

template <int N>
class zepBCBinaryPred : public zepBCPred<N>, public zepBCBinaryPredEval
{
protected:
    ~zepBCBinaryPred() = default;
};
