/*
 * Takes the lock by swapping owner 0 for the caller's thread id, and frees it by the reverse swap,
 * which does nothing when another thread is the owner.
 */
#include "zepCSpinLock.h"

#include "zwThread.h"

#include <thread>

bool zepCSpinLock::Lock(int)
{
    const std::uint32_t self = zwCurrentThreadId();
    for (;;) {
        std::uint32_t expected = 0;
        if (m_owner.compare_exchange_strong(expected, self, std::memory_order_acquire))
            return true;
        std::this_thread::yield();
    }
}

bool zepCSpinLock::Unlock()
{
    std::uint32_t expected = zwCurrentThreadId();
    m_owner.compare_exchange_strong(expected, 0, std::memory_order_release);
    return true;
}
