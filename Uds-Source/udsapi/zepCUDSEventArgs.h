// One record event as the sinks see it. The record is not referenced: it
// outlives the notification.
#pragma once

#include "zepCUDSObject.h"

class zepCUDSRecord;

class zepCUDSEventArgs : public zepCUDSObject
{
public:
    // Event codes.
    enum : int { BeforeDelete = 1, BeforeWrite = 2, DuplicateKey = 3 };

    zepCUDSEventArgs() : Record(nullptr), Event(0) {}
    zepCUDSEventArgs(zepCUDSRecord *record, int event) : Record(record), Event(event) {}

    zepCUDSRecord *Record;
    int Event;
};
