// A string or number literal of an OQL statement.
#pragma once

#include "zepBCOQLNode.h"

class zepCOQLValueNode : public zepBCOQLNode
{
public:
    explicit zepCOQLValueNode(const Value &value) : m_value(value) {}

    int Evaluate(Value &out, zepBCOQLEvalContext *context) override;
    int GetKind() const override { return OQL_KIND_VALUE; }
    bool GetCached(Value &out) const override;
    // Nothing to reset: GetCached has to go on answering with the constant after the tree's
    // ClearCache has visited this node.
    void ClearCache() override {}

    const Value &GetValue() const { return m_value; }

private:
    Value m_value;
};
