// A field reference of an OQL statement: a field of the record bound to one
// entity node (the record under test for the entity tree's root).
#pragma once

#include "zepBCOQLNodeCached.h"
#include "zepCEntityNodeT.h"
#include "zepstring_t.h"

class zepCOQLLiteralNode : public zepBCOQLNodeCached
{
public:
    zepCOQLLiteralNode(zepCEntityNodeT<zepstring_t> *entity, const zepstring_t &fieldName)
        : m_entity(entity), m_fieldName(fieldName)
    {
    }

    int Evaluate(Value &out, zepBCOQLEvalContext *context) override;
    int GetKind() const override { return OQL_KIND_FIELD; }

    zepCEntityNodeT<zepstring_t> *GetEntity() const { return m_entity; }
    const zepstring_t &GetFieldName() const { return m_fieldName; }

private:
    zepCUDSObjectPtr<zepCEntityNodeT<zepstring_t>> m_entity;
    zepstring_t m_fieldName;
};
