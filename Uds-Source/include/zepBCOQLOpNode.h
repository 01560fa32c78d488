// An operator node of an OQL expression: binary or unary.
#pragma once

#include "zepBCOQLNodeCached.h"

class zepBCOQLOpNode : public zepBCOQLNodeCached
{
public:
    // The operator's code (binary 1 to 4096, unary 1 to 3).
    virtual int GetOpCode() const = 0;
};
