/*
 * Builds the shared queues on the first call, both empty.
 */
#include "zepCUdaSettingsQueues.h"

zepCUdaSettingsQueues &zepCUdaSettingsQueues::Instance()
{
    static zepCUdaSettingsQueues queues;
    return queues;
}
