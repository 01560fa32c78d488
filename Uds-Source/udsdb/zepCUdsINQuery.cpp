// Typed IN query over the access layer's IN query.
#include "zepCUdsINQuery.h"

#include "zepBCObject.h"
#include "zepBCUdsCollection.h"
#include "zepCUDSInQuery.h"
#include "zepCUDSRowset.h"
#include "zepudslib.h"

// Wraps the access layer's IN query so that its OID list can be filled from typed entities and
// collections. Callers fill the list first, then hand the object to a collection, which takes the
// inner query through GetFilter() or GetQuery(), each giving out a counted reference. The Try
// methods return a negative code on failure, and their plain counterparts pass that code to
// UdsDbCheck, which throws. A mode other than 0 counts as true, so 1 and 2 behave alike.
zepCUdsINQuery::zepCUdsINQuery(int mode) : m_Query(zepCUDSInQuery::Create(mode != 0))
{
}

// Only the pointer is copied, so an entity added through one copy is in the other's list too.
zepCUdsINQuery::zepCUdsINQuery(const zepCUdsINQuery &other) : zepBCUdsQuery(), m_Query(other.m_Query)
{
}

zepCUdsINQuery::~zepCUdsINQuery() = default;

void zepCUdsINQuery::GetFilter(zepCUDSRecordFilter **filter) const
{
    *filter = m_Query.Copy();
}

void zepCUdsINQuery::GetQuery(zepCUDSQuery **query) const
{
    *query = m_Query.Copy();
}

int zepCUdsINQuery::TrySetCollection(zepBCUdsCollection &collection)
{
    zepCUDSObjectPtr<zepCUDSRowset> rowset;
    // A failure here returns before the inner query is touched, so its earlier list stays.
    const int rc = collection.GetRowset(&rowset);
    if (rc < 0)
        return rc;
    const int added = m_Query->AddRowsetOids(rowset);
    // AddRowsetOids reports a count on success; 12 added rows become 0 here, so callers see only 0
    // or a negative code.
    return added < 0 ? added : 0;
}

void zepCUdsINQuery::SetCollection(zepBCUdsCollection &collection)
{
    UdsDbCheck(TrySetCollection(collection));
}

int zepCUdsINQuery::TrySet(const zepBCObject &entity)
{
    // Tested before the record is used, so an empty entity leaves the existing list as it was.
    if (entity.IsEmpty())
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    return m_Query->SetRecord(entity.GetRecord());
}

void zepCUdsINQuery::Set(const zepBCObject &entity)
{
    UdsDbCheck(TrySet(entity));
}

int zepCUdsINQuery::TryAdd(const zepBCObject &entity)
{
    if (entity.IsEmpty())
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    // The check that the row belongs to the list's table is made by AddRecord, whose code is
    // passed on unchanged.
    return m_Query->AddRecord(entity.GetRecord());
}

void zepCUdsINQuery::Add(const zepBCObject &entity)
{
    UdsDbCheck(TryAdd(entity));
}

void zepCUdsINQuery::AddType(int tableId)
{
    m_Query->AddType(tableId);
}
