// Event handler: owns its sink wrapper and cuts it loose when destroyed.
#include "zepBCUdsEventHandler.h"

#include "zepCUdsSinkWrapper.h"

zepBCUdsEventHandler::zepBCUdsEventHandler() : m_Sink(new zepCUdsSinkWrapper(this))
{
}

zepBCUdsEventHandler::~zepBCUdsEventHandler()
{
    m_Sink->ClearHandler();
}

void zepBCUdsEventHandler::GetSink(zepCUDSNotificationSink **sink) const
{
    *sink = m_Sink.Copy();
}
