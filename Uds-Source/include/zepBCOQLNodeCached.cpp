// The value cache of computed expression nodes.
#include "zepBCOQLNodeCached.h"

bool zepBCOQLNodeCached::GetCached(Value &out) const
{
    if (!m_cached)
        return false;
    out = m_cachedValue;
    return true;
}

void zepBCOQLNodeCached::ClearCache()
{
    m_cachedValue.Clear();
    m_cached = false;
}
