// Counting keep-awake hook.
#include "zwKeepAwake.h"

#include <atomic>

namespace {
std::atomic<std::uint64_t> g_count{0};
std::atomic<std::int64_t> g_dx{0};
std::atomic<std::int64_t> g_dy{0};
} // namespace

void zwKeepAwakeNudge(int dx, int dy)
{
    // Relaxed order is enough as each total stands alone; a reader on another thread may see a
    // nudge's moves before its count, so the totals are no consistent snapshot.
    g_dx.fetch_add(dx, std::memory_order_relaxed);
    g_dy.fetch_add(dy, std::memory_order_relaxed);
    g_count.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t zwKeepAwakeCount()
{
    return g_count.load(std::memory_order_relaxed);
}

std::int64_t zwKeepAwakeDx()
{
    return g_dx.load(std::memory_order_relaxed);
}

std::int64_t zwKeepAwakeDy()
{
    return g_dy.load(std::memory_order_relaxed);
}
