// Called once per SyncLog row with the row's OID and its LocalOID and
// RemoteOID values (0 for a null or absent value). The caller ignores the
// answer.
#pragma once

#include <cstdint>

class IWalkSyncLogCallback
{
public:
    virtual int OnEntry(std::uint32_t rowOid, std::uint32_t localOid, std::uint32_t remoteOid) = 0;

protected:
    ~IWalkSyncLogCallback() = default;
};
