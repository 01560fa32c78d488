// The own EDB provider against raw SQLite prepared statements on the same
// volume file, in one run:
//   1. inserts of 10 properties, two sort orders (one unique), one
//      transaction;
//   2. random unique-key seeks, each reading the row;
//   3. full scans in rowid order and in index order, reading every row;
//   4. OID seeks over ascending ids a few rows apart, each reading the row;
//   5. first-equal seeks over ascending Zip keys, each reading the first row.
// The raw side is what a careful SQLite user writes: prepared statements,
// the inserts in one transaction, each series of lookups inside one read
// transaction. The lookups are also timed with every statement
// auto-committed (taking and dropping the file lock each time), printed on
// a second line. Each series runs several times per side, alternating,
// and the fastest run counts; a lookup series alternates in short slices,
// so that a machine whose speed changes over seconds slows both sides
// alike. Each line gives the ratio of elapsed times and, on a machine busy
// with other work steadier, the ratio of processor times.
// Run: [TMPDIR=/dev/shm] build/bench/bench/Uds-Source/bench_edbProvider [rows]   (default 100,000 rows)
// The files go to a new folder under $TMPDIR (default /tmp); the first line
// says whether that is a memory file system. Figures go to standard error;
// standard output (the engine's debug lines) is discarded.
#include "BenchFolder.h"
#include "edbProvider.h"
#include "edbProviderRecords.h"
#include "edbVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed time and the process's processor time: on a machine busy with
// other work the second is the steadier measure of the code paths, the
// first the one that includes waiting for the disk.
struct Time {
    double wall = 0, cpu = 0;
};

double cpuNow()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

class Stopwatch
{
public:
    Time elapsed() const
    {
        return {std::chrono::duration<double>(Clock::now() - m_Wall).count(), cpuNow() - m_Cpu};
    }

private:
    Clock::time_point m_Wall = Clock::now();
    double m_Cpu = cpuNow();
};

// Keeps the smaller of each measure; the first pass sets both.
void least(Time &best, Time t, int pass)
{
    best.wall = pass == 0 ? t.wall : std::min(best.wall, t.wall);
    best.cpu = pass == 0 ? t.cpu : std::min(best.cpu, t.cpu);
}

// Adds a run to a sum of runs.
void add(Time &sum, Time t)
{
    sum.wall += t.wall;
    sum.cpu += t.cpu;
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

// Raw lookups of keys[begin, end): each key bound as an integer, the first
// row read; with oneTransaction all of them inside one read transaction.
template <class Keys>
Time rawLookups(sqlite3 *db, sqlite3_stmt *st, const Keys &keys, size_t begin, size_t end, bool oneTransaction,
                int64_t &found)
{
    const Stopwatch start;
    if (oneTransaction)
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (size_t i = begin; i < end; ++i) {
        sqlite3_bind_int64(st, 1, int64_t(keys[i]));
        if (sqlite3_step(st) == SQLITE_ROW)
            found += consume(st);
        sqlite3_reset(st);
    }
    if (oneTransaction)
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return start.elapsed();
}

// The fastest runs of a series; rawAuto only for lookups (the raw side
// with every statement auto-committed).
struct Series {
    Time ours, raw, rawAuto;
};

// A whole-table series timed on both sides, alternating, `passes` times
// each; the fastest run of each counts.
template <class Ours, class Raw>
Series measure(int passes, Ours ours, Raw raw)
{
    Series s;
    for (int pass = 0; pass < passes; ++pass) {
        // Each side goes first in turn, so neither always finds the cache
        // the other warmed.
        if (pass % 2 == 0) {
            least(s.raw, raw(), pass);
            least(s.ours, ours(), pass);
        } else {
            least(s.ours, ours(), pass);
            least(s.raw, raw(), pass);
        }
    }
    return s;
}

// A lookup series over `count` keys: ours(begin, end) and raw(begin, end,
// oneTransaction) look up keys[begin, end). Each pass takes both sides
// through the keys in slices, taking turns slice by slice, so that both
// meet the same machine; the fastest pass of each side counts. The
// auto-committed raw form runs on its own after each pass.
template <class Ours, class Raw>
Series measureLookups(int passes, size_t count, Ours ours, Raw raw)
{
    // Slices of some thousand keys: short against the machine's swings,
    // long enough that each side works on its own cached pages.
    const size_t slices = std::max<size_t>(1, std::min<size_t>(20, count / 5000));
    Series s;
    for (int pass = 0; pass < passes; ++pass) {
        Time o, r;
        for (size_t k = 0; k < slices; ++k) {
            const size_t begin = count * k / slices, end = count * (k + 1) / slices;
            if ((k + size_t(pass)) % 2 == 0) {
                add(r, raw(begin, end, true));
                add(o, ours(begin, end));
            } else {
                add(o, ours(begin, end));
                add(r, raw(begin, end, true));
            }
        }
        least(s.ours, o, pass);
        least(s.raw, r, pass);
        least(s.rawAuto, raw(0, count, false), pass);
    }
    return s;
}

std::u16string u16(const std::string &s)
{
    return std::u16string(s.begin(), s.end());
}

} // namespace

