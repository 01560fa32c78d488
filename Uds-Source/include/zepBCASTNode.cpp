// Tree links of OQL and entity-tree nodes.
#include "zepBCASTNode.h"

#include <cstddef>

zepBCASTNode::~zepBCASTNode() = default;

int zepBCASTNode::AddChild(zepBCASTNode *node)
{
    if (!node)
        return -1;
    m_children.emplace_back(node);
    node->SetParent(this);
    return int(m_children.size()) - 1;
}

bool zepBCASTNode::GetChild(int i, zepBCASTNode **out) const
{
    if (i < 0 || i >= int(m_children.size()))
        return false;
    *out = m_children[std::size_t(i)].Copy();
    return true;
}

int zepBCASTNode::GetChildCount() const
{
    return int(m_children.size());
}

zepBCASTNode *zepBCASTNode::ChildAt(int i) const
{
    if (i < 0 || i >= int(m_children.size()))
        return nullptr;
    return m_children[std::size_t(i)];
}

void zepBCASTNode::SetParent(zepBCASTNode *node)
{
    m_parent = node;
}

bool zepBCASTNode::GetParent(zepBCASTNode **out) const
{
    if (!m_parent)
        return false;
    *out = m_parent.Copy();
    return true;
}

void zepBCASTNode::ClearTree()
{
    // Depth-first, children in order, each node's links cut after its
    // subtree, exactly as the recursive form; an explicit stack keeps it
    // independent of the tree's depth. The stack holds references so that no
    // node dies while it is still to be visited.
    struct Frame
    {
        zepCUDSObjectPtr<zepBCASTNode> node;
        std::size_t next;
    };
    std::vector<Frame> stack;
    stack.push_back({this, 0});
    while (!stack.empty()) {
        Frame &top = stack.back();
        zepBCASTNode *n = top.node;
        if (top.next < n->m_children.size()) {
            zepBCASTNode *child = n->m_children[top.next++];
            stack.push_back({child, 0});
            continue;
        }
        n->m_children.clear();
        n->m_parent.Release();
        stack.pop_back();
    }
}

bool zepBCASTNode::CheckRefCounts(bool isRoot) const
{
    std::vector<std::pair<const zepBCASTNode *, bool>> stack{{this, isRoot}};
    while (!stack.empty()) {
        const auto [n, root] = stack.back();
        stack.pop_back();
        const int allowed = 1 + int(n->m_children.size()) + (n->m_parent ? 1 : 0);
        if (!root && n->GetRefCount() > allowed)
            return false;
        for (const auto &c : n->m_children)
            stack.push_back({c, false});
    }
    return true;
}
