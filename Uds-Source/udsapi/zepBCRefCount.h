// Base of the storage interface's objects (contexts, volumes, handles): a
// plain, not interlocked reference count, since the storage interface is used
// by one thread at a time. The count starts at 0; the first holder adds the
// first reference and the last Release deletes the object.
#pragma once

class zepBCRefCount
{
public:
    zepBCRefCount() = default;
    zepBCRefCount(const zepBCRefCount &) = delete;
    zepBCRefCount &operator=(const zepBCRefCount &) = delete;
    virtual ~zepBCRefCount();

    virtual void AddRef();
    virtual void Release();
    int RefCount() const { return m_refCount; }

private:
    int m_refCount = 0;
};
