// The rows a table selects, walked MoveFirst, GetRecord, MoveNext until
// 100002. The storage engine's rowsets and the in-memory rowsets derive from
// it. Every rowset answers the type id 2.
#pragma once

#include "zepCUDSObject.h"

class zepCUDSContext;
class zepCUDSDBStream;
class zepCUDSRecord;

class zepCUDSRowset : public zepCUDSObject
{
public:
    // The storage engine's rowsets pass 12, the in-memory ones 0.
    explicit zepCUDSRowset(unsigned int capabilities);
    ~zepCUDSRowset() override;

    int GetTypeId() const override;

    // 0 on the first row, 100002 when there is none; may be called again.
    virtual int MoveFirst() = 0;
    // 0 on a row, 100002 at the end.
    virtual int MoveNext() = 0;
    // The record of the current row with a reference for the caller.
    virtual int GetRecord(zepCUDSRecord **out) = 0;
    // Deletes every row through its record's Delete in one transaction that
    // commits at the end; the first failure is returned and rolls back.
    // The base answers -65538.
    virtual int DeleteAll();
    // Kept for the slot order; every rowset answers -65538.
    virtual int Reserved1();
    virtual int Reserved2();
    // A stream over a stream property of the current row. Without flag 4 the
    // property is a field ordinal (property id: ordinal << 16 | 100), with it
    // a complete property id. Flags 1 and 2 add the storage open modes
    // 0x80000000 and 0x40000000. The base answers -65538.
    virtual int OpenStream(unsigned int property, int flags, zepCUDSDBStream **out);
    // Stores the fetch mode; 0.
    virtual int SetFetchMode(int mode);
    // true when the rowset re-targeted its one-key seek to the new key. The
    // base answers false.
    virtual bool SetSeekKey(int key);
    // Holds (or with null drops) the context the rowset reports; true when it
    // did. The base answers false.
    virtual bool SetContext(zepCUDSContext *context);

    unsigned int GetCapabilities() const { return m_Capabilities; }
    int GetFetchMode() const { return m_FetchMode; }
    // Set while the rowset cache has lent the rowset out.
    void SetCached(bool cached) { m_Cached = cached; }
    bool IsCached() const { return m_Cached; }
    // For whoever is done with a rowset that may have come from the rowset
    // cache: when it is lent out, clears the mark and drops the context
    // (SetContext(null)), answering that result; otherwise true.
    bool DetachCached();

protected:
    unsigned int m_Capabilities;
    int m_FetchMode;
    bool m_Cached;
};
