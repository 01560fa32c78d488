// AddressGroup entity: its references and related collections.
#include "zepCUdsAddressGroup.h"

#include "zepCUDSRecord.h"
#include "zepCUdsPartnership.h"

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
    return zepCUdsCollectionRW<zepCUdsAddressGroup>(GetRecord(), query, 102301);
}
