// IN query: OID collection, the reference tree, and the walk along it.
#include "zepCUDSInQuery.h"

#include "UdsResult.h"
#include "zepCDbLayout.h"
#include "zepCDbRefGraph.h"
#include "zepCUDSContext.h"
#include "zepCUDSRecord.h"
#include "zepCUDSRowset.h"

#include <algorithm>
#include <vector>

namespace {
// OIDs are unsigned 32-bit values kept in an int list: order them so.
bool oidLess(int a, int b)
{
    // OID 0x80000000 is stored as a negative int. Signed order would put it before 1; the casts
    // compare 2147483648 with 1 and put it after.
    return std::uint32_t(a) < std::uint32_t(b);
}

std::vector<int> &oidVector(zepCOidList *list)
{
    // Callers sort and insert through this reference, so it has to be the list's own storage and
    // not a copy.
    std::vector<int> *v = nullptr;
    list->GetVector(&v);
    return *v;
}

void sortOids(zepCOidList *list)
{
    std::vector<int> &v = oidVector(list);
    std::sort(v.begin(), v.end(), oidLess);
}

static_assert(zepCDbRefGraph::OptionAvoidFlaggedTables == 2, "mode 2 is the path search's option");

bool hasOid(zepCOidList *list, std::uint32_t oid)
{
    const std::vector<int> &v = oidVector(list);
    // The search must use the same order as sortOids; with plain int order it could miss OIDs from
    // 0x80000000 up.
    return std::binary_search(v.begin(), v.end(), int(oid), oidLess);
}

// Refills the list from every row of the rowset (their table in tableId,
// 0 when there is none) and leaves the rowset on its first row.
int collectRowsetOids(zepCUDSRowset *rowset, zepCOidList *oids, std::int32_t &tableId)
{
    oids->Clear();
    tableId = 0;
    int r = rowset->MoveFirst();
    if (r != 0)
        return r;
    while (r == 0) {
        zepCUDSObjectPtr<zepCUDSRecord> row;
        const int got = rowset->GetRecord(&row);
        if (got < 0)
            return got;
        if (!row)
            return UDS_TRACE_ERROR(UDS_E_INTERNAL);
        // Overwritten by each row, so the last row's table stands for the whole list; the rows are
        // expected to share one table.
        tableId = row->GetTableId();
        oids->Add(int(row->GetOid()));
        r = rowset->MoveNext();
    }
    // The normal end of the rows is a positive code and falls through to the sort; only a failed
    // move discards what was collected.
    if (r < 0) {
        oids->Clear();
        return r;
    }
    sortOids(oids);
    return rowset->MoveFirst();
}
} // namespace

zepCUDSInQuery::zepCUDSInQuery(bool avoidFlagged)
    : m_tableId(0), m_oidTableId(0), m_mode(ModeOf(avoidFlagged)),
      m_types(new zepCUDSObjectTypes), m_oids(zepCOidList::Create())
{
}

zepCUDSInQuery::~zepCUDSInQuery() = default;

int zepCUDSInQuery::SetRecord(zepCUDSRecord *record)
{
    if (!record)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    m_tree.Release();
    m_node.Release();
    m_oidTableId = record->GetTableId();
    m_oids->Clear();
    m_oids->Add(int(record->GetOid()));
    return 0;
}

int zepCUDSInQuery::AddRecord(zepCUDSRecord *record)
{
    // An OID table of 0 means none is known yet, so the first record of any table is accepted and
    // fixes it.
    if (!record || (m_oidTableId != 0 && record->GetTableId() != m_oidTableId))
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    m_oidTableId = record->GetTableId();
    std::vector<int> &v = oidVector(m_oids);
    const int oid = int(record->GetOid());
    // Inserting at the upper bound keeps the order without a new sort. Duplicates stay: adding 7
    // to 3, 7, 9 gives 3, 7, 7, 9, which the search handles.
    v.insert(std::upper_bound(v.begin(), v.end(), oid, oidLess), oid);
    return 0;
}

int zepCUDSInQuery::AddRowsetOids(zepCUDSRowset *rowset)
{
    if (!rowset)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    const std::int32_t before = m_oidTableId;
    const int r = collectRowsetOids(rowset, m_oids, m_oidTableId);
    // A tree built towards another table, or towards none when the rowset
    // gave no rows, leads nowhere now.
    if (m_oidTableId != before) {
        m_tree.Release();
        m_node.Release();
    }
    return r;
}

