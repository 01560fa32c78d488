// The rowset of an in-memory table: at MoveFirst the restriction's seek
// picks and orders the candidate rows (kinds 0 to 7, as the storage engine
// reads them), then each row still stored becomes a fresh record and the
// restriction's query decides whether it is delivered.
#pragma once

#include "MemVolume.h"
#include "zepCUDSObjectPtr.h"
#include "zepCUDSRecord.h"
#include "zepCUDSRestriction.h"
#include "zepCUDSRowset.h"

#include <cstddef>
#include <vector>

namespace memstore {

class MemTable;

class MemRowset : public zepCUDSRowset
{
public:
    // Both are held; a null restriction reads every row.
    MemRowset(MemTable *table, zepCUDSRestriction *restriction);
    ~MemRowset() override;

    int MoveFirst() override;
    int MoveNext() override;
    int GetRecord(zepCUDSRecord **out) override;
    // An equal or OID seek with exactly one key takes the new key.
    bool SetSeekKey(int key) override;
    bool SetContext(zepCUDSContext *context) override;
    zepCUDSContext *GetHeldContext() const { return m_Context; }

private:
    // The OIDs the seek yields, in delivery order.
    int Candidates(std::vector<std::uint32_t> &out) const;

    zepCUDSObjectPtr<MemTable> m_Table;
    zepCUDSObjectPtr<zepCUDSRestriction> m_Restriction;
    zepCUDSObjectPtr<zepCUDSContext> m_Context;
    std::vector<std::uint32_t> m_Oids;
    std::size_t m_Position;
    zepCUDSObjectPtr<zepCUDSRecord> m_Current;
};

} // namespace memstore
