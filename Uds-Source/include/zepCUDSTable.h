// One table of an open database as the access layer sees it. Tables come
// only from zepCUDSDatabase::OpenTable; records write and delete themselves
// through the table they are bound to.
#pragma once

#include "zepCUDSObject.h"
#include "zepCUDSObjectPtr.h"

class zepCDbTableLayout;
class zepCUDSDatabase;
class zepCUDSExtractor;
class zepCUDSRecord;
class zepCUDSRestriction;
class zepCUDSRowset;

class zepCUDSTable : public zepCUDSObject
{
public:
    // Holds the database.
    zepCUDSTable(zepCUDSDatabase *database, int tableId);
    ~zepCUDSTable() override;

    int GetTableId() const { return m_TableId; }
    zepCUDSDatabase *GetDatabase() const { return m_Database; }
    // The table layout of this id in the database's layout, with a reference
    // added; false (out unchanged) when the layout has no such table.
    bool GetTableLayout(zepCDbTableLayout **out) const;

    // A new rowset positioned before its first row; a null restriction
    // selects every row. The restriction's kind, index, keys and query decide
    // which rows come and in which order.
    virtual int Select(zepCUDSRestriction *restriction, zepCUDSRowset **out) = 0;
    // Inserts a record with OID 0 and stores the new OID in it, or updates the
    // stored row with the properties of its change mask; keeps the row's Root
    // row and raises the context's change counter of the table.
    virtual int WriteRecord(zepCUDSRecord *record) = 0;
    // Deletes the stored row and its Root row; raises the change counter.
    virtual int DeleteRecord(zepCUDSRecord *record) = 0;
    // true: the stored table is described without its sort orders; false:
    // with them again. The base answers 0.
    virtual int SuspendIndexes(bool suspend);
    // A bulk extractor over the table (mode 0 counts, mode 1 packs; another
    // mode gives -65536). The spec words go to the storage engine as given.
    // The base answers -65538.
    virtual int OpenExtractor(int mode, const int *specWords, int wordCount,
                              zepCUDSExtractor **out);

protected:
    int m_TableId;
    zepCUDSObjectPtr<zepCUDSDatabase> m_Database;
};
