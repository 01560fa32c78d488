// A rowset of exactly one record (or none).
#pragma once

#include "zepCUDSObjectPtr.h"
#include "zepCUDSRecord.h"
#include "zepCUDSRowset.h"

class zepCUDSSingleRecordRowset : public zepCUDSRowset
{
public:
    // The record is held; null makes an empty rowset.
    explicit zepCUDSSingleRecordRowset(zepCUDSRecord *record);
    ~zepCUDSSingleRecordRowset() override;

    // 0 with a record (any number of times), else 100002.
    int MoveFirst() override;
    // 100002.
    int MoveNext() override;
    // The record with a reference; 0.
    int GetRecord(zepCUDSRecord **out) override;

private:
    zepCUDSObjectPtr<zepCUDSRecord> m_Record;
};
