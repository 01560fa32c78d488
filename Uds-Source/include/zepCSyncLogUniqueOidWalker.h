// Collects the distinct non-zero local and remote OIDs of the SyncLog rows
// it is shown, in ascending order (read through the set base).
#pragma once

#include "IWalkSyncLogCallback.h"

#include <set>

class zepCSyncLogUniqueOidWalker : public IWalkSyncLogCallback, public std::set<std::uint32_t>
{
public:
    // The row's own OID is not recorded.
    int OnEntry(std::uint32_t rowOid, std::uint32_t localOid, std::uint32_t remoteOid) override;
};
