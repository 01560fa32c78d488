// Process-local record ids.
#include "UdsNewRecordGuid.h"

#include <chrono>
#include <cstring>

// Pairs a counter that rises by one per id with a tick value frozen at the first call, so ids from
// one process differ in the counter.
void UdsNewRecordGuid(CEGUID *out)
{
    static DWORD counter = 1;
    static const DWORD ticks = DWORD(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
    // A null out uses up no counter value.
    if (!out)
        return;
    std::memset(out, 0, sizeof *out);
    unsigned char *bytes = reinterpret_cast<unsigned char *>(out);
    const DWORD id = ++counter;
    std::memcpy(bytes, &id, 4);
    const WORD high = WORD(ticks >> 16), low = WORD(ticks & 0xFFFFu);
    std::memcpy(bytes + 4, &high, 2);
    std::memcpy(bytes + 6, &low, 2);
}
