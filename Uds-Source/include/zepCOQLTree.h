// The expression tree of one OQL statement.
#pragma once

#include "zepBCOQLNode.h"

#include <vector>

class zepCOQLIdxCandidate;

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

    // The comparisons of a field of the record under test with a constant
    // that an index could serve: the root when it is one, else those of the
    // chain of "&&" at the top of the statement, left to right (never below
    // "||" or "!"). Appends them and returns how many there are.
    int CollectIdxCandidates(std::vector<zepCUDSObjectPtr<zepCOQLIdxCandidate>> &out) const;
    // A candidate for a binary node of op code 1, 2, 4, 8, 16 or 32 between a
    // field of the record under test and a constant, either way round (a
    // constant on the left mirrors the operator); LIKE only for a pattern
    // without "?" and with "%" at most at its end (cut off: a prefix; none:
    // an equality).
    static bool MakeIdxCandidate(zepBCOQLNode *node, zepCOQLIdxCandidate **out);

private:
    zepCUDSObjectPtr<zepBCOQLNode> m_root;
};
