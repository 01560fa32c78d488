// Unbind visitor.
#include "zepCUnbindVisitor.h"

#include "zepCUDSRecord.h"

zepCUnbindVisitor::zepCUnbindVisitor() = default;

zepCUnbindVisitor::~zepCUnbindVisitor() = default;

bool zepCUnbindVisitor::VisitRecord(zepCUDSRecord *)
{
    return false;
}

bool zepCUnbindVisitor::LeaveRecord(zepCUDSRecord *)
{
    return false;
}

bool zepCUnbindVisitor::VisitRelated(zepCUDSRecord *child, int, int referenceId)
{
    // A null child is skipped but still answered with true, just like an unlinked one. The null
    // argument stands in the place of the new parent.
    if (child)
        child->UpdateParentLink(true, nullptr, referenceId, true);
    return true;
}
