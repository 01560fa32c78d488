// The processor time this process has used since the clock was made, all
// its threads together: the measure of how much work a call did. Wall-clock
// time also counts the waits for a core, which on a loaded machine make a
// call of a tenth of a second last many seconds.
#pragma once

#include <QtGlobal>

#include <ctime>

namespace zwtest {

class CpuClock
{
public:
    CpuClock() : m_start(now()) {}
    qint64 elapsedMs() const { return (now() - m_start) / 1000000; }

private:
    static qint64 now()
    {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }
    qint64 m_start;
};

} // namespace zwtest
