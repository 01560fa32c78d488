// How an OQL query picks its index seek from the candidates of its
// statement (zepCOQLTree::CollectIdxCandidates) and the schema of its table:
// only single-field indexes are used; "OID == constant" wins as an OID seek;
// otherwise the first candidate with an index decides the seek kind, and a
// later opposite bound on the same index and field becomes the condition
// that stops the scan. Everything else stays for the query's Match.
#pragma once

#include "zepCDbIndexLayout.h"
#include "zepCDbLayout.h"
#include "zepCDbVariantList.h"
#include "zepCOQLCondition.h"
#include "zepCOQLIdxCandidate.h"
#include "zepCUDSRestriction.h"

#include <cstdint>
#include <vector>

class zepCOQLIndexChoice
{
public:
    // The first of the table's distinct indexes that has exactly one field
    // whose name equals the candidate's field name, ignoring case; with a
    // reference for the caller, and the field's ordinal. false when the
    // layout, the table or such an index is missing.
    static bool FindSingleFieldIndex(zepCDbLayout *layout, std::int32_t tableId, const zepCOQLIdxCandidate *candidate,
                                     zepCDbIndexLayout **index, std::int16_t &ordinal);

    // The seek for the candidates in order. true with the index (none for an
    // OID seek, kind zepCUDSRestriction::SeekOid), the seek kind and the key list (its value carries the
    // index field's ordinal as property id); false when no candidate has an
    // index. condition is replaced by a range pair's second bound and
    // dropped by an OID seek; otherwise it is left as it was.
    static bool Choose(zepCDbLayout *layout, std::int32_t tableId,
                       const std::vector<zepCUDSObjectPtr<zepCOQLIdxCandidate>> &candidates, zepCDbIndexLayout **index,
                       int &kind, zepCDbVariantList **keys, zepCUDSObjectPtr<zepCOQLCondition> &condition);
};
