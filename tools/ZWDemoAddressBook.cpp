// Demo device database: address-book entries through the typed entities.
#include "ZWDemoAddressBook.h"

#include "ZWDemoUdsLayout.h"
#include "zepCUDSContext.h"
#include "zepCUDSException.h"
#include "zepCUDSRecord.h"
#include "zepCUdsAddress.h"
#include "zepCUdsAddressBook.h"
#include "zepCUdsAddressGroup.h"
#include "zepCUdsContact.h"
#include "zepCUdsContext.h"
#include "zepCUdsGeoPoint.h"
#include "zepuds.h"

#include <cstdio>

namespace {

// Fills a demo device database with rows computed from their index, so the same count gives the
// same values. Both public writers pass a lambda to writeDatabase, which writes the layout file,
// removes the old database, opens a new one and runs the lambda inside one transaction. The lambda
// saves the groups first and then, for each entry, the points, addresses, contact and address-book
// row in that order, so a reference points to a record saved before it. The first negative code
// ends the loops and rolls everything back.
zepstring_t text(const char *prefix, int n)
{
    const std::string s = std::string(prefix) + std::to_string(n);
    return zepstring_t(std::u16string(s.begin(), s.end()).c_str());
}

} // namespace

// Errors come two ways: TryCreate and Save return a negative code, while a zepCUDSException from
// the calls between them is turned into its code below. Records saved before a failure are not
// removed here; the caller's transaction has to undo them.
int ZWDemoAddressBook::addEntry(zepCUdsContext &context, int i, const zepCUdsAddressGroup &group)
{
    try {
        zepCUdsGeoPoint point;
        int r = context.TryCreate(point);
        if (r < 0)
            return r;
        // The points form a grid with 1000 latitudes to each longitude, so different entries get
        // different places. Entry 2345 lies at 48.1345 and 11.5002; the integer division i / 1000
        // gives the column.
        point.Lat() = 48.1 + (i % 1000) * 0.0001;
        point.Lon() = 11.5 + (i / 1000) * 0.0001;
        r = point.Save();
        if (r < 0)
            return r;

        zepCUdsAddress address;
        if ((r = context.TryCreate(address)) < 0)
            return r;
        address.Name() = text("Entry ", i);
        address.Street() = text("Demo Street ", i % 200 + 1);
        address.Field5() = text("Demo Town ", i % 17);
        // Keeps five digits for any index, from 10000 to 99999: entry 2345 gets 12345, and entry
        // 90000 starts again at 10000.
        address.Field6() = text("", 10000 + i % 90000);
        address.Phone() = text("+49 89 ", 100000 + i);
        address.GeoPoint() = point;
        if ((r = address.Save()) < 0)
            return r;

        zepCUdsContact contact;
        if ((r = context.TryCreate(contact)) < 0)
            return r;
        contact.Name() = text("Entry ", i);
        contact.BusinessAddress() = address;
        contact.IconID() = i % 8;
        if ((r = contact.Save()) < 0)
            return r;

        zepCUdsAddressBook entry;
        if ((r = context.TryCreate(entry)) < 0)
            return r;
        entry.GeoPoint() = point;
        entry.Contact() = contact;
        // A group that is bound to no record leaves the reference unset.
        if (group.GetRecord())
            entry.AddressGroup() = group;
        r = entry.Save();
        // Save may return a positive value, which is reported as plain success.
        return r < 0 ? r : 0;
    } catch (const zepCUDSException &e) {
        return e.GetCode();
    }
}

int ZWDemoAddressBook::open(const std::string &unitFolder, unsigned flags, zepCUdsContext &context)
{
    try {
        // Both names are relative to unitFolder and must stay the same as the ones writeDatabase
        // writes and removes. Failure is reported by exception only.
        context.CreateObject(zepstring_t(std::u16string(unitFolder.begin(), unitFolder.end()).c_str()),
                             zepstring_t(u"uds/UDS-Test32.edb"), zepstring_t(u"uds/uds-test.bin"), 0, int(flags),
                             zepstring_t(), false, zepstring_t(), zepstring_t());
    } catch (const zepCUDSException &e) {
        return e.GetCode();
    }
    return 0;
}

ZWDemoAddressBook::BookEntry ZWDemoAddressBook::bookEntry(int i)
{
    static const char *const states[] = {"CA", "IL", "TX", "NY"};
    auto u16 = [](const std::string &s) { return std::u16string(s.begin(), s.end()); };
    BookEntry e;
    e.name = u16("Place " + std::to_string(i));
    // One text holds the whole address, with a line break after the street. Entry 5 gives "6 Demo
    // Street,", then "Demo Town 5,IL 90005" on the second line.
    e.street = u16(std::to_string(i % 200 + 1) + " Demo Street,\nDemo Town " + std::to_string(i % 17) + ","
                   + states[i % 4] + " " + std::to_string(90000 + i % 10000));
    e.phone = u16("+1 760 555 " + std::to_string(1000 + i % 9000));
    e.latitude = 33.1 + (i % 1000) * 0.001;
    e.longitude = -117.2 - (i / 1000) * 0.001;
    // Linked to the state through the same index: even entries are in CA or TX and home, odd ones
    // in IL or NY and business.
    e.addressType = i % 2;
    return e;
}

