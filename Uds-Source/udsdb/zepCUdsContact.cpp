// Contact entity: its references.
#include "zepCUdsContact.h"

#include "zepCUDSRecord.h"
#include "zepCUdsAddress.h"
#include "zepCUdsPartnership.h"

zepCUdsRefField<zepCUdsAddress> zepCUdsContact::BusinessAddress() const
{
    return zepCUdsRefField<zepCUdsAddress>(GetRecord(), 102401);
}

zepCUdsRefField<zepCUdsAddress> zepCUdsContact::HomeAddress() const
{
    return zepCUdsRefField<zepCUdsAddress>(GetRecord(), 102402);
}

zepCUdsRefField<zepCUdsAddress> zepCUdsContact::ThirdAddress() const
{
    return zepCUdsRefField<zepCUdsAddress>(GetRecord(), 102403);
}

zepCUdsRefField<zepCUdsPartnership> zepCUdsContact::Partnership() const
{
    return zepCUdsRefField<zepCUdsPartnership>(GetRecord(), 102404);
}
