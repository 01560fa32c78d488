// AddressGroup entity: its references, related collections and key lookups.
#include "zepCUdsAddressGroup.h"

#include "zepCUDSRecord.h"
#include "zepCUdsContext.h"
#include "zepCUdsPartnership.h"
#include "zepCUdsQuery.h"
#include "zepCUdsQueryPivot.h"

// Groups can refer to other groups, so this table stands at both ends of one reference; the lookup
// by UID goes through the context and needs no row.
zepCUdsRefField<zepCUdsAddressGroup> zepCUdsAddressGroup::AddressGroup() const
{
    return zepCUdsRefField<zepCUdsAddressGroup>(GetRecord(), 102301);
}

zepCUdsRefField<zepCUdsPartnership> zepCUdsAddressGroup::Partnership() const
{
    return zepCUdsRefField<zepCUdsPartnership>(GetRecord(), 102302);
}

zepCUdsCollectionRW<zepCUdsAddressGroup> zepCUdsAddressGroup::AddressGroups(zepBCUdsQuery *query) const
{
    // Same id as in AddressGroup(), followed backwards: that one leads to the group this row
    // refers to, this one to the groups that refer to this row.
    return zepCUdsCollectionRW<zepCUdsAddressGroup>(GetRecord(), query, 102301);
}

zepCUdsCollectionRW<zepCUdsAddressGroup> zepCUdsAddressGroup::FindByUID(zepCUdsContext &context, int seekKind, const Value &key)
{
    zepCUdsQuery query(zepCUdsQueryPivot::ForKey(seekKind, u"UQ_AddressGroup_UID", {&key}));
    return context.AddressGroups(&query);
}
