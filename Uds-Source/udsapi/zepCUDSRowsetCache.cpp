// Relation rowset cache.
#include "zepCUDSRowsetCache.h"

#include "zepCUDSRecord.h"

zepCUDSRowsetCache::zepCUDSRowsetCache() = default;

zepCUDSRowsetCache::~zepCUDSRowsetCache() = default;

void zepCUDSRowsetCache::Store(int referenceId, zepCUDSRowset *rowset, std::int16_t keyOrdinal,
                               int tableId, bool selfReference)
{
    if (!rowset)
        return;
    const int slot = keyOrdinal != 0 ? 1 : 0;
    Entry &entry = m_Entries[referenceId];
    // A nonzero table id marks the slot as taken, so the first rowset stored stays until Clear.
    if (entry.TableId[slot] != 0)
        return;
    // The storing caller is still using the rowset, so Lookup must not lend it before
    // ReleaseRowset clears the mark.
    rowset->SetCached(true);
    entry.TableId[slot] = tableId;
    entry.Rowset[slot] = rowset;
    entry.SelfReference = selfReference;
    if (slot == 1)
        entry.KeyOrdinal = keyOrdinal;
}

bool zepCUDSRowsetCache::Lookup(zepCUDSContext *context, int referenceId, zepCUDSRecord *record,
                                int mode, zepCUDSRowset **out, int *direction, bool *selfReference)
{
    if (!record)
        return false;
    const auto it = m_Entries.find(referenceId);
    if (it == m_Entries.end())
        return false;
    Entry &entry = it->second;
    int slot;
    // For a self reference the mode picks the slot; otherwise the record's table does. With slot 0
    // stored for table 5, a record of table 5 gets slot 0, and one of table 9 tries slot 1, which
    // must itself be stored for table 9.
    if (entry.SelfReference)
        slot = mode == 1 ? 0 : 1;
    else
        slot = entry.TableId[0] == record->GetTableId() ? 0 : 1;
    zepCUDSRowset *rowset = entry.Rowset[slot];
    if (entry.TableId[slot] != record->GetTableId() || !rowset || rowset->IsCached())
        return false;
    int key = 0;
    if (slot == 1)
        UdsIntValue(record->GetValue(entry.KeyOrdinal), &key);
    else
        key = int(record->GetOid());
    if (!rowset->SetSeekKey(key) || !rowset->SetContext(context))
        return false;
    // Marked only after both the seek key and the context were accepted, so a refused loan leaves
    // the rowset available.
    rowset->SetCached(true);
    if (out) {
        rowset->AddRef();
        *out = rowset;
    }
    if (direction)
        *direction = slot == 1 ? 2 : 1;
    if (selfReference)
        *selfReference = entry.SelfReference;
    return true;
}

bool zepCUDSRowsetCache::ReleaseRowset(zepCUDSRowset *rowset)
{
    if (!rowset || !rowset->IsCached())
        return false;
    rowset->SetCached(false);
    return rowset->SetContext(nullptr);
}

void zepCUDSRowsetCache::Clear()
{
    m_Entries.clear();
}
