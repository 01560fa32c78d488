// Change counters: array for the common ids, map for the rest.
#include "zepCTableChangeCounters.h"

#include <cstring>

namespace {
bool inArray(int tableId)
{
    return tableId >= zepCTableChangeCounters::FirstArrayId &&
           tableId < zepCTableChangeCounters::FirstArrayId + zepCTableChangeCounters::ArraySize;
}
} // namespace

zepCTableChangeCounters::zepCTableChangeCounters()
{
    std::memset(m_Counters, 0, sizeof m_Counters);
}

std::uint32_t zepCTableChangeCounters::Increment(int tableId)
{
    if (inArray(tableId))
        return ++m_Counters[tableId - FirstArrayId];
    return ++m_Others[tableId];
}

std::uint32_t zepCTableChangeCounters::Get(int tableId) const
{
    if (inArray(tableId))
        return m_Counters[tableId - FirstArrayId];
    std::map<int, std::uint32_t>::const_iterator it = m_Others.find(tableId);
    return it == m_Others.end() ? 0 : it->second;
}
