// Decides for each row whether it belongs to a result, and may propose an
// index seek for the rows it wants. Queries, filter chains, key filters and
// the geographic filters derive from it.
//
// Match answers 0 (the row passes), 100020 (skip it), 100021 (skip it and
// stop the scan: no later row can pass) or a negative error.
#pragma once

#include "zepCStdVariantT.h"
#include "zepCUDSObject.h"

class zepCDbIndexLayout;
class zepCDbVariantList;
class zepCUDSContext;
class zepCUDSRecord;

class zepCUDSRecordFilter : public zepCUDSObject
{
public:
    zepCUDSRecordFilter();
    ~zepCUDSRecordFilter() override;

    // The base passes every row.
    virtual int Match(zepCUDSRecord *record);
    // Called once before a scan of the table; the base answers 0.
    virtual int Prepare(zepCUDSContext *context, int tableId);
    // A proposed index seek: index, seek kind and key values, each handed out
    // with a reference. The base proposes none (false).
    virtual bool GetSeek(zepCUDSContext *context, zepCDbIndexLayout **index, int *kind,
                         zepCDbVariantList **keys);
    // Sets up a further seek (in/out kind, key count, first key value). No
    // filter of the store has one: -65559, and a wrapping filter forwards.
    virtual int NextSeek(int *kind, int *keyCount, zepCStdVariantT<zepCEdbVarData> *firstKey);
};
