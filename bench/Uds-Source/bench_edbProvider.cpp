// The own EDB provider against raw SQLite prepared statements on the same
// volume file, in one run:
//   1. 100,000 inserts of 10 properties, two sort orders (one unique), one
//      transaction;
//   2. 100,000 random unique-key seeks, each reading the row;
//   3. full scans in rowid order and in index order, reading every row;
//   4. OID seeks over ascending ids a few rows apart, each reading the row;
//   5. first-equal seeks over ascending Zip keys, each reading the first row.
// Run: build/bench/bench/Uds-Source/bench_edbProvider [rows]   (goal: every ratio <= 1.5)
// Figures go to standard error; standard output (the engine's debug lines)
// is discarded.
#include "edbProvider.h"
#include "edbProviderRecords.h"
#include "edbVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

struct Row {
    std::u16string name;
    int32_t zip;
    std::u16string street;
    std::u16string city;
};

const char *kSchema = "('Name' VARCHAR,'Zip' INTEGER,'Number' INTEGER,'Flags' INTEGER,'Stamp' INT64,"
                      "'Lat' REAL,'Street' VARCHAR,'Kind' INTEGER,'Done' INTEGER,'City' VARCHAR)";
const WORD kTypes[10] = {CEVT_LPWSTR, CEVT_I4, CEVT_I4, CEVT_UI4, CEVT_FILETIME, CEVT_R8, CEVT_LPWSTR, CEVT_I2, CEVT_BOOL, CEVT_LPWSTR};
const char *kNames[10] = {"Name", "Zip", "Number", "Flags", "Stamp", "Lat", "Street", "Kind", "Done", "City"};

void values(std::vector<CEPROPVAL> &v, const Row &r, int i)
{
    for (int p = 0; p < 10; ++p)
        v[size_t(p)].propid = MakePropID(WORD(p + 1), kTypes[p]);
    v[0].val.lpwstr = const_cast<char16_t *>(r.name.c_str());
    v[1].val.lVal = r.zip;
    v[2].val.lVal = i;
    v[3].val.ulVal = uint32_t(i) * 2654435761u;
    v[4].val.filetime = {uint32_t(i), 0x01D00000};
    v[5].val.dblVal = 48.0 + i * 1e-6;
    v[6].val.lpwstr = const_cast<char16_t *>(r.street.c_str());
    v[7].val.iVal = short(i % 7);
    v[8].val.boolVal = i & 1;
    v[9].val.lpwstr = const_cast<char16_t *>(r.city.c_str());
}

void bindRaw(sqlite3_stmt *st, const Row &r, int i)
{
    sqlite3_bind_int64(st, 1, i + 1);
    sqlite3_bind_text16(st, 2, r.name.c_str(), int(r.name.size() + 1) * 2, SQLITE_STATIC);
    sqlite3_bind_int64(st, 3, r.zip);
    sqlite3_bind_int64(st, 4, i);
    sqlite3_bind_int64(st, 5, int64_t(uint32_t(i) * 2654435761u));
    sqlite3_bind_int64(st, 6, int64_t(uint64_t(0x01D00000) << 32 | uint32_t(i)));
    sqlite3_bind_double(st, 7, 48.0 + i * 1e-6);
    sqlite3_bind_text16(st, 8, r.street.c_str(), int(r.street.size() + 1) * 2, SQLITE_STATIC);
    sqlite3_bind_int64(st, 9, i % 7);
    sqlite3_bind_int64(st, 10, i & 1);
    sqlite3_bind_text16(st, 11, r.city.c_str(), int(r.city.size() + 1) * 2, SQLITE_STATIC);
}

// Reads every column as the provider's read does.
int64_t consume(sqlite3_stmt *st)
{
    int64_t sum = 0;
    for (int c = 1; c <= 10; ++c) {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_TEXT:
            sum += reinterpret_cast<intptr_t>(sqlite3_column_text16(st, c)) & 1;
            break;
        case SQLITE_FLOAT:
            sum += int64_t(sqlite3_column_double(st, c));
            break;
        case SQLITE_INTEGER:
            sum += sqlite3_column_int64(st, c);
            break;
        default:
            break;
        }
    }
    return sum;
}

