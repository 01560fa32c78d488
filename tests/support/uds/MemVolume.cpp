// The in-memory volume and its database maker.
#include "MemVolume.h"

#include "MemDatabase.h"
#include "zepCUDSObjectPtr.h"

namespace memstore {

namespace {
// Holds the rows, one snapshot and the integer field indexes, and connects the volume to the
// contexts. Install stores the volume here and swaps the database maker, after which makeDatabase
// opens databases on it; Uninstall undoes both. An index is built from the rows when first asked
// for, then follows them through RowChanged until a restore clears it.
zepCUDSObjectPtr<MemVolume> g_installed;

int makeDatabase(zepCUDSContext *context, zepCDbLayout *layout, zepCUDSDatabase **out)
{
    if (!g_installed)
        return -65537;
    MemDatabase *database = new MemDatabase(context, layout, g_installed);
    // This reference belongs to the caller, who receives it with *out.
    database->AddRef();
    *out = database;
    return 0;
}
} // namespace

MemVolume::MemVolume() : Guid()
{
    static std::uint32_t serial = 0;
    // The low byte counts the volumes: the first gets 0x4D454D01, the 256th 0x4D454D00, and the
    // 257th repeats the first.
    Guid.Data1 = 0x4D454D00u | (++serial & 0xFFu);
}

MemVolume::~MemVolume() = default;

int MemVolume::RowCount(int tableId) const
{
    const auto it = Tables.find(tableId);
    return it == Tables.end() ? 0 : int(it->second.size());
}

void MemVolume::TakeSnapshot()
{
    m_Snapshot = Tables;
    m_SnapshotNextOid = NextOid;
    m_HasSnapshot = true;
}

bool MemVolume::IntegerKey(const Value &value, std::int64_t &out)
{
    if (value.IsNull())
        return false;
    switch (value.GetType()) {
    case UDS_VT_INT:
        out = value.GetValue<int>();
        return true;
    case UDS_VT_UINT:
        out = value.GetValue<unsigned int>();
        return true;
    default:
        return false;
    }
}

const MemVolume::FieldIndex &MemVolume::Index(int tableId, int ordinal)
{
    const auto key = std::make_pair(tableId, ordinal);
    auto it = m_Indexes.find(key);
    if (it != m_Indexes.end())
        return it->second;
    FieldIndex &index = m_Indexes[key];
    std::int64_t v = 0;
    // Rows too short for the ordinal, and null or non-integer values, get no entry, so a lookup in
    // the index does not find them.
    for (const auto &row : Rows(tableId))
        if (std::size_t(ordinal) <= row.second.size() && IntegerKey(row.second[std::size_t(ordinal - 1)], v))
            index.emplace(v, row.first);
    return index;
}

void MemVolume::RowChanged(int tableId, std::uint32_t oid, const Row *before, const Row *after)
{
    for (auto &entry : m_Indexes) {
        if (entry.first.first != tableId)
            continue;
        const std::size_t at = std::size_t(entry.first.second - 1);
        FieldIndex &index = entry.second;
        std::int64_t v = 0;
        if (before && at < before->size() && IntegerKey((*before)[at], v)) {
            auto range = index.equal_range(v);
            // Several rows can share a key, so the OID picks the entry; the loop must stop after
            // the erase, which invalidates the iterator.
            for (auto it = range.first; it != range.second; ++it)
                if (it->second == oid) {
                    index.erase(it);
                    break;
                }
        }
        if (after && at < after->size() && IntegerKey((*after)[at], v))
            index.emplace(v, oid);
    }
}

void MemVolume::RestoreSnapshot()
{
    if (!m_HasSnapshot)
        return;
    // The indexes describe the rows about to be replaced; the next Index call rebuilds from the
    // restored ones.
    m_Indexes.clear();
    Tables = m_Snapshot;
    NextOid = m_SnapshotNextOid;
    DropSnapshot();
}

void MemVolume::DropSnapshot()
{
    m_Snapshot.clear();
    m_HasSnapshot = false;
}

zepCUDSContext::DatabaseMaker MemVolume::Install()
{
    g_installed = this;
    return zepCUDSContext::SetDatabaseMaker(makeDatabase);
}

void MemVolume::Uninstall(zepCUDSContext::DatabaseMaker previous)
{
    zepCUDSContext::SetDatabaseMaker(previous);
    g_installed.Release();
}

MemVolume *MemVolume::Installed()
{
    return g_installed;
}

} // namespace memstore
