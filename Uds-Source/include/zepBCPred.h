// Carries an operator's code as a compile-time constant.
#pragma once

template <int N>
class zepBCPred
{
public:
    static int GetOpCode() { return N; }
};
