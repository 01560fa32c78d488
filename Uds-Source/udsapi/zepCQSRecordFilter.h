// The filter of the quick-spell rowset: passes the quick-spell rows whose
// object type is allowed and whose linked record (reference 777) exists,
// and keeps that record for the fetcher, which delivers it instead of the
// quick-spell row.
#pragma once

#include "zepCUDSObjectPtr.h"
#include "zepCUDSObjectTypes.h"
#include "zepCUDSRecordFilter.h"

class zepCQSRecordFilter : public zepCUDSRecordFilter
{
public:
    // The allowed object types are held; null allows every type.
    explicit zepCQSRecordFilter(zepCUDSObjectTypes *allowedTypes);
    ~zepCQSRecordFilter() override;

    // Field 4 of the row read as an integer must be an allowed type (else
    // 100020; -65537 without the slot); then the linked record decides: 0
    // found, 100002 none, or its error.
    int Match(zepCUDSRecord *record) override;
    // The record found for the last row matched, with a reference (null when
    // none).
    void GetLinkedRecord(zepCUDSRecord **out) const;

    // The row field that holds the object type.
    static constexpr int TypeField = 4;

private:
    zepCUDSObjectPtr<zepCUDSObjectTypes> m_AllowedTypes;
    zepCUDSObjectPtr<zepCUDSRecord> m_LinkedRecord;
};
