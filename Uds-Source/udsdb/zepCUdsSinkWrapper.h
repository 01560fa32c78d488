// The notification sink a typed event handler hands to contexts: passes each
// event on to the handler while it lives, else answers 0.
#pragma once

#include "zepCUDSNotificationSink.h"

class zepBCUdsEventHandler;

class zepCUdsSinkWrapper : public zepCUDSNotificationSink
{
public:
    // Not referenced: the handler clears it before it goes.
    explicit zepCUdsSinkWrapper(zepBCUdsEventHandler *handler) : m_Handler(handler) {}

    // 0 without a handler; else the handler's answer.
    int OnNotify(zepCUDSEventArgs *args) override;
    void ClearHandler() { m_Handler = nullptr; }

private:
    zepBCUdsEventHandler *m_Handler;
};
