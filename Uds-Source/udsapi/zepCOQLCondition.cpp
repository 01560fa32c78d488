// Range-seek stop condition.
#include "zepCOQLCondition.h"

#include "UdsResult.h"
#include "zepCUDSRecord.h"

namespace {
template <class P>
void destroy(zepBCBinaryPredEval *p)
{
    // Deletes through the type make created, so this does not depend on a virtual destructor in
    // the base.
    delete static_cast<P *>(p);
}
// A unique_ptr with a function pointer as deleter needs one even while it is empty; it is not
// called for a null pointer.
void destroyNothing(zepBCBinaryPredEval *) {}

template <class P>
std::unique_ptr<zepBCBinaryPredEval, void (*)(zepBCBinaryPredEval *)> make()
{
    return {new P, destroy<P>};
}
} // namespace

zepCOQLCondition::zepCOQLCondition(zepCOQLIdxCandidate *candidate) : m_candidate(candidate), m_predicate(nullptr, destroyNothing)
{
    // A null candidate counts as code 0 and, like 16 and 32, ends in default without a predicate.
    switch (candidate ? candidate->GetOpCode() : 0) {
    case 1:
        // The move assignment brings the matching deleter along and replaces destroyNothing.
        m_predicate = make<zepCOQLLe>();
        break;
    case 2:
        m_predicate = make<zepCOQLLeq>();
        break;
    case 4:
        m_predicate = make<zepCOQLGe>();
        break;
    case 8:
        m_predicate = make<zepCOQLGeq>();
        break;
    default:
        break;
    }
}

int zepCOQLCondition::CheckValue(const zepCStdVariantT<zepCEdbVarData> &fieldValue) const
{
    if (!m_predicate)
        return UdsTraceError("Uds-Source/udsapi/zepquery", 1263, UDS_E_INTERNAL);
    zepCStdVariantT<zepCEdbVarData> result;
    if (!m_predicate->Apply(fieldValue, m_candidate->GetValue(), result))
        return UDS_E_BINARY_OP;
    // With the bound "< 10", a field of 9 gives 0 and a field of 10 gives UDS_S_SKIP_END.
    return bool(result) ? 0 : UDS_S_SKIP_END;
}

int zepCOQLCondition::Check(zepCUDSRecord *record) const
{
    if (!record)
        return UDS_TRACE_ERROR(UDS_E_INVALIDARG);
    // Goes straight to CheckValue's error, so a missing field is not reported in its place.
    if (!m_predicate)
        return CheckValue(zepCStdVariantT<zepCEdbVarData>());
    const zepCUDSRecord::Value *value = record->GetValueByName(m_candidate->GetFieldName().c_str());
    if (!value)
        return UDS_TRACE_ERROR(UDS_E_NO_FIELD_NAME);
    return CheckValue(*value);
}
