/*
 * Builds a 16-byte id from the local clock, a process-wide count and rand(), each part stored low
 * byte first by shifting, whatever the machine's byte order.
 */
#include "UdsRecordId.h"

#include "zwWallClock.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

// Contexts on several threads make ids at once: no two may share a count.
std::atomic<std::uint32_t> g_recordIdCounter{0};

} // namespace

void UdsNewRecordId(unsigned char out[16])
{
    const std::time_t now = std::time(nullptr);
    const std::int64_t localSeconds = std::int64_t(now) + zwUtcOffset(std::int64_t(now));
    // Shifts seconds from 1970 to 1601 and scales them to 100 ns ticks: localSeconds 0 gives
    // 116444736000000000.
    const std::uint64_t ft = std::uint64_t(localSeconds + 11644473600LL) * 10000000ULL;
    const std::uint32_t counter = g_recordIdCounter.fetch_add(1, std::memory_order_relaxed) + 1;
    const std::uint32_t r = std::uint32_t(std::rand());
    for (int i = 0; i < 8; ++i)
        out[i] = std::uint8_t(ft >> (8 * i));
    for (int i = 0; i < 4; ++i) {
        out[8 + i] = std::uint8_t(counter >> (8 * i));
        out[12 + i] = std::uint8_t(r >> (8 * i));
    }
}