// The provider's read of the row a seek reached: property p's integer.
int64_t readInt(EDBHANDLE h, int p)
{
    WORD count = 0;
    LPBYTE buf = nullptr;
    if (!EdbReadRecordProps(h, 0, &count, nullptr, &buf, nullptr, nullptr))
        return 0;
    const int64_t v = reinterpret_cast<CEPROPVAL *>(buf)[p].val.lVal;
    EdbFreeRecordBuffer(buf);
    return v;
}

// Raw lookups: each key bound as an integer, the first row read.
template <class Keys>
double rawLookups(sqlite3_stmt *st, const Keys &keys, int64_t &found)
{
    const auto start = Clock::now();
    for (const auto k : keys) {
        sqlite3_bind_int64(st, 1, int64_t(k));
        if (sqlite3_step(st) == SQLITE_ROW)
            found += consume(st);
        sqlite3_reset(st);
    }
    return seconds(start);
}

std::u16string u16(const std::string &s)
{
    return std::u16string(s.begin(), s.end());
}

} // namespace

int main(int argc, char **argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    char folder[] = "/tmp/edbbenchXXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string file = std::string(folder) + "/bench.edb";
    const std::u16string name = u16(file);
    std::mt19937 rng(7);
    std::vector<Row> data(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i)
        data[size_t(i)] = {u16("Place " + std::to_string(rng()) + "-" + std::to_string(i)), int32_t(rng() % 90000),
                           u16("Street " + std::to_string(i % 977)), u16("City " + std::to_string(i % 131))};
    std::fflush(stdout);
    std::FILE *quiet = std::freopen("/dev/null", "w", stdout); // the engine's debug lines
    (void)quiet;

    // 1. Inserts through the provider.
    CEGUID vol{};
    EdbMountDBVol(&vol, name.c_str(), nullptr, EDB_CREATE_ALWAYS);
    CEDBASEINFOEX info{};
    info.dwFlags = CEDB_VALIDNAME | CEDB_VALIDSORTSPEC;
    const std::u16string table = u"Bench";
    std::copy(table.begin(), table.end(), info.szDbaseName);
    info.wNumSortOrder = 2;
    info.rgSortSpecs[0].wNumProps = 1;
    info.rgSortSpecs[0].wKeyFlags = 0x200;
    info.rgSortSpecs[0].rgPropID[0] = MakePropID(1, CEVT_LPWSTR);
    info.rgSortSpecs[1].wNumProps = 1;
    info.rgSortSpecs[1].rgPropID[0] = MakePropID(2, CEVT_I4);
    std::vector<std::u16string> propNames;
    std::vector<CEPROPSPEC> specs(10);
    for (int p = 0; p < 10; ++p)
        propNames.push_back(u16(kNames[p]));
    for (int p = 0; p < 10; ++p) {
        specs[size_t(p)].propid = MakePropID(0, kTypes[p]);
        specs[size_t(p)].pwszPropName = propNames[size_t(p)].data();
    }
    CEOID dbOid = EdbCreateDatabase(&vol, &info, 10, specs.data());
    EDBHANDLE session = EdbCreateSession(&vol);
    CEOID o = dbOid;
    EDBHANDLE db = EdbOpenDatabase(session, &vol, &o, nullptr, nullptr, 0, nullptr);
    auto t = Clock::now();
    EdbBeginTransaction(session, 0);
    std::vector<CEPROPVAL> v(10);
    for (int i = 0; i < rows; ++i) {
        values(v, data[size_t(i)], i);
        if (!EdbWriteRecordProps(db, 0, 10, v.data()))
            return 2;
    }
    EdbEndTransaction(session, TRUE);
    const double oursInsert = seconds(t);
    EdbCloseHandle(db);
    EdbCloseHandle(session);
    EdbUnmountDBVol(&vol);

    // 1. The same rows through raw prepared statements, in the same file.
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, kEdbVfsName);
    sqlite3_exec(raw, (std::string("CREATE TABLE \"Raw\"") + kSchema).c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(raw, "CREATE UNIQUE INDEX \"IX_Raw0\" ON \"Raw\"('Name'); CREATE INDEX \"IX_Raw1\" ON \"Raw\"('Zip')",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(raw, "INSERT INTO Raw(rowid,Name,Zip,Number,Flags,Stamp,Lat,Street,Kind,Done,City) "
                            "VALUES(?,?,?,?,?,?,?,?,?,?,?)", -1, &ins, nullptr);
    t = Clock::now();
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < rows; ++i) {
        bindRaw(ins, data[size_t(i)], i);
        if (sqlite3_step(ins) != SQLITE_DONE)
            return 3;
        sqlite3_reset(ins);
    }
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    const double rawInsert = seconds(t);
    sqlite3_finalize(ins);

    // 2. Random key seeks with reads.
    std::vector<int> order(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i)
        order[size_t(i)] = int(rng() % uint32_t(rows));
    EdbMountDBVol(&vol, name.c_str(), nullptr, EDB_OPEN_EXISTING);
    session = EdbCreateSession(&vol);
    SORTORDERSPECEX byName{};
    byName.wNumProps = 1;
    byName.rgPropID[0] = MakePropID(1, CEVT_LPWSTR);
    o = dbOid;
    EDBHANDLE keyed = EdbOpenDatabase(session, &vol, &o, nullptr, &byName, 0, nullptr);
    int64_t found = 0;
    auto oursSeeks = [&] {
        auto start = Clock::now();
        for (int i : order) {
            CEPROPVAL key{};
            key.propid = MakePropID(1, CEVT_LPWSTR);
            key.val.lpwstr = const_cast<char16_t *>(data[size_t(i)].name.c_str());
            if (EdbSeekDatabase(keyed, EDB_SEEK_FIRST_EQUAL, reinterpret_cast<uintptr_t>(&key), 1, nullptr)) {
                WORD count = 0;
                LPBYTE buf = nullptr;
                EdbReadRecordProps(keyed, 0, &count, nullptr, &buf, nullptr, nullptr);
                found += reinterpret_cast<CEPROPVAL *>(buf)[1].val.lVal != 0;
                EdbFreeRecordBuffer(buf);
            }
        }
        return seconds(start);
    };
    sqlite3_stmt *sel = nullptr;
    sqlite3_prepare_v2(raw, "SELECT rowid,Name,Zip,Number,Flags,Stamp,Lat,Street,Kind,Done,City FROM Raw WHERE Name=?1",
                       -1, &sel, nullptr);
    auto rawSeeks = [&] {
        auto start = Clock::now();
        for (int i : order) {
            const Row &r = data[size_t(i)];
            sqlite3_bind_text16(sel, 1, r.name.c_str(), int(r.name.size() + 1) * 2, SQLITE_STATIC);
            if (sqlite3_step(sel) == SQLITE_ROW)
                found += consume(sel) != 0;
            sqlite3_reset(sel);
        }
        return seconds(start);
    };
    // Each measured twice, in both orders, so neither side profits from a
    // cache the other warmed; the faster run counts.
    const double rawSeek1 = rawSeeks();
    const double oursSeek1 = oursSeeks();
    const double oursSeek = std::min(oursSeek1, oursSeeks());
    const double rawSeek = std::min(rawSeek1, rawSeeks());
    sqlite3_finalize(sel);

    // 3. Full scans, rowid order and index order.
    auto oursScan = [&](EDBHANDLE h) {
        auto start = Clock::now();
        int64_t n = 0;
        for (CEOID at = EdbSeekDatabase(h, EDB_SEEK_BEGINNING, 0, 0, nullptr); at;
             at = EdbSeekDatabase(h, EDB_SEEK_CURRENT, 1, 0, nullptr)) {
            WORD count = 0;
            LPBYTE buf = nullptr;
            EdbReadRecordProps(h, 0, &count, nullptr, &buf, nullptr, nullptr);
            n += reinterpret_cast<CEPROPVAL *>(buf)[2].val.lVal;
            EdbFreeRecordBuffer(buf);
        }
        found += n;
        return seconds(start);
    };
    auto rawScan = [&](const char *sql) {
        auto start = Clock::now();
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(raw, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            found += consume(st);
        sqlite3_finalize(st);
        return seconds(start);
    };
    o = dbOid;
    EDBHANDLE plain = EdbOpenDatabase(session, &vol, &o, nullptr, nullptr, 0, nullptr);
    const char *rowidSql = "SELECT rowid,Name,Zip,Number,Flags,Stamp,Lat,Street,Kind,Done,City FROM Raw ORDER BY rowid";
    const char *indexSql = "SELECT rowid,Name,Zip,Number,Flags,Stamp,Lat,Street,Kind,Done,City FROM Raw "
                           "INDEXED BY IX_Raw0 ORDER BY Name, rowid";
    const double rawRowid1 = rawScan(rowidSql);
    const double oursRowid1 = oursScan(plain);
    const double oursRowid = std::min(oursRowid1, oursScan(plain));
    const double rawRowid = std::min(rawRowid1, rawScan(rowidSql));
    const double rawIndex1 = rawScan(indexSql);
    const double oursIndex1 = oursScan(keyed);
    const double oursIndex = std::min(oursIndex1, oursScan(keyed));
    const double rawIndex = std::min(rawIndex1, rawScan(indexSql));

    // 4. Ascending OID lists, as the back end's OID scans make them.
    std::vector<int64_t> ids;
    for (int64_t r = 1; r <= rows; r += 1 + int64_t(rng() % 3))
        ids.push_back(r);
    auto oursOids = [&] {
        auto start = Clock::now();
        for (int64_t r : ids)
            if (EdbSeekDatabase(plain, EDB_SEEK_OID, ((dbOid - 1) << 22) | CEOID(r), 0, nullptr))
                found += readInt(plain, 2);
        return seconds(start);
    };
    sqlite3_stmt *byRowid = nullptr;
    sqlite3_prepare_v2(raw, "SELECT rowid,Name,Zip,Number,Flags,Stamp,Lat,Street,Kind,Done,City FROM Raw WHERE rowid=?1",
                       -1, &byRowid, nullptr);
    auto rawOids = [&] { return rawLookups(byRowid, ids, found); };
    const double rawOid1 = rawOids();
    const double oursOid1 = oursOids();
    const double oursOid = std::min(oursOid1, oursOids());
    const double rawOid = std::min(rawOid1, rawOids());
    sqlite3_finalize(byRowid);

    // 5. Ascending integer keys, as the back end's foreign-key scans make them.
    std::vector<int32_t> zips;
    for (const Row &r : data)
        zips.push_back(r.zip);
    std::sort(zips.begin(), zips.end());
    zips.erase(std::unique(zips.begin(), zips.end()), zips.end());
    SORTORDERSPECEX byZip{};
    byZip.wNumProps = 1;
    byZip.rgPropID[0] = MakePropID(2, CEVT_I4);
    o = dbOid;
    EDBHANDLE zipped = EdbOpenDatabase(session, &vol, &o, nullptr, &byZip, 0, nullptr);
    auto oursZips = [&] {
        auto start = Clock::now();
        for (int32_t z : zips) {
            CEPROPVAL key{};
            key.propid = MakePropID(2, CEVT_I4);
            key.val.lVal = z;
            if (EdbSeekDatabase(zipped, EDB_SEEK_FIRST_EQUAL, reinterpret_cast<uintptr_t>(&key), 1, nullptr))
                found += readInt(zipped, 2);
        }
        return seconds(start);
    };
    sqlite3_stmt *byZipRaw = nullptr;
    sqlite3_prepare_v2(raw, "SELECT rowid,Name,Zip,Number,Flags,Stamp,Lat,Street,Kind,Done,City FROM Raw "
                            "INDEXED BY IX_Raw1 WHERE Zip=?1", -1, &byZipRaw, nullptr);
    auto rawZips = [&] { return rawLookups(byZipRaw, zips, found); };
    const double rawZip1 = rawZips();
    const double oursZip1 = oursZips();
    const double oursZip = std::min(oursZip1, oursZips());
    const double rawZip = std::min(rawZip1, rawZips());
    sqlite3_finalize(byZipRaw);

    EdbCloseHandle(zipped);
    EdbCloseHandle(plain);
    EdbCloseHandle(keyed);
    EdbCloseHandle(session);
    EdbUnmountDBVol(&vol);
    sqlite3_close(raw);

    std::fprintf(stderr, "rows %d (check %lld)\n", rows, static_cast<long long>(found));
    auto line = [](const char *what, double ours, double raw) {
        std::fprintf(stderr, "%-40s ours %8.3f s   raw %8.3f s   ratio %5.2f\n", what, ours, raw, raw > 0 ? ours / raw : 0.0);
    };
    line("inserts, one transaction", oursInsert, rawInsert);
    line("random key seeks with reads", oursSeek, rawSeek);
    line("full scan, rowid order", oursRowid, rawRowid);
    line("full scan, index order", oursIndex, rawIndex);
    line("ascending OID seeks with reads", oursOid, rawOid);
    line("ascending Zip first-equal with reads", oursZip, rawZip);
    unlink(file.c_str());
    unlink((file + ".meta").c_str());
    rmdir(folder);
    return 0;
}
