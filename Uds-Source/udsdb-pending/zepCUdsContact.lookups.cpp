// (to be merged into zepCUdsContact.cpp once typed queries stand; needs
// zepCUdsContext.h, zepCUdsQuery.h and zepCUdsQueryPivot.h)

zepCUdsCollectionRW<zepCUdsContact> zepCUdsContact::FindByUID(zepCUdsContext &context, int seekKind, const Value &key)
{
    zepCUdsQuery query(zepCUdsQueryPivot::ForKey(seekKind, u"UQ_Contact_UID", {&key}));
    return context.Contacts(&query);
}
