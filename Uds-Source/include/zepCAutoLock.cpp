/*
 * Holds a lock for a scope; m_locked records success, so the destructor releases only what this
 * guard took.
 */
#include "zepCAutoLock.h"

zepCAutoLock::zepCAutoLock(zepCSyncObject *lock, bool lockNow) : m_lock(lock), m_locked(false)
{
    if (lockNow)
        Lock(-1);
}

zepCAutoLock::~zepCAutoLock()
{
    Unlock();
}

bool zepCAutoLock::Lock(int timeout)
{
    if (m_locked || !m_lock)
        return false;
    if (!m_lock->Lock(timeout))
        return false;
    m_locked = true;
    return true;
}

bool zepCAutoLock::Unlock()
{
    if (m_locked) {
        // On refusal m_locked stays true, so a later call tries again.
        if (!m_lock->Unlock())
            return false;
        m_locked = false;
    }
    return true;
}
