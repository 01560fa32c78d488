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

private:
    bool m_idle = true;
    zepCUdaHandleHolder m_handle;
};
