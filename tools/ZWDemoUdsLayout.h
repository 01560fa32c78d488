// The address-book layout of a demo device database: the system tables and
// the entity tables the address book uses (AddressBook, AddressGroup,
// Contact, Address, GeoPoint, SavedRoute) with the field types the typed
// entities read, the references between them that the entities navigate
// (each with the index on its key field) and the Root links. Saved with the
// layout writer it is the device's uds/uds-test.bin.
#pragma once

class zepCDbLayout;

namespace ZWDemoUdsLayout {

// A new layout (hold it in a zepCUDSObjectPtr); Clear it before letting it
// go.
zepCDbLayout *Make();

// Writes Make() to path with the layout writer; false when the file cannot
// be written.
bool Save(const char *path);

// Writes the given layout to path with the layout writer.
bool Save(zepCDbLayout *layout, const char *path);

} // namespace ZWDemoUdsLayout
