// Typed filter chain over the access layer's chain.
#include "zepCFilterChain.h"

// Calls are forwarded to one access-layer chain, and a typed filter is only asked for its record
// filter, which is what the chain gets; the wrapper passed in is not stored.
zepCFilterChain::zepCFilterChain(int mode) : m_Chain(zepCUDSFilterChain::Create(mode))
{
}

zepCFilterChain::zepCFilterChain(const zepBCFilter &first, const zepBCFilter &second, int mode)
    : zepCFilterChain(mode)
{
    Add(first);
    Add(second);
}

void zepCFilterChain::Add(const zepBCFilter &filter)
{
    zepCUDSObjectPtr<zepCUDSRecordFilter> taken;
    filter.GetFilter(&taken);
    // A filter that hands out no record filter leaves the chain unchanged.
    if (taken)
        m_Chain->Add(taken);
}

void zepCFilterChain::Remove(const zepBCFilter &filter)
{
    zepCUDSObjectPtr<zepCUDSRecordFilter> taken;
    filter.GetFilter(&taken);
    if (taken)
        m_Chain->Remove(taken);
}

void zepCFilterChain::GetFilter(zepCUDSRecordFilter **filter) const
{
    *filter = m_Chain.Copy();
}
