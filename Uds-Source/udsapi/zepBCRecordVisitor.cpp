// Record visitor base.
#include "zepBCRecordVisitor.h"

// Treats a child met through a reference like any other record by default.
zepBCRecordVisitor::zepBCRecordVisitor() = default;

zepBCRecordVisitor::~zepBCRecordVisitor() = default;

bool zepBCRecordVisitor::VisitRelated(zepCUDSRecord *record, int, int)
{
    return VisitRecord(record);
}
