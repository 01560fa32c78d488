// A binary operator node: two children, left then right. Both operands are
// always evaluated ("&&" and "||" do not short-circuit); an operand from an
// absent related record makes the result 0, except that "||" then takes the
// other operand's value.
#pragma once

#include "UdsResult.h"
#include "zepBCOQLOpNode.h"
#include "zepCOQLOperators.h"

// Source path under which operator nodes trace a missing child.
#define ZEP_OQL_NODES_SOURCE "Uds-Source/include/zepparser"

template <class Op>
class zepCOQLBinaryOpNode : public zepBCOQLOpNode
{
public:
    int GetKind() const override { return OQL_KIND_BINARY; }
    int GetOpCode() const override { return Op::GetOpCode(); }

    int Evaluate(Value &out, zepBCOQLEvalContext *context) override
    {
        if (GetCached(out))
            return 0;
        zepBCOQLNode *left = OperandAt(0);
        zepBCOQLNode *right = OperandAt(1);
        if (!left)
            return UdsTraceError(ZEP_OQL_NODES_SOURCE, 363, UDS_E_INTERNAL);
        if (!right)
            return UdsTraceError(ZEP_OQL_NODES_SOURCE, 366, UDS_E_INTERNAL);

        Value l, r;
        const int r1 = left->Evaluate(l, context);
        if (r1 < 0 && r1 != UDS_E_UNBOUND_ENTITY)
            return r1;
        const int r2 = right->Evaluate(r, context);
        if (r2 < 0 && r2 != UDS_E_UNBOUND_ENTITY)
            return r2;

        if (r1 == UDS_E_UNBOUND_ENTITY || r2 == UDS_E_UNBOUND_ENTITY) {
            if (r1 == UDS_S_NOTHING || r2 == UDS_S_NOTHING)
                return UDS_S_NOTHING;
            if (Op::GetOpCode() == zepCOQLOr::GetOpCode() && r1 != r2)
                return StoreResult(r1 == UDS_E_UNBOUND_ENTITY ? r : l, out);
            return StoreResult(Value(0), out);
        }
        if (r1 != 0 || r2 != 0)
            return UDS_S_NOTHING;

        if (Op::GetOpCode() == zepCOQLDiv::GetOpCode() && r.Compare(0) == 4)
            return UDS_E_DIVIDE_BY_ZERO;
        // A failing operator leaves the cache as it was.
        Value result;
        if (!m_op.Apply(l, r, result))
            return UDS_E_BINARY_OP;
        return StoreResult(result, out);
    }

private:
    Op m_op;
};
