// Base of the storage interface's objects (contexts, volumes, handles): an
// interlocked reference count, since handles of contexts on different
// threads share their volume and its provider context. The count starts at
// 0; the first holder adds the first reference and the last Release deletes
// the object. A count alone does not make a lookup safe: whoever finds an
// object by id (the volume table) adds its reference under the storage
// interface's lock (zepCUdaStorageLock.h).
#pragma once

#include <atomic>

class zepBCRefCount
{
public:
    zepBCRefCount() = default;
    zepBCRefCount(const zepBCRefCount &) = delete;
    zepBCRefCount &operator=(const zepBCRefCount &) = delete;
    virtual ~zepBCRefCount();

    virtual void AddRef();
    virtual void Release();
    int RefCount() const { return m_refCount.load(std::memory_order_acquire); }

private:
    std::atomic<int> m_refCount{0};
};
