// A zepCUDSObjectPtr<T> member held through one more indirection, on the heap.
// The heap holder exists from construction to destruction.
#pragma once

#include "zepCUDSObjectPtr.h"

template <class T>
class zepCUDSObjectPtrRef
{
public:
    zepCUDSObjectPtrRef() : m_holder(new zepCUDSObjectPtr<T>) {}
    // Also stores the heap holder's address through out.
    explicit zepCUDSObjectPtrRef(zepCUDSObjectPtr<T> **out) : m_holder(new zepCUDSObjectPtr<T>)
    {
        if (out)
            *out = m_holder;
    }
    zepCUDSObjectPtrRef(const zepCUDSObjectPtrRef &) = delete;
    zepCUDSObjectPtrRef &operator=(const zepCUDSObjectPtrRef &) = delete;
    // Destroys the heap holder, which releases the held object.
    ~zepCUDSObjectPtrRef() { delete m_holder; }

    zepCUDSObjectPtr<T> *Get() { return m_holder; }
    const zepCUDSObjectPtr<T> *Get() const { return m_holder; }

private:
    zepCUDSObjectPtr<T> *m_holder;
};
