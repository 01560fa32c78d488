// Default values of a new record, per table: computed once by binding a
// record to the table's layout and copied into every later new record of
// that table. The context owns one.
#pragma once

#include "zepCStdVariantT.h"

#include <map>

class zepCUDSRecord;

class zepCRecordTemplateCache
{
public:
    typedef zepCStdVariantT<zepCEdbVarData> Value;

    zepCRecordTemplateCache() = default;
    ~zepCRecordTemplateCache();
    zepCRecordTemplateCache(const zepCRecordTemplateCache &) = delete;
    zepCRecordTemplateCache &operator=(const zepCRecordTemplateCache &) = delete;

    // The cached array of the table (owned by the cache) and its count;
    // false when the table has none.
    bool Find(int tableId, Value **values, int *count) const;
    // Stores a copy of the record's values under its table id; an entry that
    // is already there is kept. false for a null or unbound record.
    bool Add(zepCUDSRecord *record);
    // Destroys every array.
    void Clear();
    int GetCount() const { return int(m_Entries.size()); }

private:
    struct Entry
    {
        Value *Values;
        int Count;
    };
    std::map<int, Entry> m_Entries;
};