int main(int argc, char **argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (rows <= 0 || rows > 0x3FFFFF)
        return 2;
    const std::string folder = bench::scratchFolder("bench_edbProvider");
    if (folder.empty())
        return 1;
    const std::string file = folder + "/bench.edb";
    const std::u16string name = u16(file);
    std::mt19937 rng(7);
    std::vector<Row> data(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i)
        data[size_t(i)] = {u16("Place " + std::to_string(rng()) + "-" + std::to_string(i)), int32_t(rng() % 90000),
                           u16("Street " + std::to_string(i % 977)), u16("City " + std::to_string(i % 131))};
    std::fflush(stdout);
    std::FILE *quiet = std::freopen("/dev/null", "w", stdout); // the engine's debug lines
    (void)quiet;

    // Small tables give short series, which a busy machine disturbs most:
    // they run more often.
    const int passes = std::max(2, std::min(7, 300000 / rows));
    const int seekCount = std::min(rows, 100000);

    // 1. Inserts, each pass into a new file: through the provider, then the
    // same rows through raw prepared statements into the same file. The
    // last pass's file serves the reads.
    CEGUID vol{};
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
    const int insertPasses = std::max(1, std::min(5, 200000 / rows));
    Time oursInsert, rawInsert;
    CEOID dbOid = 0;
    EDBHANDLE session = nullptr;
    CEOID o = 0;
    sqlite3 *raw = nullptr;
    for (int pass = 0; pass < insertPasses; ++pass) {
        if (raw)
            sqlite3_close(raw);
        raw = nullptr;
        if (!EdbMountDBVol(&vol, name.c_str(), nullptr, EDB_CREATE_ALWAYS))
            return 2;
        dbOid = EdbCreateDatabase(&vol, &info, 10, specs.data());
        session = EdbCreateSession(&vol);
        o = dbOid;
        EDBHANDLE db = EdbOpenDatabase(session, &vol, &o, nullptr, nullptr, 0, nullptr);
        const Stopwatch oursStart;
        EdbBeginTransaction(session, 0);
        std::vector<CEPROPVAL> v(10);
        for (int i = 0; i < rows; ++i) {
            values(v, data[size_t(i)], i);
            if (!EdbWriteRecordProps(db, 0, 10, v.data()))
                return 2;
        }
        EdbEndTransaction(session, TRUE);
        least(oursInsert, oursStart.elapsed(), pass);
        EdbCloseHandle(db);
        EdbCloseHandle(session);
        EdbUnmountDBVol(&vol);

        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, kEdbVfsName);
        sqlite3_exec(raw, (std::string("CREATE TABLE \"Raw\"") + kSchema).c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "CREATE UNIQUE INDEX \"IX_Raw0\" ON \"Raw\"('Name'); CREATE INDEX \"IX_Raw1\" ON \"Raw\"('Zip')",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt *ins = nullptr;
        sqlite3_prepare_v2(raw, "INSERT INTO Raw(rowid,Name,Zip,Number,Flags,Stamp,Lat,Street,Kind,Done,City) "
                                "VALUES(?,?,?,?,?,?,?,?,?,?,?)", -1, &ins, nullptr);
        const Stopwatch rawStart;
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < rows; ++i) {
            bindRaw(ins, data[size_t(i)], i);
            if (sqlite3_step(ins) != SQLITE_DONE)
                return 3;
            sqlite3_reset(ins);
        }
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        least(rawInsert, rawStart.elapsed(), pass);
        sqlite3_finalize(ins);
    }

    // 2. Random key seeks with reads.
    std::vector<int> order(static_cast<size_t>(seekCount));
    for (int i = 0; i < seekCount; ++i)
        order[size_t(i)] = int(rng() % uint32_t(rows));
    EdbMountDBVol(&vol, name.c_str(), nullptr, EDB_OPEN_EXISTING);
    session = EdbCreateSession(&vol);
    SORTORDERSPECEX byName{};
    byName.wNumProps = 1;
    byName.rgPropID[0] = MakePropID(1, CEVT_LPWSTR);
    o = dbOid;
    EDBHANDLE keyed = EdbOpenDatabase(session, &vol, &o, nullptr, &byName, 0, nullptr);
    int64_t found = 0;
    auto oursSeeks = [&](size_t begin, size_t end) {
        const Stopwatch start;
        for (size_t n = begin; n < end; ++n) {
            const int i = order[n];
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
        return start.elapsed();
    };
    sqlite3_stmt *sel = nullptr;
    sqlite3_prepare_v2(raw, "SELECT rowid,Name,Zip,Number,Flags,Stamp,Lat,Street,Kind,Done,City FROM Raw WHERE Name=?1",
                       -1, &sel, nullptr);
    auto rawSeeks = [&](size_t begin, size_t end, bool oneTransaction) {
        const Stopwatch start;
        if (oneTransaction)
            sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        for (size_t n = begin; n < end; ++n) {
            const Row &r = data[size_t(order[n])];
            sqlite3_bind_text16(sel, 1, r.name.c_str(), int(r.name.size() + 1) * 2, SQLITE_STATIC);
            if (sqlite3_step(sel) == SQLITE_ROW)
                found += consume(sel) != 0;
            sqlite3_reset(sel);
        }
        if (oneTransaction)
            sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        return start.elapsed();
    };
    const Series seeks = measureLookups(passes, order.size(), oursSeeks, rawSeeks);
    sqlite3_finalize(sel);

    // 3. Full scans, rowid order and index order.
    auto oursScan = [&](EDBHANDLE h) {
        const Stopwatch start;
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
        return start.elapsed();
    };
    auto rawScan = [&](const char *sql) {
        const Stopwatch start;
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(raw, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            found += consume(st);
        sqlite3_finalize(st);
        return start.elapsed();
    };
    o = dbOid;
    EDBHANDLE plain = EdbOpenDatabase(session, &vol, &o, nullptr, nullptr, 0, nullptr);
    const char *rowidSql = "SELECT rowid,Name,Zip,Number,Flags,Stamp,Lat,Street,Kind,Done,City FROM Raw ORDER BY rowid";
    const char *indexSql = "SELECT rowid,Name,Zip,Number,Flags,Stamp,Lat,Street,Kind,Done,City FROM Raw "
                           "INDEXED BY IX_Raw0 ORDER BY Name, rowid";
    // One statement is one read transaction: the scans need no second form.
    const Series rowidScan = measure(passes, [&] { return oursScan(plain); }, [&] { return rawScan(rowidSql); });
    const Series indexScan = measure(passes, [&] { return oursScan(keyed); }, [&] { return rawScan(indexSql); });

    // 4. Ascending OID lists, as the back end's OID scans make them.
    std::vector<int64_t> ids;
    for (int64_t r = 1; r <= rows; r += 1 + int64_t(rng() % 3))
        ids.push_back(r);
    auto oursOids = [&](size_t begin, size_t end) {
        const Stopwatch start;
        for (size_t n = begin; n < end; ++n)
            if (EdbSeekDatabase(plain, EDB_SEEK_OID, ((dbOid - 1) << 22) | CEOID(ids[n]), 0, nullptr))
                found += readInt(plain, 2);
        return start.elapsed();
    };
    sqlite3_stmt *byRowid = nullptr;
    sqlite3_prepare_v2(raw, "SELECT rowid,Name,Zip,Number,Flags,Stamp,Lat,Street,Kind,Done,City FROM Raw WHERE rowid=?1",
                       -1, &byRowid, nullptr);
    auto rawOids = [&](size_t begin, size_t end, bool oneTransaction) {
        return rawLookups(raw, byRowid, ids, begin, end, oneTransaction, found);
    };
    const Series oidSeeks = measureLookups(passes, ids.size(), oursOids, rawOids);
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
    auto oursZips = [&](size_t begin, size_t end) {
        const Stopwatch start;
        for (size_t n = begin; n < end; ++n) {
            CEPROPVAL key{};
            key.propid = MakePropID(2, CEVT_I4);
            key.val.lVal = zips[n];
            if (EdbSeekDatabase(zipped, EDB_SEEK_FIRST_EQUAL, reinterpret_cast<uintptr_t>(&key), 1, nullptr))
                found += readInt(zipped, 2);
        }
        return start.elapsed();
    };
    sqlite3_stmt *byZipRaw = nullptr;
    sqlite3_prepare_v2(raw, "SELECT rowid,Name,Zip,Number,Flags,Stamp,Lat,Street,Kind,Done,City FROM Raw "
                            "INDEXED BY IX_Raw1 WHERE Zip=?1", -1, &byZipRaw, nullptr);
    auto rawZips = [&](size_t begin, size_t end, bool oneTransaction) {
        return rawLookups(raw, byZipRaw, zips, begin, end, oneTransaction, found);
    };
    const Series zipSeeks = measureLookups(passes, zips.size(), oursZips, rawZips);
    sqlite3_finalize(byZipRaw);

    EdbCloseHandle(zipped);
    EdbCloseHandle(plain);
    EdbCloseHandle(keyed);
    EdbCloseHandle(session);
    EdbUnmountDBVol(&vol);
    sqlite3_close(raw);

    std::fprintf(stderr, "%s\n", bench::mediumLine(folder).c_str());
    std::fprintf(stderr, "rows %d, %d random seeks, best of %d passes (inserts: %d) (check %lld)\n", rows, seekCount,
                 passes, insertPasses, static_cast<long long>(found));
    std::fprintf(stderr, "%-40s %10s %10s %7s %7s %5s\n", "", "ours", "raw", "ratio", "cpu", "goal");
    auto line = [](const char *what, Time ours, Time raw, const char *goal) {
        std::fprintf(stderr, "%-40s %8.3f s %8.3f s %7.2f %7.2f %5s\n", what, ours.wall, raw.wall,
                     raw.wall > 0 ? ours.wall / raw.wall : 0.0, raw.cpu > 0 ? ours.cpu / raw.cpu : 0.0, goal);
    };
    line("inserts, one transaction", oursInsert, rawInsert, "1.3");
    line("random key seeks with reads", seeks.ours, seeks.raw, "1.5");
    line("  raw auto-committing each seek", seeks.ours, seeks.rawAuto, "");
    line("full scan, rowid order", rowidScan.ours, rowidScan.raw, "1.2");
    line("full scan, index order", indexScan.ours, indexScan.raw, "1.2");
    line("ascending OID seeks with reads", oidSeeks.ours, oidSeeks.raw, "1.2");
    line("  raw auto-committing each seek", oidSeeks.ours, oidSeeks.rawAuto, "");
    line("ascending Zip first-equal with reads", zipSeeks.ours, zipSeeks.raw, "1.2");
    line("  raw auto-committing each seek", zipSeeks.ours, zipSeeks.rawAuto, "");
    unlink(file.c_str());
    unlink((file + ".meta").c_str());
    rmdir(folder.c_str());
    return 0;
}
