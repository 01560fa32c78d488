// Evaluation entry, cache reset and the quick may-match test of an OQL tree.
#include "zepCOQLTree.h"

#include "UdsResult.h"
#include "zepBCOQLOpNode.h"
#include "zepCOQLIdxCandidate.h"
#include "zepCOQLLiteralNode.h"

#include <string>
#include <utility>
#include <vector>

// Parents and children can hold each other in reference cycles, so releasing the root alone would
// not free them.
zepCOQLTree::~zepCOQLTree()
{
    if (m_root) {
        m_root->ClearTree();
        m_root.Release();
    }
}

int zepCOQLTree::Evaluate(zepBCOQLNode::Value &out, zepBCOQLEvalContext *context)
{
    if (!m_root)
        return UDS_E_CATASTROPHIC;
    return m_root->Evaluate(out, context);
}

void zepCOQLTree::ClearCache()
{
    if (!m_root)
        return;
    // An explicit stack keeps a deep tree off the call stack. Children are pushed last to first,
    // so child 0 is popped first.
    std::vector<zepBCOQLNode *> stack{m_root};
    while (!stack.empty()) {
        zepBCOQLNode *n = stack.back();
        stack.pop_back();
        n->ClearCache();
        for (int i = n->GetChildCount() - 1; i >= 0; --i)
            stack.push_back(n->OperandAt(i));
    }
}

// Evaluates nothing: a child without a cached value, or with one that does not convert to bool,
// counts as a possible match. In "a == 1 && 0" the literal 0 is its own cache, so the answer is
// false.
bool zepCOQLTree::MayMatch() const
{
    if (!m_root)
        return false;
    if (m_root->GetKind() != OQL_KIND_BINARY || static_cast<zepBCOQLOpNode *>(m_root.operator->())->GetOpCode() != 64)
        return true;
    for (int i = 0; i < m_root->GetChildCount(); ++i) {
        zepBCOQLNode::Value cached, asBool;
        if (m_root->OperandAt(i)->GetCached(cached) && cached.ChangeType(12, &asBool) && !bool(asBool))
            return false;
    }
    return true;
}

namespace {
const int kAnd = 64;
const int kLike = 32;

// The cast is unchecked; callers make sure first that the node is a binary operator.
int opCodeOf(zepBCOQLNode *node)
{
    return static_cast<zepBCOQLOpNode *>(node)->GetOpCode();
}
} // namespace

bool zepCOQLTree::MakeIdxCandidate(zepBCOQLNode *node, zepCOQLIdxCandidate **out)
{
    if (!node || node->GetKind() != OQL_KIND_BINARY || node->GetChildCount() != 2)
        return false;
    int op = opCodeOf(node);
    if (op != 1 && op != 2 && op != 4 && op != 8 && op != 16 && op != kLike)
        return false;
    zepBCOQLNode *field = node->OperandAt(0);
    zepBCOQLNode *constant = node->OperandAt(1);
    if (constant->GetKind() == OQL_KIND_FIELD) {
        if (field->GetKind() != OQL_KIND_VALUE || op == kLike)
            return false;
        std::swap(field, constant);
        // Indexed by op code: 1 and 4 change places, as do 2 and 8, so "5 < age" is stored as "age
        // > 5". Code 16 is symmetric and lies outside the table.
        static const int mirrored[] = {0, 4, 8, 0, 1, 0, 0, 0, 2};
        if (op != 16)
            op = mirrored[op];
    } else if (field->GetKind() != OQL_KIND_FIELD || constant->GetKind() != OQL_KIND_VALUE) {
        return false;
    }
    auto *literal = static_cast<zepCOQLLiteralNode *>(field);
    if (literal->GetEntity() && literal->GetEntity()->GetKey().GetLength() > 0)
        return false; // a field of a related record
    zepBCOQLNode::Value value;
    constant->GetCached(value);
    if (op == kLike) {
        if (value.GetType() != 3)
            return false;
        std::u16string pattern = value.GetString() ? value.GetString() : u"";
        // "ab%" keeps op 32 with the prefix "ab", "ab" becomes op 16, and "a%b" or "a?" gives no
        // candidate.
        for (size_t i = 0; i < pattern.size(); ++i) {
            if (pattern[i] == u'?' || (pattern[i] == u'%' && i + 1 != pattern.size()))
                return false;
        }
        if (!pattern.empty() && pattern.back() == u'%')
            pattern.pop_back();
        else if (!pattern.empty())
            op = 16;
        value = pattern.c_str();
    }
    *out = zepCUDSObjectPtr<zepCOQLIdxCandidate>(new zepCOQLIdxCandidate(literal->GetFieldName(), value, op)).Detach();
    return true;
}

// The count returned includes entries that were in out before the call. A child of the chain that
// yields no candidate, such as an "||", is left out, so the candidates narrow the search but need
// not cover the whole statement.
int zepCOQLTree::CollectIdxCandidates(std::vector<zepCUDSObjectPtr<zepCOQLIdxCandidate>> &out) const
{
    if (!m_root || m_root->GetKind() != OQL_KIND_BINARY)
        return int(out.size());
    zepCUDSObjectPtr<zepCOQLIdxCandidate> c;
    if (MakeIdxCandidate(m_root, &c)) {
        out.push_back(c);
        return int(out.size());
    }
    if (opCodeOf(m_root) != kAnd)
        return int(out.size());
    // Depth-first over the "&&" chain, children in order; an explicit stack
    // keeps a long chain off the call stack.
    std::vector<std::pair<zepBCOQLNode *, int>> stack{{m_root, 0}};
    while (!stack.empty()) {
        auto &top = stack.back();
        if (top.second >= top.first->GetChildCount()) {
            stack.pop_back();
            continue;
        }
        // The child index advances before any push, because push_back may move the elements and
        // leave top dangling. "a == 1 && b == 2 && c == 3" nests to the left, so the inner "&&" is
        // finished before c is reached.
        zepBCOQLNode *child = top.first->OperandAt(top.second++);
        if (child->GetKind() != OQL_KIND_BINARY)
            continue;
        if (opCodeOf(child) == kAnd) {
            stack.push_back({child, 0});
            continue;
        }
        zepCUDSObjectPtr<zepCOQLIdxCandidate> cand;
        if (MakeIdxCandidate(child, &cand))
            out.push_back(cand);
    }
    return int(out.size());
}
