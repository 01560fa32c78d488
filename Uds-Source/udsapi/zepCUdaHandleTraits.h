// How a held storage handle is closed (zepCUdaHandleHolder).
#pragma once

#include "zepCUdaHandle.h"

struct zepCUdaHandleTraits {
    static BOOL Close(UDAHANDLE handle);
};
