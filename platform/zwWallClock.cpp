/*
 * Wraps the C library's clock and time zone calls, with moments given as seconds since the epoch.
 */
#include "zwWallClock.h"

#include <time.h>

zwWallTime zwWallClockNow()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    zwWallTime wall;
    wall.seconds = std::int64_t(now.tv_sec);
    wall.nanoseconds = long(now.tv_nsec);
    return wall;
}

std::tm zwLocalTime(std::int64_t seconds)
{
    const time_t at = time_t(seconds);
    std::tm local {};
    localtime_r(&at, &local);
    return local;
}

long zwUtcOffset(std::int64_t seconds)
{
    // Seconds east of UTC at that moment, daylight saving included: two hours ahead gives 7200,
    // five behind -18000.
    return zwLocalTime(seconds).tm_gmtoff;
}

void zwReadTimeZone()
{
    tzset();
}
