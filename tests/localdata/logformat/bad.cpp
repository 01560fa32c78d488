/*
 * Formats one log line at level 1 from the integer count.
 */
#include "WriteLog.h"

void logBad(int count)
{
    WriteLog(1, "[Check][bad]user = %s", count);
}
