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

zepstring_t text(const char *prefix, int n)
{
    const std::string s = std::string(prefix) + std::to_string(n);
    return zepstring_t(std::u16string(s.begin(), s.end()).c_str());
}

} // namespace

int ZWDemoAddressBook::addEntry(zepCUdsContext &context, int i, const zepCUdsAddressGroup &group)
{
    try {
        zepCUdsGeoPoint point;
        int r = context.TryCreate(point);
        if (r < 0)
            return r;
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
        if (group.GetRecord())
            entry.AddressGroup() = group;
        r = entry.Save();
        return r < 0 ? r : 0;
    } catch (const zepCUDSException &e) {
        return e.GetCode();
    }
}

int ZWDemoAddressBook::open(const std::string &unitFolder, unsigned flags, zepCUdsContext &context)
{
    try {
        context.CreateObject(zepstring_t(std::u16string(unitFolder.begin(), unitFolder.end()).c_str()),
                             zepstring_t(u"uds/UDS-Test32.edb"), zepstring_t(u"uds/uds-test.bin"), 0, int(flags),
                             zepstring_t(), false, zepstring_t(), zepstring_t());
    } catch (const zepCUDSException &e) {
        return e.GetCode();
    }
    return 0;
}

int ZWDemoAddressBook::write(const std::string &unitFolder, int entries, std::string *error)
{
    auto fail = [error](const std::string &what, int code) {
        if (error)
            *error = what + " (" + std::to_string(code) + ")";
        return code < 0 ? code : -1;
    };
    if (!ZWDemoUdsLayout::Save((unitFolder + "/uds/uds-test.bin").c_str()))
        return fail("cannot write " + unitFolder + "/uds/uds-test.bin", -1);
    // A database left from an earlier run is replaced.
    std::remove((unitFolder + "/uds/UDS-Test32.edb").c_str());
    std::remove((unitFolder + "/uds/UDS-Test32.edb.meta").c_str());

    zepCUdsContext context;
    int r = open(unitFolder, 0x80, context);
    if (r != 0)
        return fail("cannot create the device database", r);

    zepCUdsAddressGroup groups[3];
    r = context.TryBeginTransaction();
    for (int g = 0; g < 3 && r >= 0; ++g) {
        r = context.TryCreate(groups[g]);
        if (r < 0)
            break;
        groups[g].Name() = text("Group ", g + 1);
        r = groups[g].Save();
    }
    for (int i = 0; i < entries && r >= 0; ++i)
        r = addEntry(context, i, groups[i % 3]);
    if (r >= 0)
        r = context.TryCommitTransaction();
    else
        context.TryRollbackTransaction();
    const int closed = context.CloseDatabase();
    context.Close();
    if (r < 0)
        return fail("cannot write the address book", r);
    if (closed < 0)
        return fail("cannot close the device database", closed);
    return 0;
}
