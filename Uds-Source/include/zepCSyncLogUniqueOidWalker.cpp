/*
 * Merges local and remote OIDs into one set, leaving out zeros.
 */
#include "zepCSyncLogUniqueOidWalker.h"

int zepCSyncLogUniqueOidWalker::OnEntry(std::uint32_t, std::uint32_t localOid, std::uint32_t remoteOid)
{
    if (localOid != 0)
        insert(localOid);
    if (remoteOid != 0)
        insert(remoteOid);
    return 0;
}
