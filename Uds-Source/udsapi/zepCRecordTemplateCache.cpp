// The per-table template of default values.
#include "zepCRecordTemplateCache.h"

#include "zepCUDSRecord.h"

zepCRecordTemplateCache::~zepCRecordTemplateCache()
{
    Clear();
}

bool zepCRecordTemplateCache::Find(int tableId, Value **values, int *count) const
{
    const auto it = m_Entries.find(tableId);
    if (it == m_Entries.end())
        return false;
    if (values)
        *values = it->second.Values;
    if (count)
        *count = it->second.Count;
    return true;
}

bool zepCRecordTemplateCache::Add(zepCUDSRecord *record)
{
    if (!record || !record->GetTable())
        return false;
    if (m_Entries.count(record->GetTableId()))
        return true;
    const int count = record->GetValueCount();
    Value *copy = count ? new Value[count] : nullptr;
    for (int i = 0; i < count; ++i)
        copy[i] = *record->GetValue(i + 1);
    m_Entries[record->GetTableId()] = Entry{copy, count};
    return true;
}

void zepCRecordTemplateCache::Clear()
{
    for (auto &entry : m_Entries)
        delete[] entry.second.Values;
    m_Entries.clear();
}
