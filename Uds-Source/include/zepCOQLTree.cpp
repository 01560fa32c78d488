// Evaluation entry, cache reset and the quick may-match test of an OQL tree.
#include "zepCOQLTree.h"

#include "UdsResult.h"
#include "zepBCOQLOpNode.h"

#include <vector>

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
    std::vector<zepBCOQLNode *> stack{m_root};
    while (!stack.empty()) {
        zepBCOQLNode *n = stack.back();
        stack.pop_back();
        n->ClearCache();
        for (int i = n->GetChildCount() - 1; i >= 0; --i)
            stack.push_back(n->OperandAt(i));
    }
}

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
