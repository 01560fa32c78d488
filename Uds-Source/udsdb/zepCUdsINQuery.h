// A typed IN query: the rows whose OIDs are in a list of one table's rows,
// or rows reached from them through references. Copies share the query.
#pragma once

#include "zepBCUdsQuery.h"
#include "zepCUDSObjectPtr.h"

class zepBCObject;
class zepBCUdsCollection;
class zepCUDSInQuery;

class zepCUdsINQuery : public zepBCUdsQuery
{
public:
    explicit zepCUdsINQuery(int mode);
    zepCUdsINQuery(const zepCUdsINQuery &other);
    ~zepCUdsINQuery() override;

    void GetFilter(zepCUDSRecordFilter **filter) const override;
    void GetQuery(zepCUDSQuery **query) const override;

    // The list becomes the OIDs of every row of the collection.
    int TrySetCollection(zepBCUdsCollection &collection);
    void SetCollection(zepBCUdsCollection &collection);
    // The list becomes the entity's row alone; -65536 for an empty entity.
    int TrySet(const zepBCObject &entity);
    void Set(const zepBCObject &entity);
    // Appends the entity's OID; -65536 for an empty entity or one of another
    // table than the list's (the list is then unchanged).
    int TryAdd(const zepBCObject &entity);
    void Add(const zepBCObject &entity);
    // A table the reference-path search must not pass through.
    void AddType(int tableId);

private:
    zepCUDSObjectPtr<zepCUDSInQuery> m_Query;
};
