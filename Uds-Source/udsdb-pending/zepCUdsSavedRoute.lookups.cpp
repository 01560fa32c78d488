// (to be merged into zepCUdsSavedRoute.cpp once typed queries stand; needs
// zepCUdsContext.h, zepCUdsQuery.h and zepCUdsQueryPivot.h)

zepCUdsCollectionRW<zepCUdsSavedRoute> zepCUdsSavedRoute::FindByDepartureDate(zepCUdsContext &context, int seekKind, const Value &key)
{
    zepCUdsQuery query(zepCUdsQueryPivot::ForKey(seekKind, u"IX_DepartureDate", {&key}));
    return context.SavedRoutes(&query);
}
