// A stored property description as the storage interface fills it: a
// CEPROPSPEC with a name buffer of its own (128 UTF-16 characters).
#pragma once

#include "zepcetypes.h"

class zepCEdbPropSpec : public CEPROPSPEC
{
public:
    static constexpr DWORD NameCapacity = 128;

    zepCEdbPropSpec();
    ~zepCEdbPropSpec();
    zepCEdbPropSpec(const zepCEdbPropSpec &) = delete;
    zepCEdbPropSpec &operator=(const zepCEdbPropSpec &) = delete;
};
