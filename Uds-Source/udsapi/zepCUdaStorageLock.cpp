/*
 * Builds one critical section on first use and returns that same object every time.
 */
#include "zepCUdaStorageLock.h"

zepCCritSec &zepCUdaStorageLock::Section()
{
    static zepCCritSec section(true);
    return section;
}
