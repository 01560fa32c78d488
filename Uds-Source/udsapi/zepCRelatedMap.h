// A record's related map: per reference id the parent record reached through
// it (one reference held). Removed entries stay in the map, holding their
// parent, so that an unbind walk can still follow them; lookups see only
// live entries. The key table id + 1000000 is the entity's Root link.
#pragma once

#include "zepCRelatedEntry.h"
#include "zepCSmallMap.h"

class zepCUDSRecord;

class zepCRelatedMap : public zepCSmallMap<zepCRelatedEntry>
{
public:
    // The live entry for the reference gets the parent, or a new entry is
    // appended.
    void SetRelated(zepCUDSRecord *parent, int referenceId);
    // The first live entry for the reference is marked removed.
    void RemoveRelated(int referenceId);
    // The first live entry's record (out may be null); false when none.
    bool FindRelated(int referenceId, zepCUDSRecord **out) const;
    // Without unlink the map is emptied. With it every entry, removed ones
    // too, takes record out of its parent's child list under the entry's
    // reference id, and a parent reached through record's Root link is
    // marked deleted; the entries stay.
    void UnlinkAll(bool unlink, zepCUDSRecord *record);
};

// The record that holds this, which completes the type held here; it includes
// this header first, so it comes after the class.
#include "zepCUDSRecord.h"
