// A row of the device database's SavedRoute table (1032). A saved trip:
// departure and arrival, purpose and distance in metres. Field accessors are
// bound to the row's field ordinals; references load lazily; related
// collections fetch their rows on first use.
#pragma once

#include "zepBCUdsObject.h"
#include "zepCStdVariantT.h"
#include "zepCUdsCollectionRW.h"
#include "zepCUdsFieldRO.h"
#include "zepCUdsFieldRW.h"
#include "zepCUdsRefField.h"
#include "zepSavedRouteType_t.h"
#include "zepstring_t.h"

class zepBCUdsQuery;
class zepCUdsContext;
class zepCUdsGeoPoint;

class zepCUdsSavedRoute : public zepBCUdsObject<zepCUdsSavedRoute>
{
public:
    typedef zepCStdVariantT<zepCEdbVarData> Value;

    explicit zepCUdsSavedRoute(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsSavedRoute>(record) {}
    static int GetTableId() { return 1032; }

    zepCUdsFieldRW<FILETIME> DepartureDate() const { return zepCUdsFieldRW<FILETIME>(GetRecord(), 1); }
    zepCUdsFieldRW<FILETIME> ArrivalDate() const { return zepCUdsFieldRW<FILETIME>(GetRecord(), 2); }
    zepCUdsFieldRW<zepSavedRouteType_t> RouteType() const { return zepCUdsFieldRW<zepSavedRouteType_t>(GetRecord(), 3); }
    zepCUdsFieldRW<double> Distance() const { return zepCUdsFieldRW<double>(GetRecord(), 4); }
    zepCUdsFieldRW<bool> Field5() const { return zepCUdsFieldRW<bool>(GetRecord(), 5); }
    zepCUdsFieldRW<double> Field6() const { return zepCUdsFieldRW<double>(GetRecord(), 6); }
    zepCUdsFieldRO<int> Field7() const { return zepCUdsFieldRO<int>(GetRecord(), 7); }
    zepCUdsFieldRO<int> Field8() const { return zepCUdsFieldRO<int>(GetRecord(), 8); }
    zepCUdsFieldRW<int> Field9() const { return zepCUdsFieldRW<int>(GetRecord(), 9); }
    zepCUdsFieldRW<int> Field10() const { return zepCUdsFieldRW<int>(GetRecord(), 10); }
    zepCUdsFieldRW<zepstring_t> Field11() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 11); }
    zepCUdsFieldRW<double> Field12() const { return zepCUdsFieldRW<double>(GetRecord(), 12); }
    zepCUdsFieldRW<double> Field13() const { return zepCUdsFieldRW<double>(GetRecord(), 13); }

    zepCUdsRefField<zepCUdsGeoPoint> GeoPoint1() const;
    zepCUdsRefField<zepCUdsGeoPoint> GeoPoint2() const;

    // The rows the index finds for the key values, in the index's field
    // order; seekKind 0 finds equal keys.
    static zepCUdsCollectionRW<zepCUdsSavedRoute> FindByDepartureDate(zepCUdsContext &context, int seekKind, const Value &key);
};
