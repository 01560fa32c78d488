// The lock of the storage access interface. Every entry of udaapi.h holds it
// for its whole call, so that what lies behind the interface is used by one
// call at a time whichever thread makes it: the volume table, the provider
// list and settings queues, and the own provider's process-wide state (its
// volumes with their SQLite connections, which every mount of one path
// shares, counters and the file-system layer's slots). Contexts on several
// threads may therefore open one device database at once.
//
// Re-entrant: an entry may call another. Nothing holds it between calls, so
// no session, clone or thread waits for more than one call of another.
#pragma once

#include "zepCAutoLock.h"
#include "zepCCritSec.h"

class zepCUdaStorageLock
{
public:
    zepCUdaStorageLock() : m_guard(&Section(), true) {}
    zepCUdaStorageLock(const zepCUdaStorageLock &) = delete;
    zepCUdaStorageLock &operator=(const zepCUdaStorageLock &) = delete;

    // The one critical section of the interface.
    static zepCCritSec &Section();

private:
    zepCAutoLock m_guard;
};
