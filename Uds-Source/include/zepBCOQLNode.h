// Base of the nodes of an OQL expression tree. A node evaluates itself into
// a variant against an evaluation context; every node but the constant
// caches what it computed until ClearCache.
#pragma once

#include "zepBCASTNode.h"
#include "zepCStdVariantT.h"

class zepBCOQLEvalContext;

// GetKind answers.
enum
{
    OQL_KIND_BINARY = 0,
    OQL_KIND_UNARY = 1,
    OQL_KIND_VALUE = 2,
    OQL_KIND_FIELD = 3,
    OQL_KIND_PARAMETER = 4
};

class zepBCOQLNode : public zepBCASTNode
{
public:
    typedef zepCStdVariantT<zepCEdbVarData> Value;

    // 0 with a copy of the node's value in out; 100001 when an entity of the
    // expression has no binding yet; -65577 when one is bound to an absent
    // record; another negative code on failure (out then undefined).
    virtual int Evaluate(Value &out, zepBCOQLEvalContext *context) = 0;
    virtual int GetKind() const = 0;
    // true with a copy of the cached value; false when nothing is cached.
    virtual bool GetCached(Value &out) const = 0;
    virtual void ClearCache() = 0;

    // The child at i as an expression node, without a new reference.
    zepBCOQLNode *OperandAt(int i) const { return static_cast<zepBCOQLNode *>(ChildAt(i)); }
};
