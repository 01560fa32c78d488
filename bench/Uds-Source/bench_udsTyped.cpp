// Address-book entries through the typed entities (zepCUdsContext over the
// storage engine, the demo device's address-book layout) against raw SQLite
// prepared statements, in one run:
//   1. 1,000 Address entities (name, street, city, zip, phone) saved in one
//      transaction; each save also writes the entry's Root row;
//   2. walking them back through the typed collection, reading every field
//      through its accessor.
// The baseline inserts the same rows (entry and Root row) into a plain SQLite
// file with the layout's indexes, one prepared statement per table, and walks
// the entries with one SELECT.
// Run: [TMPDIR=/dev/shm] build/bench/bench/Uds-Source/bench_udsTyped [entries [repeat]]
// (goals: inserts <= 2.5, walk <= 1.5)
// Figures go to standard error.
#include "BenchAddressRows.h"
#include "ZWDemoAddressBook.h"
#include "ZWDemoUdsLayout.h"
#include "zepCUdsAddress.h"
#include "zepCUdsContext.h"

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using bench::Clock;
using bench::Entry;
using bench::seconds;
using bench::Times;

bool typed(const std::string &dir, const std::vector<Entry> &rows, Times &t)
{
    if (mkdir((dir + "/uds").c_str(), 0700) != 0 || !ZWDemoUdsLayout::Save((dir + "/uds/uds-test.bin").c_str()))
        return false;
    zepCUdsContext context;
    if (ZWDemoAddressBook::open(dir, 0x80, context) != 0)
        return false;
    bool ok = true;
    {
        const Clock::time_point start = Clock::now();
        ok = context.TryBeginTransaction() == 0;
        for (const Entry &e : rows) {
            zepCUdsAddress address;
            ok = ok && context.TryCreate(address) == 0;
            if (!ok)
                break;
            address.Name() = zepstring_t(e.name.c_str());
            address.Street() = zepstring_t(e.street.c_str());
            address.Field5() = zepstring_t(e.city.c_str());
            address.Field6() = zepstring_t(e.zip.c_str());
            address.Phone() = zepstring_t(e.phone.c_str());
            ok = address.Save() == 0;
        }
        ok = ok && context.TryCommitTransaction() == 0;
        t.insert = seconds(start);

        const Clock::time_point walk = Clock::now();
        long sum = 0;
        zepCUdsCollectionRW<zepCUdsAddress> all = context.Addresses();
        while (ok && all.Next()) {
            zepCUdsAddress a = all.Current();
            for (const zepstring_t &s : {zepstring_t(a.Name()), zepstring_t(a.Street()), zepstring_t(a.Field5()),
                                         zepstring_t(a.Field6()), zepstring_t(a.Phone())})
                sum += s.c_str() ? long(s.c_str()[0]) : 0;
            ++t.rows;
        }
        t.walk = seconds(walk);
        ok = ok && sum != 0;
    }
    context.CloseDatabase();
    context.Close();
    return ok;
}

bool raw(const std::string &folder, const std::vector<Entry> &rows, Times &t)
{
    bench::RawDb db(folder + "/raw.db",
                    "CREATE TABLE \"Address\"('UID' BLOB,'Name' VARCHAR,'Street' VARCHAR,'HouseNo' VARCHAR,"
                    "'City' VARCHAR,'Zip' VARCHAR,'State' VARCHAR,'Country' VARCHAR,'Region' VARCHAR,"
                    "'Phone' VARCHAR,'Fax' VARCHAR,'Mobile' VARCHAR,'Email' VARCHAR,'Web' VARCHAR,'Note' VARCHAR,"
                    "'GeoPoint' INTEGER,'Flags' INTEGER,'Address_ROID' INTEGER);"
                    "CREATE INDEX \"IX_Address0\" ON \"Address\"('GeoPoint');"
                    "CREATE INDEX \"IX_Address1\" ON \"Address\"('Address_ROID');"
                    "CREATE TABLE \"Root\"('Type' INTEGER,'TimeStamp' INT64,'Flags' INTEGER,'MskL' INTEGER,'MskH' INTEGER);");
    const Clock::time_point start = Clock::now();
    db.exec("BEGIN");
    sqlite3_stmt *insert = db.prepare("INSERT INTO \"Address\"('Name','Street','City','Zip','Phone','Address_ROID') "
                                      "VALUES(?1,?2,?3,?4,?5,?6)");
    sqlite3_stmt *root = db.prepare("INSERT INTO \"Root\" VALUES(?1,?2,0,0,0)");
    int i = 0;
    for (const Entry &e : rows) {
        if (!db.ok())
            return false;
        sqlite3_bind_int(root, 1, 1007);
        sqlite3_bind_int64(root, 2, 0x01D0000000000000LL + i);
        db.insert(root);
        const std::u16string *texts[] = {&e.name, &e.street, &e.city, &e.zip, &e.phone};
        for (int f = 0; f < 5; ++f)
            sqlite3_bind_text16(insert, f + 1, texts[f]->c_str(), int(texts[f]->size() * 2), SQLITE_STATIC);
        sqlite3_bind_int64(insert, 6, db.lastRowid());
        db.insert(insert);
        ++i;
    }
    const bool committed = db.exec("COMMIT");
    t.insert = seconds(start);

    const Clock::time_point walk = Clock::now();
    const long sum = db.walk("Address", 17, t.rows);
    t.walk = seconds(walk);
    return committed && sum != 0;
}

} // namespace

int main(int argc, char **argv)
{
    return bench::run(argc, argv, "bench_udsTyped", "typed", typed, raw, 2.5, 1.5);
}
