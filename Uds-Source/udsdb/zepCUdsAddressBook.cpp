// AddressBook entity: its references.
#include "zepCUdsAddressBook.h"

#include "zepCUDSRecord.h"
#include "zepCUdsAddressGroup.h"
#include "zepCUdsContact.h"
#include "zepCUdsGeoPoint.h"

// Three outgoing references are built from the bound record, told apart only by id; 102201 to
// 102203 all begin with this table's number, 1022, since the row itself holds them.
zepCUdsRefField<zepCUdsGeoPoint> zepCUdsAddressBook::GeoPoint() const
{
    return zepCUdsRefField<zepCUdsGeoPoint>(GetRecord(), 102201);
}

zepCUdsRefField<zepCUdsContact> zepCUdsAddressBook::Contact() const
{
    return zepCUdsRefField<zepCUdsContact>(GetRecord(), 102202);
}

zepCUdsRefField<zepCUdsAddressGroup> zepCUdsAddressBook::AddressGroup() const
{
    return zepCUdsRefField<zepCUdsAddressGroup>(GetRecord(), 102203);
}
