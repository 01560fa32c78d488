// Walk over a schema's list descriptions.
#include "zepCDbListEnumExp.h"

// Passes each step on to an enumerator taken from the schema at construction; without a schema it
// stays null and Next returns false.
zepCDbListEnumExp::zepCDbListEnumExp(zepCDbLayout *schema) : m_Schema(schema)
{
    if (schema)
        schema->EnumLists(&m_Lists);
}

zepCDbListEnumExp::~zepCDbListEnumExp() = default;

bool zepCDbListEnumExp::Next(zepCDbListInfo **out)
{
    return m_Lists && m_Lists->Next(*out);
}

void zepCDbListEnumExp::Reset()
{
    if (m_Lists)
        m_Lists->Reset();
}
