// The typed context callers construct: the operations of zepBCUdsContext,
// plus the typed collections of the entity tables and Purge.
#pragma once

#include "zepBCUdsContext.h"

class zepCUdsContext : public zepBCUdsContext
{
public:
    explicit zepCUdsContext(zepCUDSContext *context = nullptr) : zepBCUdsContext(context) {}
};
