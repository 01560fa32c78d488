// A node of an entity tree, keyed by a relation name (zepstring_t) in an OQL
// statement's entity tree or by a reference id (int) in the reference-id
// tree of a reference-path search.
#pragma once

#include "zepBCASTNode.h"

template <class T>
class zepCEntityNodeT : public zepBCASTNode
{
public:
    explicit zepCEntityNodeT(const T &key) : m_key(key) {}

    const T &GetKey() const { return m_key; }

    // The child at i as an entity node, without a new reference (children of
    // an entity node are always entity nodes of the same key type).
    zepCEntityNodeT *EntityChildAt(int i) const { return static_cast<zepCEntityNodeT *>(ChildAt(i)); }

private:
    T m_key;
};
