// A typed filter that can narrow a collection: it also hands out the query
// whose restriction selects the rows.
#pragma once

#include "zepBCFilter.h"

class zepCUDSQuery;

class zepBCUdsQuery : public zepBCFilter
{
public:
    // The held query with one reference for the receiver.
    virtual void GetQuery(zepCUDSQuery **query) const = 0;
};
