// Owner of one storage handle value; -1 means none. Reset closes the held
// handle through UdaCloseHandle.
#pragma once

#include "zepCUdaHandleTraits.h"

class zepCUdaHandleHolder
{
public:
    zepCUdaHandleHolder() = default;
    explicit zepCUdaHandleHolder(UDAHANDLE handle) : m_handle(handle) {}
    ~zepCUdaHandleHolder() { Reset(); }
    zepCUdaHandleHolder(const zepCUdaHandleHolder &) = delete;
    zepCUdaHandleHolder &operator=(const zepCUdaHandleHolder &) = delete;

    void Reset();
    // Closes the held handle, then holds this one.
    void Attach(UDAHANDLE handle);
    // Holds this one without closing the previous.
    void Set(UDAHANDLE handle) { m_handle = handle; }
    UDAHANDLE Get() const { return m_handle; }

private:
    UDAHANDLE m_handle = UDA_INVALID_HANDLE;
};
