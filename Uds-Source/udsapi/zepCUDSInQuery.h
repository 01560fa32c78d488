// The IN query: passes the records that are related, through the schema's
// references, to any record of a collected list of OIDs of one table (or
// that are such a record). Prepare builds the tree of reference paths from
// the scanned table to the OIDs' table once; Match follows each path
// through the related rowsets, a sub-query per step.
//
// The OID list is kept in ascending order at all times (Match searches it
// by bisection), whichever way it was filled.
#pragma once

#include "zepCDbRefIDTree.h"
#include "zepCOidList.h"
#include "zepCUDSObjectTypes.h"
#include "zepCUDSQuery.h"

#include <cstdint>

class zepCUDSRowset;

class zepCUDSInQuery : public zepCUDSQuery
{
public:
    typedef zepCEntityNodeT<int> Node;

    // With avoidFlagged the reference-path search stays out of tables
    // flagged as not searchable (mode 2), except the target itself.
    explicit zepCUDSInQuery(bool avoidFlagged);
    ~zepCUDSInQuery() override;
    static zepCUDSInQuery *Create(bool avoidFlagged) { return new zepCUDSInQuery(avoidFlagged); }

    // The mode a query created with the flag has: 2 or 0.
    static int ModeOf(bool avoidFlagged) { return avoidFlagged ? 2 : 0; }
    int GetMode() const { return m_mode; }
    int GetTableId() const { return m_tableId; }
    int GetOidTableId() const { return m_oidTableId; }
    // The collected OIDs (shared with the sub-queries), ascending.
    zepCOidList *GetOids() const { return m_oids; }
    bool IsPrepared() const { return m_tree != nullptr; }
    // This query's place in the reference tree (null before Prepare): its
    // children are the references to follow from the scanned record.
    Node *GetNode() const { return m_node; }

    // The list becomes the record's OID alone, of the record's table; the
    // reference tree is dropped so the next Prepare builds it again.
    // -65536 for a null record.
    int SetRecord(zepCUDSRecord *record);
    // Adds the record's OID. -65536 for a null record or one of another
    // table than the list's (the list is then unchanged).
    int AddRecord(zepCUDSRecord *record);
    // The list becomes the OIDs of every row of the rowset, which is left on
    // its first row. -65536 for a null rowset; 100002 for an empty one; a
    // record's error as it is; a failing move empties the list and is
    // returned.
    int AddRowsetOids(zepCUDSRowset *rowset);
    // A table the reference-path search must not pass through.
    void AddType(int tableId) { m_types->Add(tableId); }

    // Builds the reference tree from the table to the OIDs' table once.
    // -65536 without context or before the OID table is known; -65559
    // without schema. 0 also when no path exists (every record then stops
    // the scan).
    int Prepare(zepCUDSContext *context, int tableId) override;
    // 0 the record is related to a listed OID, 100020 it is not, 100021
    // without a tree or OIDs, or a related rowset's error.
    int Match(zepCUDSRecord *record) override;

    // A query for the records one step further along the tree, at node: it
    // shares the OIDs, the excluded tables and the tree.
    void MakeSubQuery(Node *node, zepCUDSInQuery **out) const;
    // A query prepared like this one (same tables, mode, excluded tables and
    // tree) with its own empty OID list: a cached query serves many callers
    // without their lists meeting.
    void CopyPrepared(zepCUDSInQuery **out) const;

private:
    // A query on this one's tables, excluded set and tree, at node, with
    // the given OID list (a new empty one for null).
    void Share(int mode, Node *node, zepCOidList *oids, zepCUDSInQuery **out) const;

    std::int32_t m_tableId;
    std::int32_t m_oidTableId;
    int m_mode;
    zepCUDSObjectPtr<zepCDbRefIDTree> m_tree;
    zepCUDSObjectPtr<Node> m_node;
    zepCUDSObjectPtr<zepCUDSObjectTypes> m_types;
    zepCUDSObjectPtr<zepCOidList> m_oids;
};
