// Contact entity: its references and key lookups.
#include "zepCUdsContact.h"

#include "zepCUDSRecord.h"
#include "zepCUdsAddress.h"
#include "zepCUdsContext.h"
#include "zepCUdsPartnership.h"
#include "zepCUdsQuery.h"
#include "zepCUdsQueryPivot.h"

// Binds a contact's row to its reference fields and finds contacts by UID. Each reference accessor
// pairs the row from GetRecord with a number from 1024 * 100 + 1 to 1024 * 100 + 4, apart from the
// plain ordinals 1 to 23 in the header.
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

zepCUdsCollectionRW<zepCUdsContact> zepCUdsContact::FindByUID(zepCUdsContext &context, int seekKind, const Value &key)
{
    // The pivot takes a list of pointers to key values, here only the UID.
    zepCUdsQuery query(zepCUdsQueryPivot::ForKey(seekKind, u"UQ_Contact_UID", {&key}));
    return context.Contacts(&query);
}
