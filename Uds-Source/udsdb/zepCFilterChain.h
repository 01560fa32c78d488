// A typed chain of filters: mode 0 every filter must match (the first
// non-match decides), mode 1 the first match wins. Copies share the chain.
#pragma once

#include "zepBCFilter.h"
#include "zepCUDSFilterChain.h"
#include "zepCUDSObjectPtr.h"

class zepCFilterChain : public zepBCFilter
{
public:
    explicit zepCFilterChain(int mode);
    // The chain of first and second.
    zepCFilterChain(const zepBCFilter &first, const zepBCFilter &second, int mode);

    // Appends filter's record filter.
    void Add(const zepBCFilter &filter);
    // Removes the first entry holding filter's record filter; nothing when
    // there is none.
    void Remove(const zepBCFilter &filter);

    void GetFilter(zepCUDSRecordFilter **filter) const override;

private:
    zepCUDSObjectPtr<zepCUDSFilterChain> m_Chain;
};
