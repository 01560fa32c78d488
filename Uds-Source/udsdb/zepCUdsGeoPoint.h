// A row of the device database's GeoPoint table (1003). A geographic point in
// degrees; latitude 0 and longitude 0 mean no point. Field accessors are
// bound to the row's field ordinals; references load lazily; related
// collections fetch their rows on first use.
#pragma once

#include "zepBCUdsObject.h"
#include "zepCStdVariantT.h"
#include "zepCUdsCollectionRW.h"
#include "zepCUdsFieldRW.h"
#include "zepCUdsRefField.h"
#include "zepCUdsRefFieldRO.h"

class zepBCUdsQuery;
class zepCUdsContext;
class zepCUdsAddress;
class zepCUdsGeoCacheLog;
class zepCUdsGpsFix;
class zepCUdsMultiMedia;
class zepCUdsPOI;
class zepCUdsViaPoint;
class zepCUdsWayPoint;

class zepCUdsGeoPoint : public zepBCUdsObject<zepCUdsGeoPoint>
{
public:
    typedef zepCStdVariantT<zepCEdbVarData> Value;

    explicit zepCUdsGeoPoint(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsGeoPoint>(record) {}
    static int GetTableId() { return 1003; }

    zepCUdsFieldRW<double> Lat() const { return zepCUdsFieldRW<double>(GetRecord(), 1); }
    zepCUdsFieldRW<double> Lon() const { return zepCUdsFieldRW<double>(GetRecord(), 2); }

    zepCUdsRefFieldRO<zepCUdsGpsFix> GpsFix() const;

    // The rows that refer to this one; query null lists them all.
    zepCUdsCollectionRW<zepCUdsAddress> Addresses(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsGeoCacheLog> GeoCacheLogs(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsMultiMedia> MultiMedia(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsPOI> POIs(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsViaPoint> ViaPoints(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsWayPoint> WayPoints(zepBCUdsQuery *query = nullptr) const;

    // The rows the index finds for the key values, in the index's field
    // order; seekKind 0 finds equal keys.
    static zepCUdsCollectionRW<zepCUdsGeoPoint> FindByLatLon(zepCUdsContext &context, int seekKind, const Value &latitude, const Value &longitude);
};
