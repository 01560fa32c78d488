// A counted holder of one record, the payload of a record's related-map
// entries: the new record is referenced before the old one is released.
#pragma once

#include "zepCUDSObjectPtr.h"

class zepCUDSRecord;

class zepCRecordRef
{
public:
    zepCRecordRef() = default;
    zepCRecordRef(zepCUDSRecord *record) : m_Record(record) {}

    zepCRecordRef &operator=(zepCUDSRecord *record)
    {
        m_Record = record;
        return *this;
    }
    zepCUDSRecord *Get() const { return m_Record; }
    operator zepCUDSRecord *() const { return m_Record; }
    zepCUDSRecord *operator->() const { return m_Record; }

private:
    zepCUDSObjectPtr<zepCUDSRecord> m_Record;
};

// The holder of this entry, which completes the record type it points at; it
// includes this header first, so it comes after the class.
#include "zepCRelatedEntry.h"
