// The wall clock and the local time of the zone TZ names (clock_gettime,
// localtime_r and tzset), for the layers above platform/, which include no
// system header. Plain C++, no Qt.
#pragma once

#include <cstdint>
#include <ctime>

// A moment of the wall clock: whole seconds since the epoch and the
// nanoseconds past them.
struct zwWallTime
{
    std::int64_t seconds = 0;
    long nanoseconds = 0;
};

// The wall clock now (CLOCK_REALTIME); it moves back when the clock is set
// back.
zwWallTime zwWallClockNow();

// The calendar time of `seconds` since the epoch in the local zone.
// Thread-safe.
std::tm zwLocalTime(std::int64_t seconds);
// The local zone's offset from UTC at that moment, in seconds (east of
// Greenwich positive). Thread-safe.
long zwUtcOffset(std::int64_t seconds);

// Reads the TZ variable again, so that local times follow a zone set after
// the start.
void zwReadTimeZone();
