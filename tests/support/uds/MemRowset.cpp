// In-memory rowset: seek kinds, ordering by index keys, query filtering.
#include "MemRowset.h"

#include "MemTable.h"
#include "UdsResult.h"
#include "zepCDbIndexLayout.h"
#include "zepCUDSContext.h"
#include "zepCUDSOidSource.h"
#include "zepCUDSRecordFilter.h"

#include <algorithm>

namespace memstore {

namespace {

// -1, 0, 1 for a below, equal to, above b; a null sorts first and values
// that cannot be compared count as equal.
int order(const Value &a, const Value &b)
{
    if (a.IsNull() || b.IsNull())
        return a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? -1 : 1);
    switch (a.Compare(b)) {
    case Value::CmpLess:
        return -1;
    case Value::CmpGreater:
        return 1;
    default:
        return 0;
    }
}

// Ordinals count from 1: in a row of three values ordinal 3 is row[2], while 0 and 4 give nullptr.
// The lower bound is tested before the cast, which would turn a negative ordinal into a huge one.
const Value *field(const Row &row, int ordinal)
{
    return ordinal >= 1 && std::size_t(ordinal) <= row.size() ? &row[std::size_t(ordinal - 1)] : nullptr;
}

// The row's index key against count values (keys, or another row's key).
template <class KeyAt>
int compareKey(const Row &row, zepCDbIndexLayout *index, int count, KeyAt keyAt)
{
    static const Value none;
    // The first field that differs decides. With count below the index's field count only the
    // leading fields matter: a row with key (5, 9) equals the single key 5. A field the row lacks
    // is compared as a null.
    for (int k = 0; k < count; ++k) {
        const Value *v = field(row, index->GetFieldOrdinal(k));
        const int c = order(v ? *v : none, keyAt(k));
        if (c != 0)
            return c;
    }
    return 0;
}

// Folds the ASCII letters only; other characters must match exactly.
char16_t fold(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

bool hasPrefix(const Value &value, const Value &prefix)
{
    if (value.IsNull() || prefix.IsNull() || value.GetType() != UDS_VT_TEXT || prefix.GetType() != UDS_VT_TEXT)
        return false;
    const char16_t *s = value.GetString();
    const char16_t *p = prefix.GetString();
    if (!s || !p)
        return false;
    // The loop ends with the prefix, so an empty prefix matches every text. A value that runs out
    // first fails: "ab" does not start with "ABC".
    for (; *p; ++p, ++s)
        if (!*s || fold(*s) != fold(*p))
            return false;
    return true;
}

} // namespace

MemRowset::MemRowset(MemTable *table, zepCUDSRestriction *restriction)
    : zepCUDSRowset(12), m_Table(table), m_Restriction(restriction), m_Position(0)
{
}

MemRowset::~MemRowset() = default;

// Lists the OIDs the restriction's seek selects, in the order they are to be read. The query
// filter is left to MoveNext. Having no restriction means a full scan.
int MemRowset::Candidates(std::vector<std::uint32_t> &out) const
{
    const RowMap &rows = m_Table->Rows();
    zepCUDSRestriction *r = m_Restriction;
    const int kind = r ? r->GetKind() : zepCUDSRestriction::SeekScan;
    if (kind < 0 || kind > zepCUDSRestriction::SeekPrefix)
        return UDS_E_INVALIDARG;
    if (kind == zepCUDSRestriction::SeekScan) {
        // With a start offset of 2, skip reads 2, 1 and 0 at the first three rows, so the third is
        // the first one taken.
        int skip = r ? r->GetStartOffset() : 0;
        for (const auto &row : rows)
            if (skip-- <= 0)
                out.push_back(row.first);
        return 0;
    }
    if (kind == zepCUDSRestriction::SeekOid) {
        // Converts a copy, so the caller's key keeps its type. Nulls, zero, values that do not
        // convert and OIDs without a row are passed over without an error.
        auto add = [&](const Value &v) {
            Value oid(v);
            if (!oid.IsNull() && oid.ChangeType(UDS_VT_UINT) && oid.GetValue<unsigned int>() != 0 &&
                rows.count(oid.GetValue<unsigned int>()))
                out.push_back(oid.GetValue<unsigned int>());
        };
        // An OID source takes precedence over the key. With neither, the result is empty, not an
        // error.
        if (zepCUDSOidSource *source = r->GetOidSource()) {
            Value oid;
            while (source->NextOid(oid) == 1)
                add(oid);
        } else if (r->GetKeyCount() > 0) {
            add(*r->GetKey(0));
        }
        return 0;
    }

    zepCUDSObjectPtr<zepCDbIndexLayout> index;
    r->GetIndex(&index);
    if (!index || index->GetFieldCount() == 0)
        return UDS_E_INDEX2;
    // Surplus keys are ignored and missing ones shorten the comparison, but a prefix seek insists
    // on exactly one key.
    const int keyCount = std::min(r->GetKeyCount(), index->GetFieldCount());
    if (keyCount == 0 || (kind == zepCUDSRestriction::SeekPrefix && r->GetKeyCount() != 1))
        return UDS_E_INDEX2;

    // An equal seek on one integer field: the volume's field index.
    std::int64_t wanted = 0;
    if (kind == zepCUDSRestriction::SeekEqual && m_Table->Volume()->UseFieldIndexes && index->GetFieldCount() == 1 &&
        MemVolume::IntegerKey(*r->GetKey(0), wanted)) {
        const MemVolume::FieldIndex &byValue = m_Table->Volume()->Index(m_Table->GetTableId(), index->GetFieldOrdinal(0));
        const auto range = byValue.equal_range(wanted);
        for (auto it = range.first; it != range.second; ++it)
            out.push_back(it->second);
        // Sorted by OID to give the same order as the general path below, where rows with equal
        // keys follow their OIDs. A key that is not an integer also takes that path.
        std::sort(out.begin(), out.end());
        return 0;
    }

    // Index order: by key, then by OID. An insertion sort stays inside the
    // vector whatever the values compare like.
    std::vector<std::uint32_t> sorted;
    for (const auto &row : rows) {
        std::size_t at = sorted.size();
        while (at > 0) {
            const Row &before = rows.at(sorted[at - 1]);
            const int c = compareKey(row.second, index, index->GetFieldCount(), [&](int k) -> const Value & {
                static const Value none;
                const Value *v = field(before, index->GetFieldOrdinal(k));
                return v ? *v : none;
            });
            // Stopping at an equal key keeps equal rows in the order they came: keys 5, 3, 5 for
            // OIDs 1, 2, 3 give 2, 1, 3.
            if (c >= 0)
                break;
            --at;
        }
        sorted.insert(sorted.begin() + std::ptrdiff_t(at), row.first);
    }
    auto keyAt = [&](int k) -> const Value & { return *r->GetKey(k); };
    for (std::uint32_t oid : sorted) {
        const Row &row = rows.at(oid);
        // Compares the row with the seek key, not the reverse: for rows 3, 5, 7 and key 5 it gives
        // -1, 0, 1, so SeekLess takes 3 and SeekGreaterEqual takes 5 and 7.
        const int c = compareKey(row, index, keyCount, keyAt);
        bool take = false;
        switch (kind) {
        case zepCUDSRestriction::SeekEqual: take = c == 0; break;
        case zepCUDSRestriction::SeekLess: take = c < 0; break;
        case zepCUDSRestriction::SeekLessEqual: take = c <= 0; break;
        case zepCUDSRestriction::SeekGreater: take = c > 0; break;
        case zepCUDSRestriction::SeekGreaterEqual: take = c >= 0; break;
        case zepCUDSRestriction::SeekPrefix: {
            const Value *v = field(row, index->GetFieldOrdinal(0));
            take = v && hasPrefix(*v, *r->GetKey(0));
            break;
        }
        }
        if (take)
            out.push_back(oid);
    }
    // The "less" seeks read the index from its end backwards.
    if (kind == zepCUDSRestriction::SeekLess || kind == zepCUDSRestriction::SeekLessEqual)
        std::reverse(out.begin(), out.end());
    return 0;
}

// Runs the seek afresh, then lets MoveNext find the first row that passes the query. The OID list
// stays fixed until the next call, so rows added meanwhile are not seen.
int MemRowset::MoveFirst()
{
    m_Current.Release();
    m_Oids.clear();
    m_Position = 0;
    const int r = Candidates(m_Oids);
    if (r < 0)
        return UDS_TRACE_ERROR(r);
    return MoveNext();
}

int MemRowset::MoveNext()
{
    zepCUDSObjectPtr<zepCUDSRecordFilter> query;
    if (m_Restriction)
        m_Restriction->GetQuery(&query);
    for (;;) {
        // Released on every pass, so no earlier record stays current when the loop ends without a
        // match or with an error.
        m_Current.Release();
        if (m_Position >= m_Oids.size())
            return UDS_S_NO_MORE_ROWS;
        // The position moves on before the row is examined, so a row that is skipped or fails is
        // not tried again.
        const std::uint32_t oid = m_Oids[m_Position++];
        RowMap &rows = m_Table->Rows();
        const auto it = rows.find(oid);
        if (it == rows.end())
            continue; // deleted since the seek
        zepCUDSObjectPtr<zepCUDSRecord> record(new zepCUDSRecord);
        if (!record->Bind(m_Table, it->second.data(), int(it->second.size()), false, zepCRecordValues::HeapProvider))
            return UDS_TRACE_ERROR(UDS_E_INTERNAL);
        record->SetOid(oid);
        if (query) {
            const int r = query->Match(record);
            if (r < 0)
                return UDS_TRACE_ERROR(r);
            // Has to be tested before the general non-zero case, which would skip just this row
            // instead of ending the rowset.
            if (r == UDS_S_SKIP_END)
                return UDS_S_NO_MORE_ROWS;
            if (r != 0)
                continue;
        }
        m_Current = record;
        return 0;
    }
}

int MemRowset::GetRecord(zepCUDSRecord **out)
{
    *out = m_Current.Copy();
    return m_Current ? 0 : UDS_S_NO_MORE_ROWS;
}

// Swaps the key of a single-key equal or OID seek; for other restrictions it returns false and
// changes nothing. The rows already listed stay, so the new key takes effect with the next
// MoveFirst.
bool MemRowset::SetSeekKey(int key)
{
    if (!m_Restriction || m_Restriction->GetKeyCount() != 1)
        return false;
    const int kind = m_Restriction->GetKind();
    if (kind != zepCUDSRestriction::SeekEqual && kind != zepCUDSRestriction::SeekOid)
        return false;
    Value value(*m_Restriction->GetKey(0));
    value.SetValue<int>(key, true);
    // The property id is taken from the old key, so the new one still names the same property
    // whatever SetValue did to the copy.
    value.SetPropId(m_Restriction->GetKey(0)->GetPropId());
    return m_Restriction->SetKey(0, value);
}

bool MemRowset::SetContext(zepCUDSContext *context)
{
    m_Context = context;
    return true;
}

} // namespace memstore
