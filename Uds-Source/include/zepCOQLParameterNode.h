// A named parameter (@name) of an OQL statement; its value is bound in the
// query's parameter map before the query runs.
#pragma once

#include "zepBCOQLNodeCached.h"
#include "zepstring_t.h"

class zepCOQLParameter;

class zepCOQLParameterNode : public zepBCOQLNodeCached
{
public:
    explicit zepCOQLParameterNode(const zepstring_t &name) : m_name(name) {}

    // Looks the parameter up on every call: -65561 when it is not bound,
    // -65562 when it has no value, -65560 when it has several.
    int Evaluate(Value &out, zepBCOQLEvalContext *context) override;
    int GetKind() const override { return OQL_KIND_PARAMETER; }

    // The context's parameter of this node's name.
    bool GetParameter(zepBCOQLEvalContext *context, zepCOQLParameter **out) const;
    const zepstring_t &GetName() const { return m_name; }

private:
    zepstring_t m_name;
};
