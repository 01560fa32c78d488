// The outcome of parsing one OQL statement: the expression and entity trees
// on success, the error on failure.
#pragma once

#include "zepCEntityTree.h"
#include "zepCOQLParseError.h"
#include "zepCOQLTree.h"

class zepCOQLParseResult : public zepCUDSObject
{
public:
    zepCUDSObjectPtr<zepCOQLTree> tree;
    zepCUDSObjectPtr<zepCEntityTree> entities;
    zepCUDSObjectPtr<zepCOQLParseError> error;
};
