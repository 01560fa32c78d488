// The record forests of one context: connected groups of unsaved linked
// records, each with the number of typed wrappers on its records and the
// number of its records. When the last wrapper of a forest goes, the forest
// is unbound as a whole, which breaks the cycles between parents and
// children. Forest ids are never reused. Plain counts: one thread at a time.
#pragma once

#include "zepCUDSObject.h"

#include <cstdint>
#include <map>

class zepCUDSRecord;

class zepCUDSRecordForestMgr : public zepCUDSObject
{
public:
    struct Forest
    {
        std::int32_t Wrappers;
        std::int32_t Records;
    };

    zepCUDSRecordForestMgr();
    ~zepCUDSRecordForestMgr() override;

    // A new forest with these counts; its id (1, 2, ...).
    std::int32_t NewForest(std::int32_t wrappers, std::int32_t records);
    // false for an unknown id, or a count of 0 asked to fall; otherwise the
    // count changes by delta and count (when given) receives it.
    bool AdjustWrappers(std::int32_t id, std::int32_t delta, std::int32_t *count);
    bool AddForestRef(std::int32_t id) { return AdjustWrappers(id, 1, nullptr); }
    bool ReleaseForestRef(std::int32_t id, std::int32_t *count) { return AdjustWrappers(id, -1, count); }
    void RemoveForest(std::int32_t id);
    // Puts parent a and child b into one forest before they are linked:
    // two records without forest make a new one; a record without forest
    // joins the other's; of two forests the one with fewer records (b's on
    // equal counts) is relabelled record by record (a walk over its graph)
    // and merged into the other. false for a null record, an unknown forest
    // id or a failed walk; nothing changes then.
    bool JoinForests(zepCUDSRecord *a, zepCUDSRecord *b);

    // The counts of a forest; false for an unknown id.
    bool GetForest(std::int32_t id, Forest *out) const;
    int GetForestCount() const { return int(m_Forests.size()); }

private:
    std::map<std::int32_t, Forest> m_Forests;
    std::int32_t m_NextId;
};
