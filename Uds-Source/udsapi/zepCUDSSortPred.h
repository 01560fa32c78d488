// The "goes before" test of a sort, around a comparer. The first comparison
// that fails is kept, and from then on every test answers false, so a sort
// ends normally and the failure is reported afterwards (GetError).
//
// A sort routine may copy its predicate; a copy keeps its own error. Sort
// through a reference to one predicate (std::ref) so the error survives.
#pragma once

#include "zepCUDSComparer.h"
#include "zepCUDSObject.h"
#include "zepCUDSObjectPtr.h"

class zepCUDSRecord;

class zepCUDSSortPred : public zepCUDSObject
{
public:
    // descending 0: ascending order; anything else: descending.
    zepCUDSSortPred(zepCUDSComparer *comparer, int descending);
    zepCUDSSortPred(const zepCUDSSortPred &other) = default;
    zepCUDSSortPred &operator=(const zepCUDSSortPred &other) = default;
    ~zepCUDSSortPred() override;

    // true when a goes before b.
    bool Less(zepCUDSRecord *a, zepCUDSRecord *b);
    bool operator()(zepCUDSRecord *a, zepCUDSRecord *b) { return Less(a, b); }
    // The first comparison failure; 0 when none.
    int GetError() const { return m_Error; }
    bool IsDescending() const { return m_Descending != 0; }
    zepCUDSComparer *GetComparer() const { return m_Comparer; }

private:
    zepCUDSObjectPtr<zepCUDSComparer> m_Comparer;
    int m_Descending;
    int m_Error;
};
