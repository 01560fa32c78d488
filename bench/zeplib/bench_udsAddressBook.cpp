// Reading the unit's address book from its device database: the address
// book's readUDSAddressBook (records with identities and split addresses)
// against a bare walk of the typed AddressBook collection that loads the
// same rows and fields (group, contact, both addresses with their points,
// street, phone and the contact's time stamp) and does nothing with them.
// Both sides open and close the database once per run; the best of several
// runs counts.
// Run: build/bench/bench/zeplib/bench_udsAddressBook [entries [repeat]]   (goal: ratio <= 1.5)
#include "ZWDemoAddressBook.h"
#include "zepAddressBook.h"
#include "zepAddressRecord.h"
#include "zepCUDSRecord.h"
#include "zepCUdsAddress.h"
#include "zepCUdsAddressBook.h"
#include "zepCUdsAddressGroup.h"
#include "zepCUdsContact.h"
#include "zepCUdsContext.h"
#include "zepCUdsGeoPoint.h"
#include "zepCUdsRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;

// The time returned is the smallest over all runs, while rows keeps only what the last run
// returned, so the caller's row check looks at that run alone.
double best(int repeat, const std::function<long()> &run, long &rows)
{
    // Start value above any real run time, so the first run replaces it; main passes a repeat of
    // at least 1.
    double fastest = 1e30;
    for (int i = 0; i < repeat; ++i) {
        const Clock::time_point start = Clock::now();
        rows = run();
        fastest = std::min(fastest, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return fastest;
}

// Returns the number of addresses with a position, or -1 when the database does not open or the
// walk gathered nothing.
long bareWalk(const std::string &folder)
{
    zepCUdsContext context;
    if (ZWDemoAddressBook::open(folder, 0, context) != 0)
        return -1;
    long rows = 0;
    {
        // The sum makes the loaded fields count towards the result, so the reads cannot be dropped
        // as unused. The enclosing block also ends the life of the collection and its rows before
        // the database is closed.
        long sum = 0;
        auto book = context.AddressBooks();
        while (book.Next()) {
            zepCUdsAddressBook row = book.Current();
            const zepstring_t group = row.AddressGroup()->Name();
            // Only groups whose name begins with S are counted; a null or empty name is passed
            // over too.
            if (!group.c_str() || group.c_str()[0] != u'S')
                continue;
            zepCUdsContact contact = row.Contact();
            const zepstring_t name = contact.Name();
            const FILETIME stamp = contact.Root().TimeStamp();
            sum += long(stamp.dwLowDateTime & 1) + name.GetLength();
            const zepCUdsAddress addresses[2] = {contact.HomeAddress(), contact.BusinessAddress()};
            for (zepCUdsAddress a : addresses) {
                zepCUdsGeoPoint p = a.GeoPoint();
                const double lat = p.Lat();
                const double lon = p.Lon();
                // An address counts as absent only when both coordinates are zero; latitude 0 with
                // longitude 8.5 is still read and counted.
                if (lat == 0 && lon == 0)
                    continue;
                const zepstring_t street = a.Street();
                const zepstring_t phone = a.Phone();
                sum += street.GetLength() + phone.GetLength();
                // Counts addresses, not contacts: a contact with both a home and a business
                // position adds 2, matching the split records of the other side.
                ++rows;
            }
        }
        if (sum == 0)
            rows = -1;
    }
    context.CloseDatabase();
    context.Close();
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number gives 0 from atoi and is raised to 1, so neither count can be
    // zero.
    const int entries = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;
    const int repeat = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir(dir.path()).mkpath("uds"))
        return 1;
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    std::string error;
    // The book is written once, before any timing, and both sides read the same files.
    if (ZWDemoAddressBook::writeUnitBook(folder, entries, &error) != 0) {
        std::fprintf(stderr, "bench_udsAddressBook: %s\n", error.c_str());
        return 1;
    }
    const QString volume = dir.path() + "/uds/UDS-Test32.edb";
    const QString layout = dir.path() + "/uds/uds-test.bin";

    long bareRows = 0, bookRows = 0;
    const double bare = best(repeat, [&] { return bareWalk(folder); }, bareRows);
    // Each run builds a fresh reader and frees its records, so construction and deletion are part
    // of the measured time.
    const double book = best(repeat, [&] {
        zepAddressBook reader;
        QList<zepAddressRecord *> records;
        const bool ok = reader.readUDSAddressBook(volume, layout, records);
        const long n = ok ? long(records.size()) : -1;
        qDeleteAll(records);
        return n;
    }, bookRows);
    // A failed side reports -1, which can never equal entries, so no ratio is printed for it.
    if (bareRows != entries || bookRows != entries) {
        std::fprintf(stderr, "bench_udsAddressBook: rows %ld / %ld, expected %d\n", bareRows, bookRows, entries);
        return 1;
    }
    std::fprintf(stderr, "entries %d, best of %d\n", entries, repeat);
    std::fprintf(stderr, "  bare typed walk      %8.3f s\n", bare);
    std::fprintf(stderr, "  readUDSAddressBook   %8.3f s\n", book);
    // For example, 0.30 s against a bare 0.20 s prints 1.50, just within the goal.
    std::fprintf(stderr, "  ratio %.2f (goal <= 1.5)\n", book / bare);
    return 0;
}
