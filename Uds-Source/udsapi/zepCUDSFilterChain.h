// A record filter made of other filters: in mode 0 every filter must pass
// (the first one that does not decides), in mode 1 one passing filter is
// enough (otherwise the last answer decides, except that a stop after a skip
// keeps the skip). An empty chain passes every row.
#pragma once

#include "zepCUDSObjectPtr.h"
#include "zepCUDSRecordFilter.h"

#include <vector>

class zepCUDSFilterChain : public zepCUDSRecordFilter
{
public:
    enum { ModeAll = 0, ModeAny = 1 };

    explicit zepCUDSFilterChain(int mode);
    ~zepCUDSFilterChain() override;

    // A new chain with count 0: put it into a holder at once.
    static zepCUDSFilterChain *Create(int mode);

    int GetMode() const { return m_Mode; }
    // Appends the filter, holding it.
    void Add(zepCUDSRecordFilter *filter);
    int GetCount() const { return int(m_Filters.size()); }
    // Erases the first element holding that filter; nothing when absent.
    void Remove(zepCUDSRecordFilter *filter);

    int Match(zepCUDSRecord *record) override;
    // Every filter's Prepare in order; a negative answer stops and is
    // returned, otherwise the last answer (0 for an empty chain).
    int Prepare(zepCUDSContext *context, int tableId) override;

private:
    std::vector<zepCUDSObjectPtr<zepCUDSRecordFilter>> m_Filters;
    int m_Mode;
};
