// The expression tree of one OQL statement.
#pragma once

#include "zepBCOQLNode.h"

class zepCOQLTree : public zepCUDSObject
{
public:
    explicit zepCOQLTree(zepBCOQLNode *root) : m_root(root) {}
    // Cuts the tree's cycles before the root goes.
    ~zepCOQLTree() override;

    // -65559 without a root; else the root's Evaluate.
    int Evaluate(zepBCOQLNode::Value &out, zepBCOQLEvalContext *context);
    // Resets the cache of every node, depth first.
    void ClearCache();
    // The root with a reference for the receiver (null when there is none).
    void GetRoot(zepBCOQLNode **out) const { *out = m_root.Copy(); }
    zepBCOQLNode *Root() const { return m_root; }

    // Quick test: false without a root, or when the root is an "&&" one of
    // whose children already caches a value that converts to bool false.
    bool MayMatch() const;

private:
    zepCUDSObjectPtr<zepBCOQLNode> m_root;
};
