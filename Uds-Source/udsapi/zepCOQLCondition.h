// The second bound of a range seek: while the scan runs in index order, the
// first record whose field no longer satisfies the bound ends it (100021).
#pragma once

#include "zepCOQLIdxCandidate.h"
#include "zepCOQLOperators.h"

#include <memory>

class zepCUDSRecord;

class zepCOQLCondition : public zepCUDSObject
{
public:
    // The predicate follows the candidate's op code: 1 "<", 2 "<=", 4 ">",
    // 8 ">="; any other code gives a condition without predicate.
    explicit zepCOQLCondition(zepCOQLIdxCandidate *candidate);

    zepCOQLIdxCandidate *GetCandidate() const { return m_candidate; }
    bool HasPredicate() const { return m_predicate != nullptr; }

    // The bound applied to the record's field value (left) and the
    // candidate's constant (right): 0 within the bound, 100021 past it,
    // -65553 when it cannot be applied, -65537 without predicate.
    int CheckValue(const zepCStdVariantT<zepCEdbVarData> &fieldValue) const;
    // The bound on the record's field of the candidate's name: CheckValue's
    // answers, -65536 for a null record, -65571 when it has no such field.
    int Check(zepCUDSRecord *record) const;

private:
    zepCUDSObjectPtr<zepCOQLIdxCandidate> m_candidate;
    std::unique_ptr<zepBCBinaryPredEval, void (*)(zepBCBinaryPredEval *)> m_predicate;
};
