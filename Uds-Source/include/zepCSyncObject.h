// The lock interface that zepCAutoLock guards: the critical section and the
// spin lock implement it. Locks are destroyed through their own class.
#pragma once

class zepCSyncObject
{
public:
    // Takes the lock; timeout in milliseconds, -1 for no limit.
    virtual bool Lock(int timeout) = 0;
    virtual bool Unlock() = 0;

protected:
    zepCSyncObject() = default;
    ~zepCSyncObject() = default;
};
