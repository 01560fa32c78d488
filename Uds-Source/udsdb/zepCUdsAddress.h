// A row of the device database's Address table (1007). An address: the
// entry's name, the address text in Street and the phone. Field accessors are
// bound to the row's field ordinals; references load lazily; related
// collections fetch their rows on first use.
#pragma once

#include "zepBCUdsObject.h"
#include "zepCStdVariantT.h"
#include "zepCUdsCollectionRW.h"
#include "zepCUdsFieldRO.h"
#include "zepCUdsFieldRW.h"
#include "zepCUdsRefField.h"
#include "zepstring_t.h"

class zepBCUdsQuery;
class zepCUdsContext;
class zepCUdsCategory;
class zepCUdsContact;
class zepCUdsGeoCache;
class zepCUdsGeoPoint;
class zepCUdsPOI;

class zepCUdsAddress : public zepBCUdsObject<zepCUdsAddress>
{
public:
    typedef zepCStdVariantT<zepCEdbVarData> Value;

    explicit zepCUdsAddress(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsAddress>(record) {}
    static int GetTableId() { return 1007; }

    zepCUdsFieldRW<CEGUID> UID() const { return zepCUdsFieldRW<CEGUID>(GetRecord(), 1); }
    zepCUdsFieldRW<zepstring_t> Name() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 2); }
    zepCUdsFieldRW<zepstring_t> Street() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 3); }
    zepCUdsFieldRW<zepstring_t> Field4() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 4); }
    zepCUdsFieldRW<zepstring_t> Field5() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 5); }
    zepCUdsFieldRW<zepstring_t> Field6() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 6); }
    zepCUdsFieldRW<zepstring_t> Field7() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 7); }
    zepCUdsFieldRW<zepstring_t> Field8() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 8); }
    zepCUdsFieldRW<zepstring_t> Field9() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 9); }
    zepCUdsFieldRW<zepstring_t> Phone() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 10); }
    zepCUdsFieldRW<zepstring_t> Field11() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 11); }
    zepCUdsFieldRW<zepstring_t> Field12() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 12); }
    zepCUdsFieldRW<zepstring_t> Field13() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 13); }
    zepCUdsFieldRW<zepstring_t> Field14() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 14); }
    zepCUdsFieldRW<zepstring_t> Field15() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 15); }
    zepCUdsFieldRO<int> Field16() const { return zepCUdsFieldRO<int>(GetRecord(), 16); }
    zepCUdsFieldRO<int> Field17() const { return zepCUdsFieldRO<int>(GetRecord(), 17); }

    zepCUdsRefField<zepCUdsGeoPoint> GeoPoint() const;

    // The rows that refer to this one; query null lists them all.
    zepCUdsCollectionRW<zepCUdsCategory> Categories(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsContact> ContactsByBusinessAddress(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsContact> ContactsByHomeAddress(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsContact> ContactsByThirdAddress(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsGeoCache> GeoCaches(zepBCUdsQuery *query = nullptr) const;
    zepCUdsCollectionRW<zepCUdsPOI> POIs(zepBCUdsQuery *query = nullptr) const;

    // The rows the index finds for the key values, in the index's field
    // order; seekKind 0 finds equal keys.
    static zepCUdsCollectionRW<zepCUdsAddress> FindByKey(zepCUdsContext &context, int seekKind, const Value &key1, const Value &key2, const Value &key3, const Value &key4, const Value &key5);
    static zepCUdsCollectionRW<zepCUdsAddress> FindByUID(zepCUdsContext &context, int seekKind, const Value &key);
};
