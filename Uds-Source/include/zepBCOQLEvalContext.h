// What an OQL expression needs from outside while it is evaluated: the
// field values of the records bound to the statement's entities and the
// values of the named parameters.
#pragma once

#include "zepCEntityNodeT.h"
#include "zepCStdVariantT.h"
#include "zepstring_t.h"

class zepCOQLParameter;

class zepBCOQLEvalContext : public zepCUDSObject
{
public:
    // 0 with the value of the field of the record bound to entity; -65572
    // when entity has no binding yet, -65577 when it is bound to an absent
    // record, -65571 when the record has no such field.
    virtual int GetFieldValue(zepCEntityNodeT<zepstring_t> *entity, const zepstring_t &fieldName,
                              zepCStdVariantT<zepCEdbVarData> &out) = 0;
    // false when no parameter of that name is bound; else the parameter with
    // a reference for the receiver.
    virtual bool GetParameter(const zepstring_t &name, zepCOQLParameter **out) = 0;
};
