// An expression node that keeps the value it computed until ClearCache, so
// that one tree can be evaluated repeatedly while related records are bound
// one after another.
#pragma once

#include "zepBCOQLNode.h"

class zepBCOQLNodeCached : public zepBCOQLNode
{
public:
    bool GetCached(Value &out) const override;
    void ClearCache() override;

protected:
    bool m_cached = false;
    Value m_cachedValue;
};
