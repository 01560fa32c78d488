// The fetcher of the QuickSpell rowset: it hands out the record that owns
// the current QuickSpell row, which the QuickSpell filter found and kept
// while matching the row.
#pragma once

#include "zepBCRecFetch.h"
#include "zepCQSRecordFilter.h"
#include "zepCUDSObjectPtr.h"

class zepCQSRecFetch : public zepBCRecFetch
{
public:
    explicit zepCQSRecFetch(zepCQSRecordFilter *filter);
    ~zepCQSRecFetch() override;

    // The filter's kept record with a reference; -65537 when there is none.
    int Fetch(zepCUDSRecord **out) override;
    // The filter drops its record at its next match.
    void ReleaseCached() override;

private:
    zepCUDSObjectPtr<zepCQSRecordFilter> m_Filter;
};
