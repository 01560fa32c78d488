// A scoped guard over any zepCSyncObject: locks on construction (when asked)
// and unlocks when it goes out of scope, also through an exception.
#pragma once

#include "zepCSyncObject.h"

class zepCAutoLock
{
public:
    zepCAutoLock(zepCSyncObject *lock, bool lockNow);
    ~zepCAutoLock();
    zepCAutoLock(const zepCAutoLock &) = delete;
    zepCAutoLock &operator=(const zepCAutoLock &) = delete;

    // false when this guard already holds the lock or the lock refuses.
    bool Lock(int timeout);
    // true when the guard ends unlocked; a refused unlock keeps it locked.
    bool Unlock();
    bool IsLocked() const { return m_locked; }

private:
    zepCSyncObject *m_lock;
    bool m_locked;
};
