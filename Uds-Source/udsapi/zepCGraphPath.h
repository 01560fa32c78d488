// Breadth-first search state of one reference-path search: every node ever
// added (with the node it was reached from), the queue order, the current
// node and the node at which the target was last reached. Only simple paths
// are formed: a node whose table already lies on the current node's chain is
// refused.
#pragma once

#include "zepCUDSEnum.h"
#include "zepCUDSObjectPtr.h"

#include <deque>

template <class N>
class zepCGraphPath;

template <class N>
struct zepCGraphPathNode
{
    N value;
    zepCGraphPathNode *parent; // the node it was reached from
    zepCGraphPathNode *next;   // the next node in the order added
};

// Walks from a path node up through the parent links to the start node.
template <class N>
class zepCGraphPathIter
{
public:
    explicit zepCGraphPathIter(const zepCGraphPathNode<N> *node = nullptr) : m_node(node), m_end(node == nullptr) {}
    const N &operator*() const { return m_node->value; }
    zepCGraphPathIter &operator++()
    {
        m_node = m_node ? m_node->parent : nullptr;
        m_end = m_node == nullptr;
        return *this;
    }
    bool operator==(const zepCGraphPathIter &o) const { return m_end == o.m_end && (m_end || m_node == o.m_node); }
    bool operator!=(const zepCGraphPathIter &o) const { return !(*this == o); }
    bool AtEnd() const { return m_end; }

private:
    const zepCGraphPathNode<N> *m_node;
    bool m_end;
};

template <class N>
class zepCGraphPath
{
public:
    typedef zepCGraphPathNode<N> Node;

    zepCGraphPath() : m_first(nullptr), m_last(nullptr), m_current(nullptr), m_lastTarget(nullptr) {}
    zepCGraphPath(const zepCGraphPath &) = delete;
    zepCGraphPath &operator=(const zepCGraphPath &) = delete;

    void SetTarget(const N &target) { m_target = target; }
    // Two nodes are the same when they stand for the same table.
    bool IsTarget(const N &node) const { return node.TableId == m_target.TableId; }

    // Refuses (false, nothing added) a node whose table is the current
    // node's or lies on its parent chain. Otherwise queues it below the
    // current node (the first node added becomes the current one) and
    // answers whether it reaches the target, remembering it if so.
    bool Add(const N &node)
    {
        for (const Node *n = m_current; n; n = n->parent) {
            if (n->value.TableId == node.TableId)
                return false;
        }
        m_nodes.push_back(Node{node, m_current, nullptr});
        Node *added = &m_nodes.back();
        if (m_last)
            m_last->next = added;
        else
            m_first = added;
        m_last = added;
        if (!m_current)
            m_current = added;
        if (IsTarget(node)) {
            m_lastTarget = added;
            return true;
        }
        return false;
    }
    // To the next queued node that is not of the target table.
    void Advance()
    {
        if (!m_current)
            return;
        do
            m_current = m_current->next;
        while (m_current && IsTarget(m_current->value));
    }
    bool IsDone() const { return m_current == nullptr; }
    // false when done.
    bool GetCurrent(N &out) const
    {
        if (!m_current)
            return false;
        out = m_current->value;
        return true;
    }
    const Node *Current() const { return m_current; }
    int GetNodeCount() const { return int(m_nodes.size()); }

    // The path that last reached the target, from the target node up to the
    // start node (the current node's path before any target was reached).
    zepCGraphPathIter<N> Begin() const { return zepCGraphPathIter<N>(m_lastTarget ? m_lastTarget : m_current); }
    zepCGraphPathIter<N> End() const { return zepCGraphPathIter<N>(); }
    // An enumerator over a path reports no count.
    int Size() const { return 0; }
    // An enumerator over Begin()..End(), with one reference for the caller;
    // the path must outlive it.
    void CreateEnum(zepCUDSEnum<N, zepCGraphPath> **out) const
    {
        zepCUDSObjectPtr<zepCUDSEnum<N, zepCGraphPath>> e = new zepCUDSEnum<N, zepCGraphPath>(*this);
        *out = e.Detach();
    }

private:
    std::deque<Node> m_nodes; // stable addresses; kept until the search ends
    N m_target;
    Node *m_first;
    Node *m_last;
    Node *m_current;
    Node *m_lastTarget;
};

template <class N>
struct zepCUDSEnumTraits<zepCGraphPath<N>>
{
    typedef zepCGraphPathIter<N> Iterator;
    static Iterator Begin(const zepCGraphPath<N> &p) { return p.Begin(); }
    static Iterator End(const zepCGraphPath<N> &p) { return p.End(); }
    static int Count(const zepCGraphPath<N> &p) { return p.Size(); }
};
