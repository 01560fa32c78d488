// Sink wrapper: the bridge from the access layer's sinks to typed handlers.
#include "zepCUdsSinkWrapper.h"

#include "zepBCUdsEventHandler.h"
#include "zepCUdsEventArgs.h"

int zepCUdsSinkWrapper::OnNotify(zepCUDSEventArgs *args)
{
    if (!m_Handler)
        return 0;
    const zepCUdsEventArgs typed(args);
    return m_Handler->OnEvent(typed);
}
