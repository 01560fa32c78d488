// The visitor of a graph walk: each child of the record being processed
// goes on the write stack; in a write walk a stored owner first fills the
// child's foreign key for the reference the child was reached through.
#pragma once

#include "zepBCRecordVisitor.h"

#include <cstdint>

class zepCUDSRecordWriteStack;

class zepCStackVisitor : public zepBCRecordVisitor
{
public:
    // Neither is referenced: both outlive the visit.
    zepCStackVisitor(zepCUDSRecord *owner, zepCUDSRecordWriteStack *stack, bool write);
    ~zepCStackVisitor() override;

    // Fills the foreign key (write walk, stored owner not deleted, a
    // reference id set), then pushes the child. false when the fill failed;
    // GetResult then tells why.
    bool VisitRecord(zepCUDSRecord *child) override;
    // false.
    bool LeaveRecord(zepCUDSRecord *record) override;
    // Takes the reference id, then VisitRecord.
    bool VisitRelated(zepCUDSRecord *child, int value, int referenceId) override;

    int GetResult() const { return m_Result; }

private:
    std::int32_t m_Result;
    zepCUDSRecord *m_Owner;
    zepCUDSRecordWriteStack *m_Stack;
    bool m_Write;
    std::int32_t m_ReferenceId;
};
