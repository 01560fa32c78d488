// One node of the schema's reference graph and of a reference-path search:
// the table reached, the reference that leads to it and that reference's
// object-type set. A plain value; copies share the set and the table.
#pragma once

#include "zepCDbTableLayout.h"
#include "zepCUDSObjectTypes.h"
#include "zepstring_t.h"

#include <cstdint>

class zepCRefGraphNode
{
public:
    // A node always has a set: a null one is replaced by a new empty set.
    zepCRefGraphNode(const zepstring_t &name, std::int32_t tableId, std::int32_t refId,
                     zepCUDSObjectTypes *objectTypes, zepCDbTableLayout *table)
        : Name(name), TableId(tableId), RefId(refId), ObjectTypes(objectTypes), Table(table)
    {
        if (!ObjectTypes)
            ObjectTypes = new zepCUDSObjectTypes;
    }
    zepCRefGraphNode() : zepCRefGraphNode(zepstring_t(), 0, 0, nullptr, nullptr) {}

    zepstring_t Name;         // the reference's name on the side it was entered from
    std::int32_t TableId;     // the table this node stands for
    std::int32_t RefId;       // the reference leading here; 0 for a start node
    zepCUDSObjectPtr<zepCUDSObjectTypes> ObjectTypes;
    zepCUDSObjectPtr<zepCDbTableLayout> Table;
};
