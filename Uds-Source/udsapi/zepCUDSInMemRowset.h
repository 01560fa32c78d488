// A rowset of records held in memory: filled from another rowset, sorted,
// then walked. Adding a record after a walk began invalidates that walk
// (MoveNext answers -65585) until the next MoveFirst. The storage engine's
// Select uses it to hand out sorted rows.
#pragma once

#include "zepCUDSObjectPtr.h"
#include "zepCUDSRecord.h"
#include "zepCUDSRowsetOnSTL.h"

#include <vector>

class zepCUDSSortPred;

typedef std::vector<zepCUDSObjectPtr<zepCUDSRecord>> zepCUDSRecordVector;

class zepCUDSInMemRowset : public zepCUDSRowsetOnSTL<zepCUDSRecordVector>
{
public:
    zepCUDSInMemRowset();
    ~zepCUDSInMemRowset() override;

    int MoveFirst() override;
    int MoveNext() override;

    // Appends every row of the source (fetch mode 1): 0, -65537 for a null
    // source, or the source's error.
    int Fill(zepCUDSRowset *source);
    // Sorts the records with a copy of the predicate; equal records come out
    // in no defined order. -65537 for a null predicate; the first comparison
    // failure when one failed (every record is still there), else 0.
    int Sort(zepCUDSSortPred *predicate);
    // Holds the record at the end.
    void Append(zepCUDSRecord *record);

    int GetCount() const { return int(m_Records.size()); }
    // Record i of the current order; null outside the rowset.
    zepCUDSRecord *GetAt(int i) const
    {
        return i >= 0 && std::size_t(i) < m_Records.size() ? m_Records[std::size_t(i)] : nullptr;
    }

private:
    zepCUDSRecordVector m_Records;
    bool m_Enumerating;
};
