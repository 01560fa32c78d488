// (to be merged into zepCUdsGeoPoint.cpp once typed queries stand; needs
// zepCUdsContext.h, zepCUdsQuery.h and zepCUdsQueryPivot.h)

zepCUdsCollectionRW<zepCUdsGeoPoint> zepCUdsGeoPoint::FindByLatLon(zepCUdsContext &context, int seekKind, const Value &latitude, const Value &longitude)
{
    zepCUdsQuery query(zepCUdsQueryPivot::ForKey(seekKind, u"IX_LatLon", {&latitude, &longitude}));
    return context.GeoPoints(&query);
}
