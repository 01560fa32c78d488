// SavedRoute entity: its references.
#include "zepCUdsSavedRoute.h"

#include "zepCUDSRecord.h"
#include "zepCUdsGeoPoint.h"

zepCUdsRefField<zepCUdsGeoPoint> zepCUdsSavedRoute::GeoPoint1() const
{
    return zepCUdsRefField<zepCUdsGeoPoint>(GetRecord(), 103201);
}

zepCUdsRefField<zepCUdsGeoPoint> zepCUdsSavedRoute::GeoPoint2() const
{
    return zepCUdsRefField<zepCUdsGeoPoint>(GetRecord(), 103202);
}
