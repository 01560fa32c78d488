// The result of a reference-path search: a tree of reference ids whose
// root (id 0) stands for the "from" table; each path from the root is one
// chain of references to the "to" table, paths with a common beginning
// sharing their nodes.
#pragma once

#include "zepCEntityTreeT.h"

#include <cstdint>
#include <vector>

class zepCDbRefIDTree : public zepCEntityTreeT<int>
{
public:
    // Adds each id below the node the previous one gave (the first below the
    // root); an id equal to its parent's resolves to the parent, so a
    // leading 0 stands for the root.
    void AddPath(const std::vector<std::int32_t> &ids)
    {
        zepCUDSObjectPtr<Node> current;
        GetRoot(&current);
        for (std::int32_t id : ids) {
            zepCUDSObjectPtr<Node> next;
            Add(current, id, &next);
            current = next;
        }
    }
};
