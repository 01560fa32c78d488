// Address entity: its references and related collections.
#include "zepCUdsAddress.h"

#include "zepCUDSRecord.h"
#include "zepCUdsCategory.h"
#include "zepCUdsContact.h"
#include "zepCUdsGeoCache.h"
#include "zepCUdsGeoPoint.h"
#include "zepCUdsPOI.h"

zepCUdsRefField<zepCUdsGeoPoint> zepCUdsAddress::GeoPoint() const
{
    return zepCUdsRefField<zepCUdsGeoPoint>(GetRecord(), 100701);
}

zepCUdsCollectionRW<zepCUdsCategory> zepCUdsAddress::Categories(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsCategory>(GetRecord(), query, 100802);
}

zepCUdsCollectionRW<zepCUdsContact> zepCUdsAddress::ContactsByBusinessAddress(zepBCUdsQuery *query) const
{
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
