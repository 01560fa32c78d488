// Walk over a schema's tables as summaries.
#include "zepCDbTableInfoEnum.h"

// Takes the schema's table enumeration once, at construction, and each Next turns the following
// layout into a fresh summary. Without a schema m_Tables stays null, so Next answers false and
// Reset does nothing.
zepCDbTableInfoEnum::zepCDbTableInfoEnum(zepCDbLayout *schema) : m_Schema(schema)
{
    if (schema)
        schema->EnumTables(&m_Tables);
}

zepCDbTableInfoEnum::~zepCDbTableInfoEnum() = default;

bool zepCDbTableInfoEnum::Next(zepCDbTableInfo **out)
{
    zepCUDSObjectPtr<zepCDbTableLayout> table;
    if (!m_Tables || !m_Tables->Next(*&table))
        return false;
    table->GetTableInfo(out);
    return true;
}

void zepCDbTableInfoEnum::Reset()
{
    if (m_Tables)
        m_Tables->Reset();
}
