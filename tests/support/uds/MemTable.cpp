// In-memory table.
#include "MemTable.h"

#include "MemDatabase.h"
#include "MemRowset.h"
#include "UdsResult.h"
#include "zepCDbLayout.h"
#include "zepCDbTableLayout.h"
#include "zepCUDSContext.h"
#include "zepCUDSInMemRowset.h"
#include "zepCUDSRecord.h"
#include "zepCUDSRestriction.h"

namespace memstore {

// Runs the reads, writes and deletes of one table against the row maps of the shared volume. A
// read gives back either a direct scan or a sorted in-memory copy. A write builds the complete new
// row first and tests it against the unique indexes, so a refused write leaves the stored rows as
// they were. Writes and deletes report each row change to the volume, which keeps its field
// indexes in step, and raise the context's change counter last, only after success.
MemTable::MemTable(MemDatabase *database, int tableId) : zepCUDSTable(database, tableId) {}

MemTable::~MemTable() = default;

MemVolume *MemTable::Volume() const
{
    return static_cast<MemDatabase *>(static_cast<zepCUDSDatabase *>(m_Database))->Volume();
}

RowMap &MemTable::Rows() const
{
    return Volume()->Rows(m_TableId);
}

void MemTable::CountChange() const
{
    zepCUDSContext *context = static_cast<MemDatabase *>(static_cast<zepCUDSDatabase *>(m_Database))->ContextPointer();
    if (context)
        context->IncTableChangeCount(m_TableId);
}

int MemTable::Select(zepCUDSRestriction *restriction, zepCUDSRowset **out)
{
    *out = nullptr;
    ++Volume()->Selects;
    ++Volume()->SelectsByTable[m_TableId];
    // Preparation comes before the rowset is built on the restriction; a negative code ends the
    // call with *out still null.
    if (restriction) {
        zepCUDSContext *context = static_cast<MemDatabase *>(static_cast<zepCUDSDatabase *>(m_Database))->ContextPointer();
        const int r = restriction->Prepare(context, m_TableId);
        if (r < 0)
            return r;
    }
    zepCUDSObjectPtr<zepCUDSRowset> scan(new MemRowset(this, restriction));
    zepCUDSObjectPtr<zepCUDSSortPred> predicate;
    if (restriction)
        restriction->GetSortPredicate(&predicate);
    // Without a sort predicate the scan itself goes to the caller, who takes over the reference
    // that Detach gives up.
    if (!predicate) {
        *out = scan.Detach();
        return 0;
    }
    // Sorting needs all rows at once, so the scan is emptied into a second rowset; on a failure
    // both smart pointers drop their objects and *out stays null.
    zepCUDSObjectPtr<zepCUDSInMemRowset> sorted(new zepCUDSInMemRowset);
    int r = sorted->Fill(scan);
    if (r >= 0)
        r = sorted->Sort(predicate);
    if (r < 0)
        return r;
    *out = sorted.Detach();
    return 0;
}

bool MemTable::HasDuplicate(const Row &row, std::uint32_t oid) const
{
    zepCDbTableLayout *layout = m_Database->Layout() ? m_Database->Layout()->GetTable(m_TableId) : nullptr;
    if (!layout)
        return false;
    for (const zepCUDSObjectPtr<zepCDbIndexLayout> &index : layout->GetIndexes()) {
        // An index without fields would leave same at true for every row and so report a duplicate
        // each time.
        if (!(index->GetFlags() & zepCDbIndexLayout::FlagUnique) || index->GetFieldCount() == 0)
            continue;
        for (const auto &other : Rows()) {
            // The row being updated must not collide with its own stored state; a new row passes
            // 0, which is not an OID the counter starts from.
            if (other.first == oid)
                continue;
            bool same = true;
            for (int k = 0; same && k < index->GetFieldCount(); ++k) {
                const std::size_t at = std::size_t(index->GetFieldOrdinal(k) - 1);
                // A null or absent value on either side makes the keys differ, so two rows with a
                // null in the same unique field can coexist.
                if (at >= row.size() || at >= other.second.size() || row[at].IsNull() ||
                    other.second[at].IsNull() || row[at].Compare(other.second[at]) != Value::CmpEqual)
                    same = false;
            }
            if (same)
                return true;
        }
    }
    return false;
}

int MemTable::WriteRecord(zepCUDSRecord *record)
{
    if (!record)
        return UDS_E_INVALIDARG;
    MemVolume *volume = Volume();
    // Counted before the forced failure is looked at, so a refused attempt shows in the count too.
    ++volume->Writes;
    if (volume->FailWriteCode)
        return volume->FailWriteCode;
    RowMap &rows = Rows();
    const int count = record->GetValueCount();
    if (record->GetOid() == 0) {
        Row row(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            row[std::size_t(i)] = *record->GetValue(i + 1);
        // Checked before an OID is drawn, so a rejected insert uses none up.
        if (HasDuplicate(row, 0))
            return UDS_E_DUPLICATE_KEY;
        const std::uint32_t oid = volume->NextOid++;
        rows[oid] = row;
        volume->RowChanged(m_TableId, oid, nullptr, &row);
        // From here on the record names a stored row: writing it again takes the update branch.
        record->SetOid(oid);
    } else {
        const auto it = rows.find(record->GetOid());
        if (it == rows.end())
            return UDS_E_NOTFOUND;
        Row row = it->second;
        // The row takes the record's length: with 3 stored values and a count of 5 it gains two
        // default ones before the modified values are copied in.
        row.resize(std::size_t(count));
        const std::uint64_t mask = record->GetModifiedMask();
        for (int i = 0; i < count; ++i)
            if (mask & zepCRecordValues::Bit(i + 1))
                row[std::size_t(i)] = *record->GetValue(i + 1);
        if (HasDuplicate(row, record->GetOid()))
            return UDS_E_DUPLICATE_KEY;
        // Must come before the assignment, because it->second is still the old row, whose key the
        // volume needs to find the index entry to remove.
        volume->RowChanged(m_TableId, record->GetOid(), &it->second, &row);
        it->second = row;
    }
    volume->WriteLog.emplace_back(m_TableId, record->GetOid());
    CountChange();
    return 0;
}

int MemTable::DeleteRecord(zepCUDSRecord *record)
{
    if (!record)
        return UDS_E_INVALIDARG;
    MemVolume *volume = Volume();
    ++volume->Deletes;
    if (volume->FailDeleteCode)
        return volume->FailDeleteCode;
    RowMap &rows = Rows();
    const auto it = rows.find(record->GetOid());
    if (it == rows.end())
        return UDS_E_NOTFOUND;
    // Reported before the erase, while the iterator and the old row still exist.
    volume->RowChanged(m_TableId, it->first, &it->second, nullptr);
    rows.erase(it);
    zepCDbTableLayout *layout = m_Database->Layout() ? m_Database->Layout()->GetTable(m_TableId) : nullptr;
    if (layout && layout->HasRootLink() && record->GetRootOid() != 0) {
        RowMap &roots = volume->Rows(zepCDbLayout::RootTableId);
        const auto root = roots.find(record->GetRootOid());
        // A root row that is already gone is not an error; the delete still succeeds.
        if (root != roots.end()) {
            volume->RowChanged(zepCDbLayout::RootTableId, root->first, &root->second, nullptr);
            roots.erase(root);
        }
    }
    CountChange();
    return 0;
}

} // namespace memstore
