/*
 * Answers questions about a storage handle by forwarding them to its volume. Without a volume the
 * pointers come back null and both tests false; the raw provider value is stored without being
 * interpreted.
 */
#include "zepCUdaHandle.h"

zepCUdaHandle::zepCUdaHandle(zepCUdaVolume *volume, EDBHANDLE raw) : m_volume(volume), m_raw(raw)
{
}

zepCUdaHandle::~zepCUdaHandle() = default;

const EdbFunctionTable *zepCUdaHandle::GetFunctions() const
{
    return m_volume ? m_volume->GetFunctions() : nullptr;
}

CEGUID *zepCUdaHandle::GetVolumeGuid() const
{
    return m_volume ? m_volume->GetVolumeGuid() : nullptr;
}

bool zepCUdaHandle::BypassProviders() const
{
    return m_volume && m_volume->BypassProviders();
}

bool zepCUdaHandle::IsVolumeActive() const
{
    if (!m_volume)
        return false;
    return !m_volume->BypassProviders() || m_volume->IsActive();
}
