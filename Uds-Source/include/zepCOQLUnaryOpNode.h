// A unary operator node ("-", "+", "!") over its one child.
#pragma once

#include "UdsResult.h"
#include "zepBCOQLOpNode.h"
#include "zepCOQLBinaryOpNode.h"
#include "zepCOQLOperators.h"

template <class Op>
class zepCOQLUnaryOpNode : public zepBCOQLOpNode
{
public:
    int GetKind() const override { return OQL_KIND_UNARY; }
    int GetOpCode() const override { return Op::GetOpCode(); }

    // A cached result answers at once. An error from the child is passed on unchanged, and as
    // StoreResult is reached only after Apply succeeds, a failed evaluation stores nothing.
    int Evaluate(Value &out, zepBCOQLEvalContext *context) override
    {
        if (GetCached(out))
            return 0;
        zepBCOQLNode *child = OperandAt(0);
        // An operator node without an operand is a malformed tree, reported as an internal error.
        if (!child)
            return UdsTraceError(ZEP_OQL_NODES_SOURCE, 190, UDS_E_INTERNAL);
        Value v;
        const int r = child->Evaluate(v, context);
        if (r != 0)
            return r;
        Value result;
        if (!m_op.Apply(v, result))
            return UDS_E_UNARY_OP;
        return StoreResult(result, out);
    }

private:
    Op m_op;
};
