// Per-table change counters of one context: how often a table was written or
// deleted from, so rowsets and reference caches notice a changed table. The
// entity tables 1000 to 1255 are a plain array; any other id goes to a map.
#pragma once

#include <cstdint>
#include <map>

class zepCTableChangeCounters
{
public:
    zepCTableChangeCounters();

    // The counter after adding 1; a table never counted starts at 0.
    std::uint32_t Increment(int tableId);
    // 0 for an id never counted.
    std::uint32_t Get(int tableId) const;

    static constexpr int FirstArrayId = 1000;
    static constexpr int ArraySize = 256;

private:
    std::uint32_t m_Counters[ArraySize];
    std::map<int, std::uint32_t> m_Others;
};
