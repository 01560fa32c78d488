// A record event as a typed handler sees it: the record concerned and the
// event kind (1 before delete, 2 before write, 3 duplicate unique key).
#pragma once

#include "zepCUDSEventArgs.h"
#include "zepCUDSObjectPtr.h"

class zepCUDSRecord;

class zepCUdsEventArgs
{
public:
    explicit zepCUdsEventArgs(zepCUDSEventArgs *args) : m_Args(args) {}

    // The record with one reference for the receiver; null without
    // arguments or record.
    void GetRecord(zepCUDSRecord **record) const;
    // The record's table id and OID; 0 without arguments or record.
    int GetTableId() const;
    int GetOid() const;
    // 0 without arguments.
    int GetKind() const { return m_Args ? m_Args->Event : 0; }

private:
    zepCUDSObjectPtr<zepCUDSEventArgs> m_Args;
};
