// The QuickSpell (type-ahead) rowset: walks the QuickSpell rows whose
// lower-case word starts with a prefix, keeps those of the wanted object
// types and hands out the records that own the words.
#pragma once

#include "zepCEdbRecFetch.h"
#include "zepCEdbRowset.h"

class zepCEdbDatabase;
class zepCUDSObjectTypes;

class zepCQSRowset : public zepCEdbRowset
{
public:
    zepCQSRowset();
    ~zepCQSRowset() override;

    // Sets the rowset up for the prefix (null: every word; used as given,
    // the stored words are lower case) and the object types (null: all).
    // -65536 without database, -65564 when the QuickSpell table has no index
    // on its Value field alone, else the failure of opening table or cursor.
    int Open(const char16_t *text, zepCUDSObjectTypes *types, zepCEdbDatabase *database);

    // Reads the QuickSpell row under the handle and lets the filter find its
    // owner: 0 found, 100020 another object type, 100002 no owner (the move
    // skips the row), negative on failure.
    int MatchCurrent() override;

private:
    zepCUDSObjectPtr<zepCEdbRecFetch> m_InnerFetcher;
};
