// Field references: asked of the context once, then cached.
#include "zepCOQLLiteralNode.h"

#include "UdsResult.h"
#include "zepBCOQLEvalContext.h"

int zepCOQLLiteralNode::Evaluate(Value &out, zepBCOQLEvalContext *context)
{
    if (!m_cached) {
        const int r = context->GetFieldValue(m_entity, m_fieldName, m_cachedValue);
        // No binding yet: the query binds related records and evaluates again.
        if (r == UDS_E_OQL_NO_ENTITY)
            return UDS_S_NOTHING;
        if (r < 0)
            return r;
        m_cached = true;
    }
    out = m_cachedValue;
    return 0;
}
