// Timing counters in performance-counter ticks (nanoseconds here).
#include "UdsPerfCounter.h"

namespace {
std::int64_t counters[4];
// Ticks per second of the counters' clock.
constexpr std::int64_t Frequency = 1000000000;
} // namespace

std::int64_t *UdsPerfCounter(int i)
{
    return i >= 0 && i < 4 ? &counters[i] : nullptr;
}

std::int64_t UdsPerfElapsedMs(int i)
{
    const std::int64_t *c = UdsPerfCounter(i);
    return c ? *c / (Frequency / 1000) : 0;
}

void UdsPerfReset(int i)
{
    if (std::int64_t *c = UdsPerfCounter(i))
        *c = 0;
}

void UdsPerfResetAll()
{
    for (std::int64_t &c : counters)
        c = 0;
}

void UdsPerfStart(int) {}

void UdsPerfStop(int) {}
