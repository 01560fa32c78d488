// Literal nodes: the constant is its own cache.
#include "zepCOQLValueNode.h"

int zepCOQLValueNode::Evaluate(Value &out, zepBCOQLEvalContext *)
{
    out = m_value;
    return 0;
}

bool zepCOQLValueNode::GetCached(Value &out) const
{
    out = m_value;
    return true;
}
