// The process-wide program log: its switch, level and file, made during
// static initialisation so that any code on any thread can log at once.
#include "WriteLog.h"

#include "ZWLogFile.h"
#include "zwTrust.h"

#include <cstdarg>
#include <cstdio>

namespace {
constexpr size_t kBufferSize = 64000;

void logRefusal(const char *line)
{
    WriteLog(1, "[trust]%s", line);
}

struct LogState
{
    int level = readLogLevel();
    bool on = logSwitchPresent();
    ZWLogFile log{logFilePath(), 3, level};
    // From now on what the trust rule refuses is logged too (a refusal of
    // msg.ini itself, above, goes to standard error only).
    LogState() { zwTrustLog = logRefusal; }
};

LogState &logState()
{
    static LogState state;
    return state;
}

// Made before main, so an oversized log of an earlier run is rotated even
// when nothing logs in this one.
const bool logMade = (logState(), true);

// After a cut, drops the bytes of a UTF-8 character that lost its tail.
void dropBrokenTail(char *text, size_t length)
{
    size_t lead = length;
    while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return;
    const unsigned char c = static_cast<unsigned char>(text[lead - 1]);
    size_t need = 1;
    if (c >= 0xF0)
        need = 4;
    else if (c >= 0xE0)
        need = 3;
    else if (c >= 0xC0)
        need = 2;
    if (length - (lead - 1) < need)
        text[lead - 1] = '\0';
}
} // namespace

bool WriteLogWrites(int level)
{
    (void)logMade;
    const LogState &state = logState();
    return state.on && level < state.level;
}

void WriteLog(int level, const char *format, ...)
{
    if (!WriteLogWrites(level))
        return;
    LogState &state = logState();

    char buffer[kBufferSize];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (written < 0)
        return;
    if (size_t(written) >= sizeof buffer)
        dropBrokenTail(buffer, sizeof buffer - 1);
    state.log.write(level, buffer);
}
