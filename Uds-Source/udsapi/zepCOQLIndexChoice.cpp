// Index seek choice for OQL statements.
#include "zepCOQLIndexChoice.h"

#include "UdsText.h"
#include "zepCDbFieldLayout.h"
#include "zepCDbTableLayout.h"

namespace {
// Translates a candidate's op code into a seek kind. Equality, 16, has no case of its own and
// reaches SeekEqual through default.
int seekKindOf(int opCode)
{
    switch (opCode) {
    case 1:
        return zepCUDSRestriction::SeekLess;
    case 2:
        return zepCUDSRestriction::SeekLessEqual;
    case 4:
        return zepCUDSRestriction::SeekGreater;
    case 8:
        return zepCUDSRestriction::SeekGreaterEqual;
    case 32:
        return zepCUDSRestriction::SeekPrefix;
    default:
        return zepCUDSRestriction::SeekEqual;
    }
}

bool isUpperBound(int opCode)
{
    return opCode == 1 || opCode == 2;
}

bool isLowerBound(int opCode)
{
    return opCode == 4 || opCode == 8;
}
} // namespace

bool zepCOQLIndexChoice::FindSingleFieldIndex(zepCDbLayout *layout, std::int32_t tableId,
                                              const zepCOQLIdxCandidate *candidate, zepCDbIndexLayout **index,
                                              std::int16_t &ordinal)
{
    if (!layout || !candidate)
        return false;
    zepCUDSObjectPtr<zepCDbTableLayout> table;
    if (!layout->FindTable(tableId, &table))
        return false;
    zepCUDSObjectPtr<zepCDbIndexLayoutEnum> indexes;
    table->EnumDistinctIndexes(&indexes);
    zepCDbIndexLayout *next = nullptr;
    while (indexes->Next(next)) {
        // Next hands over a counted reference. Holding it in current releases it on each way out
        // of the iteration, the continues included.
        zepCUDSObjectPtr<zepCDbIndexLayout> current;
        *&current = next; // adopts the enumerator's reference
        // An index over several fields is passed over even when the wanted field is its first.
        if (!current || current->GetFieldCount() != 1)
            continue;
        zepCUDSObjectPtr<zepCDbFieldLayout> field;
        if (!table->FindField(current->GetFieldOrdinal(0), &field))
            continue;
        if (UdsWcsICmp(field->GetName().c_str(), candidate->GetFieldName().c_str()) == 0) {
            // ordinal and index are written only on a hit; Detach passes the reference on to the
            // caller.
            ordinal = field->GetOrdinal();
            *index = current.Detach();
            return true;
        }
    }
    return false;
}

bool zepCOQLIndexChoice::Choose(zepCDbLayout *layout, std::int32_t tableId,
                                const std::vector<zepCUDSObjectPtr<zepCOQLIdxCandidate>> &candidates,
                                zepCDbIndexLayout **index, int &kind, zepCDbVariantList **keys,
                                zepCUDSObjectPtr<zepCOQLCondition> &condition)
{
    zepCOQLIdxCandidate *best = nullptr;
    zepCUDSObjectPtr<zepCDbIndexLayout> bestIndex;
    std::int16_t bestOrdinal = 0;
    zepCUDSObjectPtr<zepCDbVariantList> keyList;
    kind = zepCUDSRestriction::SeekEqual;
    for (const auto &c : candidates) {
        // An OID equality discards the index picked from an earlier candidate. The condition
        // released here can only be one the caller passed in, because setting one below ends the
        // loop.
        if (c->GetFieldName() == u"OID" && c->GetOpCode() == 16) {
            bestIndex.Release();
            condition.Release();
            keyList = zepCDbVariantList::Create();
            keyList->Add(c->GetValue());
            kind = zepCUDSRestriction::SeekOid;
            break;
        }
        zepCUDSObjectPtr<zepCDbIndexLayout> ix;
        std::int16_t ordinal = 0;
        // The first candidate with an index settles index, key and kind. A later one does not
        // replace it, even an equality after a range.
        if (!best) {
            if (FindSingleFieldIndex(layout, tableId, c, &ix, ordinal)) {
                best = c;
                bestIndex = ix;
                bestOrdinal = ordinal;
                // Works on a copy, since the property id must be set and the candidate's own value
                // stays as it is.
                zepCStdVariantT<zepCEdbVarData> key(c->GetValue());
                key.SetPropId(std::uint16_t(ordinal));
                keyList = zepCDbVariantList::Create();
                keyList->Add(key);
                kind = seekKindOf(c->GetOpCode());
            }
            continue;
        }
        // Pairs opposite bounds on the same index and field. For "x > 5 && x < 10" the seek is
        // SeekGreater with key 5, and "< 10" becomes the stop condition. Two bounds in one
        // direction, such as "> 5" and "> 8", do not pair; the second is left to Match.
        if (FindSingleFieldIndex(layout, tableId, c, &ix, ordinal) && ix->Equals(*bestIndex) &&
            ordinal == bestOrdinal &&
            ((isUpperBound(best->GetOpCode()) && isLowerBound(c->GetOpCode())) ||
             (isLowerBound(best->GetOpCode()) && isUpperBound(c->GetOpCode())))) {
            condition = new zepCOQLCondition(c);
            // The first complete pair ends the search, so candidates behind it are not looked at.
            break;
        }
    }
    // An OID seek has no index, so a missing index alone does not mean failure; kind tells the two
    // apart.
    if (!bestIndex && kind != zepCUDSRestriction::SeekOid)
        return false;
    *index = bestIndex.Detach();
    *keys = keyList.Detach();
    return true;
}
