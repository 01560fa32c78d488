// GeoPoint entity: its references, related collections and key lookups.
#include "zepCUdsGeoPoint.h"

#include "zepCUDSRecord.h"
#include "zepCUdsAddress.h"
#include "zepCUdsContext.h"
#include "zepCUdsGeoCacheLog.h"
#include "zepCUdsGpsFix.h"
#include "zepCUdsMultiMedia.h"
#include "zepCUdsPOI.h"
#include "zepCUdsQuery.h"
#include "zepCUdsQueryPivot.h"
#include "zepCUdsViaPoint.h"
#include "zepCUdsWayPoint.h"

// Builds the accessors that lead from a geographic point to its neighbours in the database.
// GpsFix() follows a single reference, the collection getters gather rows that refer back to this
// point, and FindByLatLon() works the other way, finding points from key values. The getters do no
// database work of their own: they pair the row's record with a fixed reference id and leave the
// loading to the returned object. These ids must agree with the database schema.
zepCUdsRefFieldRO<zepCUdsGpsFix> zepCUdsGeoPoint::GpsFix() const
{
    // Built anew on each call with an empty cache, so keep the accessor when reading several
    // fields of one fix.
    return zepCUdsRefFieldRO<zepCUdsGpsFix>(GetRecord(), 100201);
}

zepCUdsCollectionRW<zepCUdsAddress> zepCUdsGeoPoint::Addresses(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsAddress>(GetRecord(), query, 100701);
}

zepCUdsCollectionRW<zepCUdsGeoCacheLog> zepCUdsGeoPoint::GeoCacheLogs(zepBCUdsQuery *query) const
{
    // The id starts with the referring table's own number: GeoCacheLog is table 1012, the
    // reference 101202.
    return zepCUdsCollectionRW<zepCUdsGeoCacheLog>(GetRecord(), query, 101202);
}

zepCUdsCollectionRW<zepCUdsMultiMedia> zepCUdsGeoPoint::MultiMedia(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsMultiMedia>(GetRecord(), query, 102506);
}

zepCUdsCollectionRW<zepCUdsPOI> zepCUdsGeoPoint::POIs(zepBCUdsQuery *query) const
{
    // As POI is table 1006, this is 100602; a wrong id would still compile, since the row type and
    // the id are not tied together.
    return zepCUdsCollectionRW<zepCUdsPOI>(GetRecord(), query, 100602);
}

zepCUdsCollectionRW<zepCUdsViaPoint> zepCUdsGeoPoint::ViaPoints(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsViaPoint>(GetRecord(), query, 102004);
}

zepCUdsCollectionRW<zepCUdsWayPoint> zepCUdsGeoPoint::WayPoints(zepBCUdsQuery *query) const
{
    return zepCUdsCollectionRW<zepCUdsWayPoint>(GetRecord(), query, 100502);
}

zepCUdsCollectionRW<zepCUdsGeoPoint> zepCUdsGeoPoint::FindByLatLon(zepCUdsContext &context, int seekKind, const Value &latitude, const Value &longitude)
{
    // ForKey appends both keys unconditionally, latitude first because IX_LatLon is searched in
    // that order. Latitude 48.5 and longitude 9.25 give the key list 48.5, 9.25; swapping them
    // would seek another point.
    zepCUdsQuery query(zepCUdsQueryPivot::ForKey(seekKind, u"IX_LatLon", {&latitude, &longitude}));
    return context.GeoPoints(&query);
}
