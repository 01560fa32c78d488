// The storage engine's rowset over one stored table: a handle (cursor) kept
// busy for the rowset's life, a scan that positions it for the
// restriction's seek kind, and a fetcher that reads the row under it. The
// restriction's query filters every row the scan reaches.
//
// Moves answer 0 on a row, 100002 at the end (also when the filter says no
// later row can match), a negative store code on failure. A failed move
// leaves the handle wherever the storage left it; MoveFirst starts again.
// zepCEdbTable::Select creates these; zepCQSRowset derives from it.
#pragma once

#include "zepBCEdbRowsetScroll.h"
#include "zepBCRecFetch.h"
#include "zepCUDSHandle.h"
#include "zepCUDSObjectPtr.h"
#include "zepCUDSRestriction.h"
#include "zepCUDSRowset.h"

class zepCEdbTable;
class zepCUDSContext;

class zepCEdbRowset : public zepCUDSRowset
{
public:
    // A rowset of the table for the restriction (null: every row).
    zepCEdbRowset(zepCEdbTable *table, zepCUDSRestriction *restriction);
    // Marks the handle idle again for the cursor cache.
    ~zepCEdbRowset() override;

    // Lets the restriction's query choose its seek, takes a cursor on the
    // restriction's index, builds scan and fetcher. A negative result leaves
    // the rowset unusable (moves answer -65539).
    int Open();

    // -65539 before Open.
    int MoveFirst() override;
    int MoveNext() override;
    // The current row's record with a reference; the record the filter read
    // is the one handed out. -65539 without fetcher, -65537 without context.
    int GetRecord(zepCUDSRecord **out) override;
    // Deletes every row through its record's Delete, inside a transaction
    // begun here unless one is open (committed at the end, rolled back on
    // failure).
    int DeleteAll() override;
    // A stream on the current row: without flag 0x4 property is a field
    // ordinal (blob property ordinal << 16 | 100), with it a full property
    // id (needs provider flag bit 1, else -65589). Flag 0x1 reads, 0x2
    // writes.
    int OpenStream(unsigned int property, int flags, zepCUDSDBStream **out) override;
    // Stores the mode and passes it to the fetcher.
    int SetFetchMode(int mode) override;
    // Kind 0 or 5 with exactly one key: that key becomes the integer key for
    // the next MoveFirst (true); otherwise false.
    bool SetSeekKey(int key) override;
    bool SetContext(zepCUDSContext *context) override;

    // 0 accept, 100020 skip, 100021 stop, 100022 next seek, negative error.
    virtual int MatchCurrent();

    // The rowset's context, else its table's database's, with a reference;
    // null when neither.
    void GetContext(zepCUDSContext **out) const;
    // The same without a new reference.
    zepCUDSContext *Context() const;
    zepCUDSHandle *GetHandle() const { return m_Handle; }

protected:
    // Capability word 12: a rowset made for a table alone.
    explicit zepCEdbRowset(unsigned int capabilities);
    // The filter loop from the row the scan stands on.
    int Filter();
    // Gives the fetched row back and moves the scan to the first or next
    // row, holding the storage interface's lock once for both calls.
    int Step(bool first);
    int NextSeek();
    // Drops table, fetcher, restriction, handle (marked idle) and scan.
    void DropAll();

    zepCUDSObjectPtr<zepCUDSRestriction> m_Restriction;
    zepCUDSObjectPtr<zepCUDSContext> m_Context;
    zepCUDSObjectPtr<zepBCRecFetch> m_Fetcher;
    zepCUDSObjectPtr<zepCEdbTable> m_Table;
    zepCUDSObjectPtr<zepCUDSHandle> m_Handle;
    zepCUDSObjectPtr<zepBCEdbRowsetScroll> m_Scan;
};
