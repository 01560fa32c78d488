// A row of the device database's Contact table (1024). A contact: the entry's
// name, its icon, and up to three addresses. Field accessors are bound to the
// row's field ordinals; references load lazily; related collections fetch
// their rows on first use.
#pragma once

#include "zepBCUdsObject.h"
#include "zepCStdVariantT.h"
#include "zepCUdsCollectionRW.h"
#include "zepCUdsFieldRO.h"
#include "zepCUdsFieldRW.h"
#include "zepCUdsRefField.h"
#include "zepstring_t.h"

// Gives typed access to one contact row. Each accessor call builds a fresh object from the row and
// an ordinal; the read happens when that object is converted to its value type and the write when
// it is assigned to, so no value is kept between calls. Reference accessors are defined in the
// .cpp file, which lets their entity types stay forward declarations here. FindByUID starts from a
// context instead of a row and yields contacts through a collection.
class zepBCUdsQuery;
class zepCUdsContext;
class zepCUdsAddress;
class zepCUdsPartnership;

// The class passes itself to its base as the template argument, so the base can reach the static
// GetTableId of the concrete entity without a virtual call.
class zepCUdsContact : public zepBCUdsObject<zepCUdsContact>
{
public:
    // The variant type of a lookup key; FindByUID takes it by reference and passes its address to
    // the query.
    typedef zepCStdVariantT<zepCEdbVarData> Value;

    // Without a record the entity is unbound: TryWrite through its accessors returns false and an
    // assignment throws.
    explicit zepCUdsContact(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsContact>(record) {}
    static int GetTableId() { return 1024; }

    // Reading refuses a slot whose variant is not a GUID, whereas the int fields take the stored
    // value without a type check.
    zepCUdsFieldRW<CEGUID> UID() const { return zepCUdsFieldRW<CEGUID>(GetRecord(), 1); }
    zepCUdsFieldRW<zepstring_t> Field2() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 2); }
    zepCUdsFieldRW<zepstring_t> Field3() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 3); }
    zepCUdsFieldRW<zepstring_t> Name() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 4); }
    zepCUdsFieldRW<zepstring_t> Field5() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 5); }
    zepCUdsFieldRW<zepstring_t> Field6() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 6); }
    zepCUdsFieldRW<zepstring_t> Field7() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 7); }
    zepCUdsFieldRW<zepstring_t> Field8() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 8); }
    zepCUdsFieldRW<zepstring_t> Field9() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 9); }
    zepCUdsFieldRW<FILETIME> Field10() const { return zepCUdsFieldRW<FILETIME>(GetRecord(), 10); }
    zepCUdsFieldRW<FILETIME> Field11() const { return zepCUdsFieldRW<FILETIME>(GetRecord(), 11); }
    // The RO type makes TryWrite and assignment private, so writing to Field12, Field13 or Field14
    // does not compile.
    zepCUdsFieldRO<int> Field12() const { return zepCUdsFieldRO<int>(GetRecord(), 12); }
    zepCUdsFieldRO<int> Field13() const { return zepCUdsFieldRO<int>(GetRecord(), 13); }
    zepCUdsFieldRO<int> Field14() const { return zepCUdsFieldRO<int>(GetRecord(), 14); }
    zepCUdsFieldRW<zepstring_t> Field15() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 15); }
    zepCUdsFieldRW<zepstring_t> Field16() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 16); }
    zepCUdsFieldRW<zepstring_t> Field17() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 17); }
    zepCUdsFieldRW<zepstring_t> Field18() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), 18); }
    zepCUdsFieldRO<int> Field19() const { return zepCUdsFieldRO<int>(GetRecord(), 19); }
    zepCUdsFieldRW<int> DestType() const { return zepCUdsFieldRW<int>(GetRecord(), 20); }
    zepCUdsFieldRW<int> Field21() const { return zepCUdsFieldRW<int>(GetRecord(), 21); }
    zepCUdsFieldRW<int> Field22() const { return zepCUdsFieldRW<int>(GetRecord(), 22); }
    zepCUdsFieldRW<int> IconID() const { return zepCUdsFieldRW<int>(GetRecord(), 23); }

    zepCUdsRefField<zepCUdsAddress> BusinessAddress() const;
    zepCUdsRefField<zepCUdsAddress> HomeAddress() const;
    zepCUdsRefField<zepCUdsAddress> ThirdAddress() const;
    zepCUdsRefField<zepCUdsPartnership> Partnership() const;

    // The rows the index finds for the key values, in the index's field
    // order; seekKind 0 finds equal keys.
    static zepCUdsCollectionRW<zepCUdsContact> FindByUID(zepCUdsContext &context, int seekKind, const Value &key);
};
