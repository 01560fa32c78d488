// The lock of the storage access interface. Every entry of udaapi.h holds it
// for its whole call, so that what lies behind the interface is used by one
// call at a time whichever thread makes it: the volume table, the provider
// list and settings queues, and the own provider's process-wide state (its
// volumes with their SQLite connections, which every mount of one path
// shares, counters and the file-system layer's slots). Contexts on several
// threads may therefore open one device database at once.
//
// Re-entrant: an entry may call another, and a rowset holds it across the
// storage calls of one row step (zepCEdbRowset::Step, zepCEdbRecFetch), so
// that a walk takes it twice per row rather than once per call. Nothing holds
// it between calls of its caller, and nothing done under it waits for
// another thread, so no session, clone or thread waits for more than one call
// of another. The guard is inline: the outermost hold of a thread takes the
// mutex, the nested ones only count.
#pragma once

#include <mutex>

class zepCUdaStorageLock
{
public:
    zepCUdaStorageLock()
    {
        if (s_depth++ == 0)
            s_mutex.lock();
    }
    ~zepCUdaStorageLock()
    {
        if (--s_depth == 0)
            s_mutex.unlock();
    }
    zepCUdaStorageLock(const zepCUdaStorageLock &) = delete;
    zepCUdaStorageLock &operator=(const zepCUdaStorageLock &) = delete;

private:
    static inline std::mutex s_mutex;
    static inline thread_local int s_depth = 0; // holds of this thread
};
