// What a storage-engine rowset uses to turn its current row into a record.
#pragma once

#include "zepCUDSObject.h"

class zepCUDSRecord;

class zepBCRecFetch : public zepCUDSObject
{
public:
    zepBCRecFetch();
    ~zepBCRecFetch() override;

    // The record of the rowset's current row, with a reference for the
    // caller; the fetcher may hand the same record out again until
    // ReleaseCached.
    virtual int Fetch(zepCUDSRecord **out) = 0;
    // Forgets the record kept for the current row; called before every move.
    virtual void ReleaseCached() = 0;
    // Receives the rowset's fetch mode. The base does nothing.
    virtual void SetMode(int mode);
    // The storage engine's fetcher unbinds the record it holds. The base
    // does nothing.
    virtual void Unbind(int reserved);
};
