// The typed receiver of a context's record events. The handler owns a sink
// wrapper that it gives to contexts (Advise); when the handler goes, the
// wrapper forgets it, so a context that still holds the wrapper gets 0 and
// never calls into a destroyed handler.
#pragma once

#include "zepCUDSObjectPtr.h"

class zepCUDSNotificationSink;
class zepCUdsEventArgs;
class zepCUdsSinkWrapper;

class zepBCUdsEventHandler
{
public:
    zepBCUdsEventHandler();
    virtual ~zepBCUdsEventHandler();
    zepBCUdsEventHandler(const zepBCUdsEventHandler &) = delete;
    zepBCUdsEventHandler &operator=(const zepBCUdsEventHandler &) = delete;

    // The answer the record acts on (0 go on, 100050 to 100053, negative
    // fails the operation).
    virtual int OnEvent(const zepCUdsEventArgs &args) = 0;

    // The wrapper with one reference for the receiver.
    void GetSink(zepCUDSNotificationSink **sink) const;

private:
    zepCUDSObjectPtr<zepCUdsSinkWrapper> m_Sink;
};
