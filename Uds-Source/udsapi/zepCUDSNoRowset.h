// A rowset that is always empty: what a lookup hands out when it has no
// rows to offer.
#pragma once

#include "zepCUDSRowset.h"

class zepCUDSNoRowset : public zepCUDSRowset
{
public:
    zepCUDSNoRowset();
    ~zepCUDSNoRowset() override;

    // 100002.
    int MoveFirst() override;
    int MoveNext() override;
    // There is never a current row: out null, -65537.
    int GetRecord(zepCUDSRecord **out) override;
};
