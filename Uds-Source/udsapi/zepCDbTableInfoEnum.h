// Walks the tables of a schema as table summaries.
#pragma once

#include "zepCDbLayout.h"
#include "zepCDbTableInfo.h"
#include "zepCUDSObject.h"
#include "zepCUDSObjectPtr.h"

class zepCDbTableInfoEnum : public zepCUDSObject
{
public:
    // Holds the schema, so its table list outlives the walk.
    explicit zepCDbTableInfoEnum(zepCDbLayout *schema);
    ~zepCDbTableInfoEnum() override;

    // A new summary of the next table with one reference; false at the end
    // or without a schema.
    bool Next(zepCDbTableInfo **out);
    void Reset();

private:
    zepCUDSObjectPtr<zepCDbLayout> m_Schema;
    zepCUDSObjectPtr<zepCDbTableLayoutEnum> m_Tables;
};
