// One value per thread, as Windows keeps it.
#include "zwLastError.h"

namespace {
thread_local int lastError = 0;
}

int zwGetLastError()
{
    return lastError;
}

void zwSetLastError(int error)
{
    lastError = error;
}
