// Field values of bound records and parameters for OQL evaluation.
#include "zepCOQLEvalContext.h"

#include "UdsResult.h"

// Supplies field and parameter values while a record is matched. SetBinding says which record
// stands for an entity, and GetFieldValue then goes from entity to record to field. The parameter
// map is created once here and lives as long as the context, so clearing the bindings between
// records leaves the parameters in place.
zepCOQLEvalContext::zepCOQLEvalContext() : m_parameters(new zepCOQLParameterMap) {}

zepCOQLEvalContext::~zepCOQLEvalContext()
{
    // The parameters go first, the bindings with the object.
    m_parameters.Release();
}

int zepCOQLEvalContext::GetFieldValue(Entity *entity, const zepstring_t &fieldName,
                                      zepCStdVariantT<zepCEdbVarData> &out)
{
    const auto found = m_bindings.find(entity);
    if (found == m_bindings.end())
        return UDS_E_OQL_NO_ENTITY;
    zepCUDSRecord *record = found->second;
    if (!record)
        return UDS_E_UNBOUND_ENTITY;
    // Tested before the record's own fields, so a field with this name would be hidden.
    if (fieldName.EqualsNoCase(u"OID")) {
        out = zepCStdVariantT<zepCEdbVarData>(int(record->GetOid()));
        return 0;
    }
    const zepCUDSRecord::Value *value = record->GetValueByName(fieldName.c_str());
    if (!value)
        return UDS_E_NO_FIELD_NAME;
    out = *value;
    return 0;
}

bool zepCOQLEvalContext::GetParameter(const zepstring_t &name, zepCOQLParameter **out)
{
    return m_parameters->Find(name, out);
}

void zepCOQLEvalContext::SetBinding(Entity *entity, zepCUDSRecord *record)
{
    // A null record is stored, not erased; that is how the getters tell an absent record from an
    // unknown entity.
    m_bindings[entity] = record;
}

bool zepCOQLEvalContext::GetBinding(Entity *entity, zepCUDSRecord **out) const
{
    const auto found = m_bindings.find(entity);
    if (found == m_bindings.end()) {
        *out = nullptr;
        return false;
    }
    *out = found->second.Copy();
    return true;
}
