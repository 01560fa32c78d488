// Four 64-bit timing counters of the storage engine (indexes 0 to 3). The
// start and stop hooks measure nothing, so the counters stay 0; nothing
// reads them but diagnostics.
#pragma once

#include <cstdint>

// Address of counter i; null outside 0 to 3.
std::int64_t *UdsPerfCounter(int i);
// Counter i in milliseconds of the performance-counter frequency.
std::int64_t UdsPerfElapsedMs(int i);
void UdsPerfReset(int i);
void UdsPerfResetAll();
void UdsPerfStart(int i);
void UdsPerfStop(int i);
