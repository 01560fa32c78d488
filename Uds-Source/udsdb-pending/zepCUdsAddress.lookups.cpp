// (to be merged into zepCUdsAddress.cpp once typed queries stand; needs
// zepCUdsContext.h, zepCUdsQuery.h and zepCUdsQueryPivot.h)

zepCUdsCollectionRW<zepCUdsAddress> zepCUdsAddress::FindByKey(zepCUdsContext &context, int seekKind, const Value &key1, const Value &key2, const Value &key3, const Value &key4, const Value &key5)
{
    zepCUdsQuery query(zepCUdsQueryPivot::ForKey(seekKind, u"UQ_Address", {&key1, &key2, &key3, &key4, &key5}));
    return context.Addresses(&query);
}

zepCUdsCollectionRW<zepCUdsAddress> zepCUdsAddress::FindByUID(zepCUdsContext &context, int seekKind, const Value &key)
{
    zepCUdsQuery query(zepCUdsQueryPivot::ForKey(seekKind, u"UQ_Address_UID", {&key}));
    return context.Addresses(&query);
}
