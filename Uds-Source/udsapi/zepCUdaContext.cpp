/*
 * Default answers of a context: providers are used, it is active, and shutdown succeeds.
 */
#include "zepCUdaContext.h"

bool zepCUdaContext::BypassProviders() const
{
    return false;
}

bool zepCUdaContext::IsActive() const
{
    return true;
}

bool zepCUdaContext::Shutdown()
{
    return true;
}
