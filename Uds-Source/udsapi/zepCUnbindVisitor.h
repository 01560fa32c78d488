// Unlinks each child it is handed from its parent for the reference it was
// reached through (the child is marked modified).
#pragma once

#include "zepBCRecordVisitor.h"

class zepCUnbindVisitor : public zepBCRecordVisitor
{
public:
    zepCUnbindVisitor();
    ~zepCUnbindVisitor() override;

    // false.
    bool VisitRecord(zepCUDSRecord *record) override;
    bool LeaveRecord(zepCUDSRecord *record) override;
    // Unlinks the child; true.
    bool VisitRelated(zepCUDSRecord *child, int value, int referenceId) override;
};
