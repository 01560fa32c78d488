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
    // Keeps value as the cached value and copies it out; returns 0.
    int StoreResult(const Value &value, Value &out)
    {
        m_cachedValue = value;
        m_cached = true;
        out = m_cachedValue;
        return 0;
    }

    bool m_cached = false;
    Value m_cachedValue;
};
