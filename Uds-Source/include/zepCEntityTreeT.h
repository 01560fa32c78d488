// An entity tree: a root (null name or id 0) and nodes below it, each
// standing for the records reached through one more relation. Paths that
// begin with the same keys share their nodes.
#pragma once

#include "zepCEntityNodeT.h"

#include <vector>

template <class T>
class zepCEntityTreeT : public zepCUDSObject
{
public:
    typedef zepCEntityNodeT<T> Node;

    zepCEntityTreeT() : m_root(new Node(T())) {}
    ~zepCEntityTreeT() override { Clear(); }

    // The root with a reference for the receiver (null after Clear).
    void GetRoot(Node **out) const { *out = m_root.Copy(); }
    Node *Root() const { return m_root; }

    // The node under parent (the root when parent is null) with key: parent
    // itself when its own key equals key, else its first child with that
    // key, else a new child. Handed out with a reference.
    void Add(Node *parent, const T &key, Node **out)
    {
        if (!parent)
            parent = m_root;
        if (Find(parent, key, out, true))
            return;
        zepCUDSObjectPtr<Node> node = new Node(key);
        parent->AddChild(node);
        *out = node.Detach();
    }

    // node itself when its key equals key; else, in child order, each
    // child's own key (direct) or each child's subtree (not direct). The
    // first match is handed out with a reference.
    bool Find(Node *node, const T &key, Node **out, bool direct = true) const
    {
        if (!node)
            return false;
        if (node->GetKey() == key) {
            *out = zepCUDSObjectPtr<Node>(node).Detach();
            return true;
        }
        if (direct) {
            for (int i = 0; i < node->GetChildCount(); ++i) {
                Node *c = node->EntityChildAt(i);
                if (c->GetKey() == key) {
                    *out = zepCUDSObjectPtr<Node>(c).Detach();
                    return true;
                }
            }
            return false;
        }
        // Pre-order walk of the subtree with an explicit stack: the same
        // first match as the recursive search, at any depth.
        std::vector<std::pair<Node *, int>> stack{{node, 0}};
        while (!stack.empty()) {
            auto &top = stack.back();
            if (top.second >= top.first->GetChildCount()) {
                stack.pop_back();
                continue;
            }
            Node *c = top.first->EntityChildAt(top.second++);
            if (c->GetKey() == key) {
                *out = zepCUDSObjectPtr<Node>(c).Detach();
                return true;
            }
            stack.push_back({c, 0});
        }
        return false;
    }

    // Cuts the tree's cycles and drops the root.
    void Clear()
    {
        if (m_root) {
            m_root->ClearTree();
            m_root.Release();
        }
    }

private:
    zepCUDSObjectPtr<Node> m_root;
};
