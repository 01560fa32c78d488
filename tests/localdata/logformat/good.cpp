/*
 * Logs a name and a count at level 1, arguments in format order.
 */
#include "WriteLog.h"

void logGood(const char *user, int count)
{
    WriteLog(1, "[Check][good]user = %s, count = %d", user, count);
}
