// Address-book entries through the typed entities (zepCUdsContext over the
// storage engine, the demo device's address-book layout) against raw SQLite
// prepared statements, in one run:
//   1. 1,000 Address entities (name, street, city, zip, phone) saved in one
//      transaction; each save also writes the entry's Root row;
//   2. walking them back through the typed collection, reading every field
//      through its accessor.
// The baseline inserts the same rows (entry and Root row) into a plain SQLite
// file with one prepared statement per table and walks the entries with one
// SELECT.
// Run: build/bench/bench/Uds-Source/bench_udsTyped [entries]   (goal: every ratio <= 4)
// Figures go to standard error; standard output (the engine's debug lines)
// is discarded.
#include "ZWDemoAddressBook.h"
#include "ZWDemoUdsLayout.h"
#include "zepCUDSContext.h"
#include "zepCUDSOpenParams.h"
#include "zepCUdsAddress.h"
#include "zepCUdsContext.h"
#include "zepuds.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

struct Entry {
    std::u16string name, street, city, zip, phone;
};

std::u16string u16(const std::string &s)
{
    return std::u16string(s.begin(), s.end());
}

std::vector<Entry> entries(int n)
{
    const char *cities[] = {"Berlin", "Hamburg", "Munich", "Cologne", "Frankfurt", "Stuttgart"};
    std::vector<Entry> out;
    for (int i = 0; i < n; ++i)
        out.push_back({u16("Contact " + std::to_string(i)), u16(std::to_string(i % 200) + " Main Street"),
                       u16(cities[i % 6]), u16(std::to_string(10000 + i)), u16("+49 30 " + std::to_string(1000000 + i))});
    return out;
}

struct Times {
    double insert = 0, walk = 0;
    long rows = 0;
};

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
    return ok && t.rows == long(rows.size());
}

bool raw(const std::string &path, const std::vector<Entry> &rows, Times &t)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "PRAGMA encoding='UTF-16le'", nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE \"Address\"('UID' BLOB,'Name' VARCHAR,'Street' VARCHAR,'HouseNo' VARCHAR,"
                 "'City' VARCHAR,'Zip' VARCHAR,'State' VARCHAR,'Country' VARCHAR,'Region' VARCHAR,"
                 "'Phone' VARCHAR,'Fax' VARCHAR,'Mobile' VARCHAR,'Email' VARCHAR,'Web' VARCHAR,'Note' VARCHAR,"
                 "'GeoPoint' INTEGER,'Flags' INTEGER,'Address_ROID' INTEGER);"
                 "CREATE INDEX \"IX_Address0\" ON \"Address\"('Address_ROID');"
                 "CREATE TABLE \"Root\"('Type' INTEGER,'TimeStamp' INT64,'Flags' INTEGER,'MskL' INTEGER,'MskH' INTEGER);",
                 nullptr, nullptr, nullptr);
    const Clock::time_point start = Clock::now();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr, *root = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO \"Address\"('Name','Street','City','Zip','Phone','Address_ROID') "
                       "VALUES(?1,?2,?3,?4,?5,?6)",
                       -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO \"Root\" VALUES(?1,?2,0,0,0)", -1, &root, nullptr);
    int i = 0;
    for (const Entry &e : rows) {
        sqlite3_bind_int(root, 1, 1007);
        sqlite3_bind_int64(root, 2, 0x01D0000000000000LL + i);
        sqlite3_step(root);
        sqlite3_reset(root);
        const std::u16string *texts[] = {&e.name, &e.street, &e.city, &e.zip, &e.phone};
        for (int f = 0; f < 5; ++f)
            sqlite3_bind_text16(insert, f + 1, texts[f]->c_str(), int(texts[f]->size() * 2), SQLITE_STATIC);
        sqlite3_bind_int64(insert, 6, sqlite3_last_insert_rowid(db));
        sqlite3_step(insert);
        sqlite3_reset(insert);
        ++i;
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(root);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    t.insert = seconds(start);

    const Clock::time_point walk = Clock::now();
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM \"Address\"", -1, &select, nullptr);
    long sum = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        for (int f = 0; f < 17; ++f) {
            const void *v = sqlite3_column_type(select, f) == SQLITE_TEXT ? sqlite3_column_text16(select, f) : nullptr;
            sum += v ? long(static_cast<const char16_t *>(v)[0]) : long(sqlite3_column_int(select, f));
        }
        ++t.rows;
    }
    sqlite3_finalize(select);
    t.walk = seconds(walk);
    sqlite3_close(db);
    return sum != 0 && t.rows == long(rows.size());
}

} // namespace

int main(int argc, char **argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (n <= 0)
        return 2;
    // The engine's debug lines go to standard output.
    if (!freopen("/dev/null", "w", stdout))
        return 1;
    char folder[] = "/tmp/bench_udsTypedXXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string dir = folder;
    const std::vector<Entry> rows = entries(n);
    Times e, r;
    const bool ok = typed(dir, rows, e) && raw(dir + "/raw.db", rows, r);
    for (const char *f : {"/uds/UDS-Test32.edb", "/uds/UDS-Test32.edb.meta", "/uds/uds-test.bin", "/raw.db"})
        std::remove((dir + f).c_str());
    rmdir((dir + "/uds").c_str());
    rmdir(folder);
    if (!ok) {
        std::fprintf(stderr, "bench_udsTyped: a run failed\n");
        return 1;
    }
    std::fprintf(stderr, "%d entries       typed      raw SQLite   ratio (goal <= 4)\n", n);
    std::fprintf(stderr, "insert        %8.4f s   %8.4f s   %6.2f\n", e.insert, r.insert, e.insert / r.insert);
    std::fprintf(stderr, "walk          %8.4f s   %8.4f s   %6.2f\n", e.walk, r.walk, e.walk / r.walk);
    return 0;
}
