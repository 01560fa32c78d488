// One cached cursor: the handle, held with one reference, and the serial the
// cache gave it when it went in (the smallest serial is the oldest entry).
#pragma once

#include "zepCUDSHandle.h"
#include "zepCUDSObjectPtr.h"

#include <cstdint>

class zepCEdbCursorCacheEntry
{
public:
    zepCEdbCursorCacheEntry() = default;
    zepCEdbCursorCacheEntry(zepCUDSHandle *handle, std::uint32_t serial) : Handle(handle), Serial(serial) {}

    zepCUDSObjectPtr<zepCUDSHandle> Handle;
    std::uint32_t Serial = 0;
};
