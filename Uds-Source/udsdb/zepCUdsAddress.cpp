// Address entity: its references, related collections and key lookups.
#include "zepCUdsAddress.h"

#include "zepCUDSRecord.h"
#include "zepCUdsCategory.h"
#include "zepCUdsContact.h"
#include "zepCUdsContext.h"
#include "zepCUdsGeoCache.h"
#include "zepCUdsGeoPoint.h"
#include "zepCUdsPOI.h"
#include "zepCUdsQuery.h"
#include "zepCUdsQueryPivot.h"

// Accessors build their result on the spot from the bound record and a reference id. GeoPoint
// follows a reference out of this row, while the collections select rows of another table that
// point back here. The static lookups need no row: they put an index name and key values into a
// query and pass it to the context's Addresses.
zepCUdsRefField<zepCUdsGeoPoint> zepCUdsAddress::GeoPoint() const
{
    return zepCUdsRefField<zepCUdsGeoPoint>(GetRecord(), 100701);
}

zepCUdsCollectionRW<zepCUdsCategory> zepCUdsAddress::Categories(zepBCUdsQuery *query) const
{
    // The id starts with the table that holds the reference: 100802 belongs to Category, table
    // 1008, whereas GeoPoint's 100701 belongs to this table, 1007.
    return zepCUdsCollectionRW<zepCUdsCategory>(GetRecord(), query, 100802);
}

zepCUdsCollectionRW<zepCUdsContact> zepCUdsAddress::ContactsByBusinessAddress(zepBCUdsQuery *query) const
{
    // The three contact collections differ only in this id, so a mixed-up number would still
    // compile and list the wrong contacts.
    return zepCUdsCollectionRW<zepCUdsContact>(GetRecord(), query, 102401);
}

zepCUdsCollectionRW<zepCUdsContact> zepCUdsAddress::ContactsByHomeAddress(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsContact>(GetRecord(), query, 102402);
}

zepCUdsCollectionRW<zepCUdsContact> zepCUdsAddress::ContactsByThirdAddress(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsContact>(GetRecord(), query, 102403);
}

zepCUdsCollectionRW<zepCUdsGeoCache> zepCUdsAddress::GeoCaches(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsGeoCache>(GetRecord(), query, 101404);
}

zepCUdsCollectionRW<zepCUdsPOI> zepCUdsAddress::POIs(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsPOI>(GetRecord(), query, 100603);
}

zepCUdsCollectionRW<zepCUdsAddress> zepCUdsAddress::FindByKey(zepCUdsContext &context, int seekKind, const Value &key1, const Value &key2, const Value &key3, const Value &key4, const Value &key5)
{
    // The keys are passed by pointer in the field order of UQ_Address; swapping two would seek a
    // different key.
    zepCUdsQuery query(zepCUdsQueryPivot::ForKey(seekKind, u"UQ_Address", {&key1, &key2, &key3, &key4, &key5}));
    return context.Addresses(&query);
}

zepCUdsCollectionRW<zepCUdsAddress> zepCUdsAddress::FindByUID(zepCUdsContext &context, int seekKind, const Value &key)
{
    zepCUdsQuery query(zepCUdsQueryPivot::ForKey(seekKind, u"UQ_Address_UID", {&key}));
    return context.Addresses(&query);
}
