// The device database of the demo unit: uds/UDS-Test32.edb with its layout
// file uds/uds-test.bin, holding a chosen number of address-book entries
// (each a geographic point, an address, a contact and the address-book row
// tying them to one of three groups), written through the typed entities on
// the storage engine.
#pragma once

#include "zepCUDSContext.h"
#include "zepCUDSRecord.h"
#include "zepCUdsAddressGroup.h"
#include "zepCUdsContext.h"

#include <string>

class ZWDemoAddressBook
{
public:
    // Writes the layout file and a new database under unitFolder (its "uds"
    // folder must exist). 0, or the store's negative code with error set.
    static int write(const std::string &unitFolder, int entries, std::string *error = nullptr);

    // Opens the device database under unitFolder through the typed context
    // (flags 0x80: a new volume) into context; 0 or a negative code.
    static int open(const std::string &unitFolder, unsigned flags, zepCUdsContext &context);

    // Adds entry number i (0-based) to an open database, linked through the
    // entities' references: the address to its point, the contact to the
    // address (as its business address), the address-book row to the point,
    // the contact and group (an unbound group: none). 0 or a negative code.
    static int addEntry(zepCUdsContext &context, int i, const zepCUdsAddressGroup &group);
};
