// The in-memory storage of the tests: a volume of tables of rows kept in
// maps, shared by every database object opened on it (clones included).
// It fills the storage contract the access layer relies on (databases,
// tables, rowsets, transactions) so records, rowsets and the typed layer can
// be tested without the storage engine. Test code only.
#pragma once

#include "zepCStdVariantT.h"
#include "zepCUDSContext.h"
#include "zepCUDSObject.h"
#include "zepcetypes.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace memstore {

typedef zepCStdVariantT<zepCEdbVarData> Value;
typedef std::vector<Value> Row;                    // value i holds ordinal i + 1
typedef std::map<std::uint32_t, Row> RowMap;       // by OID, ascending
typedef std::map<int, RowMap> TableMap;            // by table id

class MemVolume : public zepCUDSObject
{
public:
    MemVolume();
    ~MemVolume() override;

    TableMap Tables;
    // OIDs are unique on the volume, as on a device volume.
    std::uint32_t NextOid = 1;
    CEGUID Guid;

    // What a test can make the storage answer (0: behave).
    int FailWriteCode = 0;   // WriteRecord answers it
    int FailDeleteCode = 0;  // DeleteRecord answers it
    int FailCommitCode = 0;  // Commit answers it (the transaction stays)

    // What the storage was asked.
    int Writes = 0, Deletes = 0, Selects = 0, Begins = 0, Commits = 0, Rollbacks = 0;
    std::map<int, int> SelectsByTable;
    // Every successful row write in order: (table id, OID).
    std::vector<std::pair<int, std::uint32_t>> WriteLog;

    // The rows of a table (created empty on first use).
    RowMap &Rows(int tableId) { return Tables[tableId]; }
    int RowCount(int tableId) const;

    // The state a rollback goes back to.
    void TakeSnapshot();
    void RestoreSnapshot();
    void DropSnapshot();
    bool HasSnapshot() const { return m_HasSnapshot; }

    // Makes every context's database a MemDatabase on this volume until the
    // returned previous maker is put back (SetDatabaseMaker).
    zepCUDSContext::DatabaseMaker Install();
    static MemVolume *Installed();
    // Puts the previous maker back and lets the installed volume go.
    static void Uninstall(zepCUDSContext::DatabaseMaker previous);

    // Equal-key lookups on one integer field (OIDs by field value), so that
    // a seek on a foreign key does not scan the table; only used while
    // UseFieldIndexes is set (tests of large tables). Built on first use,
    // kept up to date by the tables' writes and deletes, dropped by a
    // rollback; Tables changed directly need DropIndexes.
    bool UseFieldIndexes = false;
    typedef std::multimap<std::int64_t, std::uint32_t> FieldIndex;
    const FieldIndex &Index(int tableId, int ordinal);
    // The row of oid changes from before to after (either may be null).
    void RowChanged(int tableId, std::uint32_t oid, const Row *before, const Row *after);
    void DropIndexes() { m_Indexes.clear(); }
    // The integer of a non-null integer value.
    static bool IntegerKey(const Value &value, std::int64_t &out);

private:
    std::map<std::pair<int, int>, FieldIndex> m_Indexes;
    TableMap m_Snapshot;
    std::uint32_t m_SnapshotNextOid = 1;
    bool m_HasSnapshot = false;
};

} // namespace memstore
