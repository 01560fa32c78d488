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

    // One entry of the unit's own address book.
    struct BookEntry
    {
        std::u16string name;
        std::u16string street; // the whole address text, as the unit stores it
        std::u16string phone;
        double latitude = 0;
        double longitude = 0;
        int addressType = 0; // 0 home (reference 102402), 1 business (102401)
    };
    // Rows of another group that writeUnitBook adds after the entries.
    static constexpr int kOtherGroupRows = 2;
    // The name of that group.
    static constexpr const char16_t *kOtherGroup = u"Work";

    // Entry number i (0-based) of writeUnitBook: even numbers home, odd
    // business entries, each with a street, a city, a state code and a zip.
    static BookEntry bookEntry(int i);

    // Adds an entry in the unit's own form: its contact (DestType 1,
    // IconID 0) holds the entry's address under the reference of its kind
    // and a placeholder (the same name, a point at 0, 0, no street or phone)
    // under the other; the address-book row ties the contact to group. The
    // rows are saved one by one, each with its Root time stamp. 0 or a
    // negative code.
    static int addBookEntry(zepCUdsContext &context, const BookEntry &entry, const zepCUdsAddressGroup &group);

    // Writes the layout file and a new database under unitFolder (its "uds"
    // folder must exist): a "SimpleAddressBook" group with bookEntry(0) ..
    // bookEntry(entries - 1), then kOtherGroupRows rows of group kOtherGroup
    // (addEntry), which are not part of the address book. 0, or the store's
    // negative code with error set.
    static int writeUnitBook(const std::string &unitFolder, int entries, std::string *error = nullptr);
};
