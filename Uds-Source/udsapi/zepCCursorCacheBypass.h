// While one of these lives, the storage engine keeps no cursors of the
// context in its cursor cache (one-off seeks such as system-variable lookups).
#pragma once

#include "zepCUDSObjectPtr.h"

class zepCUDSContext;

class zepCCursorCacheBypass
{
public:
    explicit zepCCursorCacheBypass(zepCUDSContext *context);
    ~zepCCursorCacheBypass();
    zepCCursorCacheBypass(const zepCCursorCacheBypass &) = delete;
    zepCCursorCacheBypass &operator=(const zepCCursorCacheBypass &) = delete;

private:
    zepCUDSObjectPtr<zepCUDSContext> m_Context;
};
