// A table of an in-memory volume: rows by OID, unique keys checked on every
// write (-65583 on a duplicate, as the storage engine reports a violated
// unique constraint), the context's change counter raised on every write
// and delete, and the Root row of a deleted entity row deleted with it.
#pragma once

#include "MemVolume.h"
#include "zepCUDSTable.h"

namespace memstore {

class MemDatabase;

class MemTable : public zepCUDSTable
{
public:
    MemTable(MemDatabase *database, int tableId);
    ~MemTable() override;

    MemVolume *Volume() const;
    RowMap &Rows() const;

    // A MemRowset over the restriction (prepared first); with a sort
    // predicate the rows are filled into an in-memory rowset and sorted, and
    // a comparison failure is returned.
    int Select(zepCUDSRestriction *restriction, zepCUDSRowset **out) override;
    // OID 0: a new row with every value and a new OID; otherwise the row's
    // values of the record's modified mask. -65540 for an OID without a row.
    int WriteRecord(zepCUDSRecord *record) override;
    // -65540 when the row is not there.
    int DeleteRecord(zepCUDSRecord *record) override;

private:
    // true when another row has the same non-null values in one of the
    // table's unique indexes.
    bool HasDuplicate(const Row &row, std::uint32_t oid) const;
    void CountChange() const;
};

} // namespace memstore
