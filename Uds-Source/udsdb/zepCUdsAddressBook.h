// A row of the device database's AddressBook table (1022). An address-book
// entry: ties a contact to its address group. Field accessors are bound to
// the row's field ordinals; references load lazily; related collections fetch
// their rows on first use.
#pragma once

#include "zepBCUdsObject.h"
#include "zepCUdsFieldRO.h"
#include "zepCUdsRefField.h"

class zepBCUdsQuery;
class zepCUdsAddressGroup;
class zepCUdsContact;
class zepCUdsGeoPoint;

class zepCUdsAddressBook : public zepBCUdsObject<zepCUdsAddressBook>
{
public:
    explicit zepCUdsAddressBook(zepCUDSRecord *record = nullptr) : zepBCUdsObject<zepCUdsAddressBook>(record) {}
    static int GetTableId() { return 1022; }

    zepCUdsFieldRO<int> Field1() const { return zepCUdsFieldRO<int>(GetRecord(), 1); }
    zepCUdsFieldRO<int> Field2() const { return zepCUdsFieldRO<int>(GetRecord(), 2); }
    zepCUdsFieldRO<int> Field3() const { return zepCUdsFieldRO<int>(GetRecord(), 3); }

    zepCUdsRefField<zepCUdsGeoPoint> GeoPoint() const;
    zepCUdsRefField<zepCUdsContact> Contact() const;
    zepCUdsRefField<zepCUdsAddressGroup> AddressGroup() const;
};
