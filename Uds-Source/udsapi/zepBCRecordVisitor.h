// Base of the visitors a record graph walk hands each record to: the write
// walk's stack visitor and the unbind visitor.
#pragma once

#include "zepCUDSObject.h"

class zepCUDSRecord;

class zepBCRecordVisitor : public zepCUDSObject
{
public:
    zepBCRecordVisitor();
    ~zepBCRecordVisitor() override;

    // false ends the visit.
    virtual bool VisitRecord(zepCUDSRecord *record) = 0;
    virtual bool LeaveRecord(zepCUDSRecord *record) = 0;
    // A child met through a reference; callers pass 0 as value. The base
    // visits the record.
    virtual bool VisitRelated(zepCUDSRecord *record, int value, int referenceId);
};
