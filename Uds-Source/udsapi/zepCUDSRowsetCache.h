// The context's cache of relation rowsets: per reference id one rowset that
// reads children by the owning row's OID (slot 0) and one that reads the
// parent by a foreign-key value (slot 1). A cached rowset is lent out again,
// re-seeked to the new key, only while nobody holds it (its Cached mark is
// clear). No size limit: a filled slot is kept until Clear.
#pragma once

#include "zepCUDSObject.h"
#include "zepCUDSObjectPtr.h"
#include "zepCUDSRowset.h"

#include <cstdint>
#include <map>

class zepCUDSContext;
class zepCUDSRecord;

class zepCUDSRowsetCache : public zepCUDSObject
{
public:
    zepCUDSRowsetCache();
    ~zepCUDSRowsetCache() override;

    // Stores the rowset (marked held by its caller) in slot 1 when keyOrdinal
    // is not 0, else slot 0, unless that slot is taken; a null rowset is not
    // stored.
    void Store(int referenceId, zepCUDSRowset *rowset, std::int16_t keyOrdinal, int tableId,
               bool selfReference);
    // Lends the cached rowset of the reference out for the record (re-seeked
    // to the record's key, bound to the context): true with the rowset (a
    // reference for the caller), the direction (1 children, 2 parent) and the
    // self-reference flag; false when there is none to lend.
    bool Lookup(zepCUDSContext *context, int referenceId, zepCUDSRecord *record, int mode,
                zepCUDSRowset **out, int *direction, bool *selfReference);
    // Gives a lent rowset back: its mark is cleared and its context dropped
    // (that answer returned); false when it was not lent out.
    bool ReleaseRowset(zepCUDSRowset *rowset);
    void Clear();
    int GetCount() const { return int(m_Entries.size()); }

private:
    struct Entry
    {
        std::int32_t TableId[2] = {0, 0};
        zepCUDSObjectPtr<zepCUDSRowset> Rowset[2];
        std::int16_t KeyOrdinal = 0;
        bool SelfReference = false;
    };
    std::map<int, Entry> m_Entries;
};
