// The entity tree of one OQL statement: the root stands for the record under
// test, each child for the records reached through one relation name.
#pragma once

#include "zepCEntityTreeT.h"
#include "zepstring_t.h"

class zepCEntityTree : public zepCEntityTreeT<zepstring_t>
{
public:
    // Splits a field path at its dots: registers the relation names (all
    // segments but the last) outward from the root and hands out the node of
    // the last relation (the root for a path without dot), with a reference,
    // and the field name (the last segment).
    void AddPath(const zepstring_t &path, Node **entity, zepstring_t &fieldName);
};
