// Stack visitor of the graph walks.
#include "zepCStackVisitor.h"

#include "zepCUDSRecord.h"
#include "zepCUDSRecordWriteStack.h"

zepCStackVisitor::zepCStackVisitor(zepCUDSRecord *owner, zepCUDSRecordWriteStack *stack, bool write)
    : m_Result(0), m_Owner(owner), m_Stack(stack), m_Write(write), m_ReferenceId(0)
{
}

zepCStackVisitor::~zepCStackVisitor() = default;

bool zepCStackVisitor::VisitRecord(zepCUDSRecord *child)
{
    if (m_Owner && m_ReferenceId != 0 && m_Write && !m_Owner->IsDeleted() && m_Owner->GetOid() != 0) {
        m_Result = m_Owner->SetReference(child, m_ReferenceId, false);
        if (m_Result != 0)
            return false;
    }
    m_Stack->Push(child);
    return true;
}

bool zepCStackVisitor::LeaveRecord(zepCUDSRecord *)
{
    return false;
}

bool zepCStackVisitor::VisitRelated(zepCUDSRecord *child, int, int referenceId)
{
    m_ReferenceId = referenceId;
    return VisitRecord(child);
}
