// Volume unmount guard: one UdaUnmountDBVol when the last holder goes.
#include "zepCEdbUnmount.h"

#include "udaapi.h"

zepCEdbUnmount::zepCEdbUnmount(const CEGUID &volumeId) : m_VolumeId(volumeId) {}

zepCEdbUnmount::~zepCEdbUnmount()
{
    if (m_VolumeId.Data1 || m_VolumeId.Data2 || m_VolumeId.Data3 || m_VolumeId.Data4)
        UdaUnmountDBVol(&m_VolumeId);
}
