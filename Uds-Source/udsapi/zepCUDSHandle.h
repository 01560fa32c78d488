// A database handle (cursor) the EDB back end keeps in its cursor cache: the
// storage handle and whether it is free for reuse. The storage handle is
// closed when this object goes.
#pragma once

#include "zepCUDSObject.h"
#include "zepCUdaHandleHolder.h"

class zepCUDSHandle : public zepCUDSObject
{
public:
    // Takes over the caller's reference to the storage handle.
    explicit zepCUDSHandle(UDAHANDLE handle);
    ~zepCUDSHandle() override;

    void SetIdle(bool idle) { m_idle = idle; }
    bool IsIdle() const { return m_idle; }
    UDAHANDLE GetUdaHandle() const { return m_handle.Get(); }
    // Hands the storage handle, with this object's reference, to the caller,
    // who closes it (UdaCloseHandle); this object then holds none.
    UDAHANDLE Detach()
    {
        const UDAHANDLE handle = m_handle.Get();
        m_handle.Set(UDA_INVALID_HANDLE);
        return handle;
    }

private:
    bool m_idle = true;
    zepCUdaHandleHolder m_handle;
};
