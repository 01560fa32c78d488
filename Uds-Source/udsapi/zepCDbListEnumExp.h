// Walks the list descriptions of a schema.
#pragma once

#include "zepCDbLayout.h"
#include "zepCDbListInfo.h"
#include "zepCUDSObject.h"
#include "zepCUDSObjectPtr.h"

class zepCDbListEnumExp : public zepCUDSObject
{
public:
    // Holds the schema, so its lists outlive the walk.
    explicit zepCDbListEnumExp(zepCDbLayout *schema);
    ~zepCDbListEnumExp() override;

    // The next list description with a reference added; false at the end or
    // without a schema.
    bool Next(zepCDbListInfo **out);
    void Reset();

private:
    zepCUDSObjectPtr<zepCDbLayout> m_Schema;
    zepCUDSObjectPtr<zepCDbListInfoEnum> m_Lists;
};
