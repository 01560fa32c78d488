// The evaluation context of an OQL query: which record each entity of the
// statement is bound to while one record is matched, and the query's
// parameter map. A binding may hold no record: the entity's record is
// absent (an outer join found nothing).
#pragma once

#include "zepBCOQLEvalContext.h"
#include "zepCOQLParameterMap.h"
#include "zepCUDSObjectPtr.h"
#include "zepCUDSRecord.h"

#include <map>

class zepCOQLEvalContext : public zepBCOQLEvalContext
{
public:
    typedef zepCEntityNodeT<zepstring_t> Entity;

    zepCOQLEvalContext();
    ~zepCOQLEvalContext() override;

    // -65572 without a binding, -65577 for an absent record, -65571 for a
    // field the record lacks; "OID" (any case) is the record's OID as an int.
    int GetFieldValue(Entity *entity, const zepstring_t &fieldName, zepCStdVariantT<zepCEdbVarData> &out) override;
    bool GetParameter(const zepstring_t &name, zepCOQLParameter **out) override;

    // Inserts or replaces; record may be null.
    void SetBinding(Entity *entity, zepCUDSRecord *record);
    // true when entity has a binding, even one without record.
    bool GetBinding(Entity *entity, zepCUDSRecord **out) const;
    void ClearBindings() { m_bindings.clear(); }
    void GetParameterMap(zepCOQLParameterMap **out) const { *out = m_parameters.Copy(); }

private:
    std::map<Entity *, zepCUDSObjectPtr<zepCUDSRecord>> m_bindings;
    zepCUDSObjectPtr<zepCOQLParameterMap> m_parameters;
};
