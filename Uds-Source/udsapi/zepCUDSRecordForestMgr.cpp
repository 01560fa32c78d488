// Forest bookkeeping.
#include "zepCUDSRecordForestMgr.h"

zepCUDSRecordForestMgr::zepCUDSRecordForestMgr() : m_NextId(1) {}

zepCUDSRecordForestMgr::~zepCUDSRecordForestMgr() = default;

std::int32_t zepCUDSRecordForestMgr::NewForest(std::int32_t wrappers, std::int32_t records)
{
    const std::int32_t id = m_NextId++;
    m_Forests[id] = Forest{wrappers, records};
    return id;
}

bool zepCUDSRecordForestMgr::AdjustWrappers(std::int32_t id, std::int32_t delta, std::int32_t *count)
{
    std::map<std::int32_t, Forest>::iterator it = m_Forests.find(id);
    if (it == m_Forests.end())
        return false;
    if (it->second.Wrappers == 0 && delta < 0)
        return false;
    it->second.Wrappers += delta;
    if (count)
        *count = it->second.Wrappers;
    return true;
}

void zepCUDSRecordForestMgr::RemoveForest(std::int32_t id)
{
    m_Forests.erase(id);
}

bool zepCUDSRecordForestMgr::GetForest(std::int32_t id, Forest *out) const
{
    std::map<std::int32_t, Forest>::const_iterator it = m_Forests.find(id);
    if (it == m_Forests.end())
        return false;
    *out = it->second;
    return true;
}
