// The read-only collections: the QuickSpell search, handing out Root rows.
#pragma once

#include "zepCUdsCollectionRW.h"

template <class T>
class zepCUdsCollectionRO : public zepCUdsCollectionRW<T>
{
public:
    zepCUdsCollectionRO(zepCUDSContext *context, const zepstring_t &text, const zepCUdsObjectTypes *types)
    {
        this->InitQuickSpell(context, text, types);
    }
};