int zepCUDSInQuery::Prepare(zepCUDSContext *context, int tableId)
{
    if (!context || m_oidTableId == 0)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    // An existing tree is kept even if tableId differs. Queries made by Share already carry the
    // tree, so preparing one leaves its node at its own step instead of resetting it to the root.
    if (m_tree)
        return 0;
    m_tableId = tableId;
    zepCUDSObjectPtr<zepCDbLayout> layout;
    if (!context->GetLayout(&layout) || !layout)
        return UDS_TRACE_ERROR(UDS_E_CATASTROPHIC);
    sortOids(m_oids);
    zepCDbRefGraph graph(layout);
    zepCUDSObjectPtr<zepCDbRefIDTree> tree;
    // The excluded tables are read here, so AddType has no effect on a tree already built. Without
    // a path m_tree stays null, and Match then ends the scan.
    if (graph.GetRefIDTree(tableId, m_oidTableId, std::uint32_t(m_mode), m_types, &tree) && tree) {
        m_tree = tree;
        m_node = tree->Root();
    }
    return 0;
}

int zepCUDSInQuery::Match(zepCUDSRecord *record)
{
    // Without a tree or OIDs no later row could pass either, so the answer ends the scan instead
    // of skipping one row.
    if (!m_tree || !m_node || m_oids->GetCount() == 0)
        return UDS_S_SKIP_END;
    if (!record)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    if (m_node->GetChildCount() == 0) {
        // The record is of the OIDs' table. A Root row stands for the
        // entity its field 1 names.
        std::uint32_t key = record->GetOid();
        if (record->GetTableId() == zepCDbLayout::RootTableId) {
            const zepCUDSRecord::Value *v = record->GetValue(1);
            // Converted in a copy, so that ChangeType does not alter the record's own field.
            zepCUDSRecord::Value field;
            if (v)
                field = *v;
            // A missing, null or unconvertible field gives key 0, which is then looked up like any
            // other OID.
            key = !field.IsNull() && field.ChangeType(UDS_VT_UINT) ? field.GetValue<unsigned int>() : 0;
        }
        return hasOid(m_oids, key) ? 0 : UDS_S_SKIP;
    }
    for (int i = 0; i < m_node->GetChildCount(); ++i) {
        Node *child = m_node->EntityChildAt(i);
        zepCUDSObjectPtr<zepCUDSInQuery> sub;
        MakeSubQuery(child, &sub);
        zepCUDSObjectPtr<zepCUDSRowset> related;
        // The sub-query filters the related rows with its own Match one node further down. For a
        // path A to B to C, a row of A opens its B rows, each of those opens its C rows, and the C
        // rows are checked against the OIDs.
        const int r = record->OpenRelated(child->GetKey(), sub, &related, 0);
        if (r < 0)
            return r;
        if (!related)
            continue;
        const int m = related->MoveFirst();
        related->DetachCached();
        // One related row is enough, so the first hit or error is final. A positive answer means
        // this reference led to nothing, and the next child is tried.
        if (m == 0 || m < 0)
            return m;
    }
    return UDS_S_SKIP;
}

void zepCUDSInQuery::Share(int mode, Node *node, zepCOidList *oids, zepCUDSInQuery **out) const
{
    // The constructor gives the query a fresh empty OID list, which stays in place when oids is
    // null.
    zepCUDSObjectPtr<zepCUDSInQuery> query(new zepCUDSInQuery(false));
    query->m_mode = mode;
    query->m_oidTableId = m_oidTableId;
    query->m_tableId = m_tableId;
    query->m_node = node;
    // Shared, not copied: a table added through one query is seen by the other.
    query->m_types = m_types;
    query->m_tree = m_tree;
    if (oids)
        query->m_oids = oids;
    *out = query.Detach();
}

void zepCUDSInQuery::MakeSubQuery(Node *node, zepCUDSInQuery **out) const
{
    // Mode 0 does not change the paths followed: the mode matters only when Prepare builds a tree,
    // and this query already has one.
    Share(0, node, m_oids, out);
}

void zepCUDSInQuery::CopyPrepared(zepCUDSInQuery **out) const
{
    Share(m_mode, m_node, nullptr, out);
}
