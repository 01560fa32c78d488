// SavedRoute entity: its references and key lookups.
#include "zepCUdsSavedRoute.h"

#include "zepCUDSRecord.h"
#include "zepCUdsContext.h"
#include "zepCUdsGeoPoint.h"
#include "zepCUdsQuery.h"
#include "zepCUdsQueryPivot.h"

// Binds the row's two point references to their fields and offers one index lookup. No method
// reads the row here: each wraps the record or passes a query to the context.
zepCUdsRefField<zepCUdsGeoPoint> zepCUdsSavedRoute::GeoPoint1() const
{
    return zepCUdsRefField<zepCUdsGeoPoint>(GetRecord(), 103201);
}

zepCUdsRefField<zepCUdsGeoPoint> zepCUdsSavedRoute::GeoPoint2() const
{
    return zepCUdsRefField<zepCUdsGeoPoint>(GetRecord(), 103202);
}

zepCUdsCollectionRW<zepCUdsSavedRoute> zepCUdsSavedRoute::FindByDepartureDate(zepCUdsContext &context, int seekKind, const Value &key)
{
    // The braces make a list of one key address, so the lookup is given a single key value.
    zepCUdsQuery query(zepCUdsQueryPivot::ForKey(seekKind, u"IX_DepartureDate", {&key}));
    return context.SavedRoutes(&query);
}
