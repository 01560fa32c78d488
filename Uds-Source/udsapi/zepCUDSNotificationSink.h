// A listener for record events of a context (before delete, before write,
// duplicate unique key). The context calls the sinks in the order they were
// advised; the first non-zero answer stops the dispatch and is what the
// record acts on.
#pragma once

#include "zepCUDSObject.h"

class zepCUDSEventArgs;

class zepCUDSNotificationSink : public zepCUDSObject
{
public:
    // 0 lets the operation go on; 100050 to 100053 and 100103 are the
    // answers records understand; a negative code fails the operation.
    virtual int OnNotify(zepCUDSEventArgs *args) = 0;
};