// Create and Commit are called without looking at a result, so a failure arrives here as an
// exception and leaves as its code.
int ZWDemoAddressBook::addBookEntry(zepCUdsContext &context, const BookEntry &entry, const zepCUdsAddressGroup &group)
{
    try {
        zepCUdsGeoPoint points[2];
        zepCUdsAddress addresses[2]; // the entry's address, the placeholder
        // Round 0 builds the real address and round 1 the placeholder, each with its own point,
        // saved before the address refers to it.
        for (int k = 0; k < 2; ++k) {
            context.Create(points[k]);
            points[k].Lat() = k == 0 ? entry.latitude : 0.0;
            points[k].Lon() = k == 0 ? entry.longitude : 0.0;
            points[k].Commit();
            context.Create(addresses[k]);
            addresses[k].Name() = zepstring_t(entry.name.c_str());
            if (k == 0) {
                addresses[k].Street() = zepstring_t(entry.street.c_str());
                addresses[k].Phone() = zepstring_t(entry.phone.c_str());
            }
            addresses[k].GeoPoint() = points[k];
            addresses[k].Commit();
        }
        zepCUdsContact contact;
        context.Create(contact);
        contact.Name() = zepstring_t(entry.name.c_str());
        contact.DestType() = 1;
        contact.IconID() = 0;
        const bool home = entry.addressType == 0;
        // Both references are always set. For type 0 the real address is the home one and the
        // placeholder the business one; for type 1 they change places.
        contact.HomeAddress() = addresses[home ? 0 : 1];
        contact.BusinessAddress() = addresses[home ? 1 : 0];
        contact.Commit();

        zepCUdsAddressBook row;
        context.Create(row);
        // Unlike addEntry, this sets no point on the row itself; the position is reached through
        // the contact's address.
        row.Contact() = contact;
        row.AddressGroup() = group;
        row.Commit();
        return 0;
    } catch (const zepCUDSException &e) {
        return e.GetCode();
    }
}

namespace {

// A new database under unitFolder filled by fill inside one transaction.
template <class Fill>
int writeDatabase(const std::string &unitFolder, std::string *error, Fill fill)
{
    // Makes sure that a failure leaves as a negative number: a code of 0 or above becomes -1,
    // though the text shows the original. error may be null.
    auto fail = [error](const std::string &what, int code) {
        if (error)
            *error = what + " (" + std::to_string(code) + ")";
        return code < 0 ? code : -1;
    };
    if (!ZWDemoUdsLayout::Save((unitFolder + "/uds/uds-test.bin").c_str()))
        return fail("cannot write " + unitFolder + "/uds/uds-test.bin", -1);
    // A database left from an earlier run is replaced.
    std::remove((unitFolder + "/uds/UDS-Test32.edb").c_str());
    // The results of both removals are ignored, since on a first run there is nothing to delete.
    std::remove((unitFolder + "/uds/UDS-Test32.edb.meta").c_str());

    zepCUdsContext context;
    int r = ZWDemoAddressBook::open(unitFolder, 0x80, context);
    if (r != 0)
        return fail("cannot create the device database", r);

    r = context.TryBeginTransaction();
    // fill runs only in a transaction that began. The result of the rollback is not used, so r
    // keeps the first error.
    if (r >= 0)
        r = fill(context);
    if (r >= 0)
        r = context.TryCommitTransaction();
    else
        context.TryRollbackTransaction();
    // The database is closed after a failure too, and a write error is reported in preference to a
    // closing error.
    const int closed = context.CloseDatabase();
    context.Close();
    if (r < 0)
        return fail("cannot write the address book", r);
    if (closed < 0)
        return fail("cannot close the device database", closed);
    return 0;
}

// A new group of that name, saved; 0 or a negative code.
int addGroup(zepCUdsContext &context, const zepstring_t &name, zepCUdsAddressGroup &group)
{
    int r = context.TryCreate(group);
    if (r < 0)
        return r;
    // The caller's object stays bound to the new record, so later rows can refer to it.
    group.Name() = name;
    return group.Save();
}

} // namespace

int ZWDemoAddressBook::write(const std::string &unitFolder, int entries, std::string *error)
{
    return writeDatabase(unitFolder, error, [entries](zepCUdsContext &context) {
        zepCUdsAddressGroup groups[3];
        int r = 0;
        for (int g = 0; g < 3 && r >= 0; ++g)
            r = addGroup(context, text("Group ", g + 1), groups[g]);
        // Entries go round the three groups: 0 to "Group 1", 1 to "Group 2", 3 to "Group 1" again.
        // With entries at 0 only the groups are written.
        for (int i = 0; i < entries && r >= 0; ++i)
            r = addEntry(context, i, groups[i % 3]);
        return r;
    });
}

int ZWDemoAddressBook::writeUnitBook(const std::string &unitFolder, int entries, std::string *error)
{
    return writeDatabase(unitFolder, error, [entries](zepCUdsContext &context) {
        zepCUdsAddressGroup book, other;
        int r = addGroup(context, zepstring_t(u"SimpleAddressBook"), book);
        if (r >= 0)
            r = addGroup(context, zepstring_t(kOtherGroup), other);
        for (int i = 0; i < entries && r >= 0; ++i)
            r = addBookEntry(context, bookEntry(i), book);
        // The numbering restarts at 0, and these rows take addEntry's form, with names such as
        // "Entry 0" instead of "Place 0".
        for (int i = 0; i < kOtherGroupRows && r >= 0; ++i)
            r = addEntry(context, i, other);
        return r;
    });
}
