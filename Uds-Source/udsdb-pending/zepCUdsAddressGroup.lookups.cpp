// (to be merged into zepCUdsAddressGroup.cpp once typed queries stand; needs
// zepCUdsContext.h, zepCUdsQuery.h and zepCUdsQueryPivot.h)

zepCUdsCollectionRW<zepCUdsAddressGroup> zepCUdsAddressGroup::FindByUID(zepCUdsContext &context, int seekKind, const Value &key)
{
    zepCUdsQuery query(zepCUdsQueryPivot::ForKey(seekKind, u"UQ_AddressGroup_UID", {&key}));
    return context.AddressGroups(&query);
}
