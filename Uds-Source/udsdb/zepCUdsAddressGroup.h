// A row of the device database's AddressGroup table (1023). An address group;
// the device address book keeps its entries in "SimpleAddressBook". Field
// accessors are bound to the row's field ordinals; references load lazily;
// related collections fetch their rows on first use.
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
class zepCUdsPartnership;

class zepCUdsAddressGroup : public zepBCUdsObject<zepCUdsAddressGroup>
{
public:
    typedef zepCStdVariantT<zepCEdbVarData> Value;

    explicit zepCUdsAddressGroup(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsAddressGroup>(record) {}
    static int GetTableId() { return 1023; }

    zepCUdsFieldRW<CEGUID> UID() const { return zepCUdsFieldRW<CEGUID>(GetRecord(), 1); }
    zepCUdsFieldRW<zepstring_t> Name() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 2); }
    zepCUdsFieldRW<zepstring_t> Field3() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 3); }
    zepCUdsFieldRO<int> Field4() const { return zepCUdsFieldRO<int>(GetRecord(), 4); }
    zepCUdsFieldRO<int> Field5() const { return zepCUdsFieldRO<int>(GetRecord(), 5); }

    zepCUdsRefField<zepCUdsAddressGroup> AddressGroup() const;
    zepCUdsRefField<zepCUdsPartnership> Partnership() const;

    // The rows that refer to this one; query null lists them all.
    zepCUdsCollectionRW<zepCUdsAddressGroup> AddressGroups(zepBCUdsQuery *query = nullptr) const;

    // The rows the index finds for the key values, in the index's field
    // order; seekKind 0 finds equal keys.
    static zepCUdsCollectionRW<zepCUdsAddressGroup> FindByUID(zepCUdsContext &context, int seekKind, const Value &key);
};
