/*
 * Reset closes only a real handle, skipping null and -1, then stores -1 so that a repeated Reset
 * closes nothing.
 */
#include "zepCUdaHandleHolder.h"

#include "udaapi.h"

BOOL zepCUdaHandleTraits::Close(UDAHANDLE handle)
{
    return UdaCloseHandle(handle);
}

void zepCUdaHandleHolder::Reset()
{
    if (udaIsHandle(m_handle))
        zepCUdaHandleTraits::Close(m_handle);
    m_handle = UDA_INVALID_HANDLE;
}

void zepCUdaHandleHolder::Attach(UDAHANDLE handle)
{
    Reset();
    m_handle = handle;
}
