// A record's child map: per reference id the queue of child records linked
// to it in memory (each held once), in the order they were linked. An
// element is only nulled, not erased, while a visit may be walking the
// queue; visits and rowsets skip null elements.
#pragma once

#include "zepCRelatedListEntry.h"
#include "zepCSmallMap.h"

class zepBCRecordVisitor;
class zepCUDSContext;
class zepCUDSRecordFilter;
class zepCUDSRecord;
class zepCUDSRowset;

class zepCChildMap : public zepCSmallMap<zepCRelatedListEntry>
{
public:
    // Appends the record to the live entry for the reference (appended when
    // missing). A record linked twice is listed twice.
    void AddChild(int referenceId, zepCUDSRecord *record);
    // The first non-null child of the live entry (out may be null).
    bool GetFirstChild(int referenceId, zepCUDSRecord **out) const;
    // In the live entry for the reference, the first element holding the
    // record is erased, or with nullOut only set to null.
    void RemoveChild(int referenceId, zepCUDSRecord *record, bool nullOut);
    // VisitRelated (child, 0, reference id) for every non-null child of
    // every live entry, in order; false as soon as the visitor answers
    // false.
    bool VisitChildren(zepBCRecordVisitor *visitor);
    // Without unbindChildren the map is emptied; with it every child is
    // first unlinked from its parent (the unbind visit).
    void ReleaseAll(bool unbindChildren);
    // A rowset over the live queue of the reference, read in place, with
    // query as its filter (prepared for the table of the first child; its
    // negative answer is returned). An empty rowset and 100001 when there is
    // no such queue or it is empty.
    int OpenChildRowset(zepCUDSContext *context, int referenceId, zepCUDSRecordFilter *query,
                        zepCUDSRowset **out);
};

// The record that holds this, which completes the type held here; it includes
// this header first, so it comes after the class.
#include "zepCUDSRecord.h"
