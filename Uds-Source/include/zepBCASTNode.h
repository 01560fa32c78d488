// Base of every node of the OQL expression tree and of the entity trees.
//
// Parent and children hold references on each other, so a tree is a set of
// reference cycles: its owner calls ClearTree on the root before releasing it.
#pragma once

#include "zepCUDSObjectPtr.h"

#include <vector>

class zepBCASTNode : public zepCUDSObject
{
public:
    ~zepBCASTNode() override;

    // Appends node and makes this node its parent; the index of the new
    // child, or -1 for a null node.
    int AddChild(zepBCASTNode *node);
    // false when i is not below the child count; else the child, with a
    // reference for the receiver.
    bool GetChild(int i, zepBCASTNode **out) const;
    int GetChildCount() const;
    // The child without a new reference (null when i is out of range).
    zepBCASTNode *ChildAt(int i) const;

    void SetParent(zepBCASTNode *node);
    // false when there is none; else the parent, with a reference added.
    bool GetParent(zepBCASTNode **out) const;

    // Cuts the cycles of the subtree: every child is cleared in order, then
    // the child list is emptied and the parent link released. Iterative, so
    // a deep tree cannot exhaust the stack.
    void ClearTree();

    // Integrity test: every node of the subtree holds at most 1 + its child
    // count + 1 (with a parent) references; the node itself is exempt when
    // isRoot is true.
    bool CheckRefCounts(bool isRoot) const;

private:
    std::vector<zepCUDSObjectPtr<zepBCASTNode>> m_children;
    zepCUDSObjectPtr<zepBCASTNode> m_parent;
};
