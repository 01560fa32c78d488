// A non-re-entrant lock that spins, yielding, until it can record the calling
// thread as its owner. Nothing in the store uses it; it is offered beside
// the critical section.
#pragma once

#include "zepCSyncObject.h"

#include <atomic>
#include <cstdint>

class zepCSpinLock : public zepCSyncObject
{
public:
    zepCSpinLock() : m_owner(0) {}
    zepCSpinLock(const zepCSpinLock &) = delete;
    zepCSpinLock &operator=(const zepCSpinLock &) = delete;

    // Always true; the timeout is not used.
    bool Lock(int timeout = -1) override;
    // Frees the lock only when the calling thread holds it; always true.
    bool Unlock() override;
    // The id of the holding thread, 0 when free.
    std::uint32_t GetOwner() const { return m_owner.load(); }

private:
    std::atomic<std::uint32_t> m_owner;
};
