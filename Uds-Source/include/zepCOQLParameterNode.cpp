// Parameter nodes: the single bound value of a named parameter.
#include "zepCOQLParameterNode.h"

#include "UdsResult.h"
#include "zepBCOQLEvalContext.h"
#include "zepCOQLParameter.h"

bool zepCOQLParameterNode::GetParameter(zepBCOQLEvalContext *context, zepCOQLParameter **out) const
{
    return context->GetParameter(m_name, out);
}

int zepCOQLParameterNode::Evaluate(Value &out, zepBCOQLEvalContext *context)
{
    zepCUDSObjectPtr<zepCOQLParameter> param;
    // No cached result is consulted first, so a later evaluation sees the parameter as it is bound
    // then.
    if (!context->GetParameter(m_name, &param))
        return UDS_E_PARAM_NOT_FOUND;
    const int count = param->GetCount();
    // Exactly one value is accepted; none and several get different error codes, so callers can
    // tell them apart.
    if (count == 0)
        return UDS_E_PARAM_TYPE2;
    if (count > 1)
        return UDS_E_PARAM_TYPE;
    Value value;
    param->GetAt(0, value);
    return StoreResult(value, out);
}
