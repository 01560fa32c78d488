// What the address-book benchmarks share: the entries they insert, the raw
// SQLite baseline file, the scratch folder and the run that times both sides
// and prints their ratio.
//
// Each side runs several times on a fresh file and its best time counts, so
// one slow disk sync of a busy machine does not decide the ratio. With
// TMPDIR=/dev/shm the files live in memory and the ratio shows the cost of
// the code paths alone, without the commit's disk syncs.
#pragma once

#include "BenchFolder.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

inline std::u16string u16(const std::string &s)
{
    return std::u16string(s.begin(), s.end());
}

struct Entry {
    std::u16string name, street, city, zip, phone;
    int zipNumber;
};

inline std::vector<Entry> entries(int n)
{
    const char *cities[] = {"Berlin", "Hamburg", "Munich", "Cologne", "Frankfurt", "Stuttgart"};
    std::vector<Entry> out;
    for (int i = 0; i < n; ++i)
        out.push_back({u16("Contact " + std::to_string(i)), u16(std::to_string(i % 200) + " Main Street"),
                       u16(cities[i % 6]), u16(std::to_string(10000 + i)), u16("+49 30 " + std::to_string(1000000 + i)),
                       10000 + i});
    return out;
}

struct Times {
    double insert = 0, walk = 0;
    long rows = 0;
};

// One side of the benchmark: fills the times for the entries in a new file
// under the given folder; false when anything failed.
typedef std::function<bool(const std::string &folder, const std::vector<Entry> &, Times &)> Side;

// The baseline's file: UTF-16 text like the engine's volumes, the tables
// made by the schema statements; closed with the object.
class RawDb
{
public:
    RawDb(const std::string &path, const char *schema)
    {
        if (sqlite3_open(path.c_str(), &m_Db) != SQLITE_OK)
            return;
        m_Ok = sqlite3_exec(m_Db, "PRAGMA encoding='UTF-16le'", nullptr, nullptr, nullptr) == SQLITE_OK
            && sqlite3_exec(m_Db, schema, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~RawDb()
    {
        for (sqlite3_stmt *st : m_Statements)
            sqlite3_finalize(st);
        sqlite3_close(m_Db);
    }
    RawDb(const RawDb &) = delete;
    RawDb &operator=(const RawDb &) = delete;

    bool ok() const { return m_Ok; }
    bool exec(const char *sql) { return m_Ok && sqlite3_exec(m_Db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // A prepared statement finalized with the file; null on failure.
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        if (!m_Ok || sqlite3_prepare_v2(m_Db, sql, -1, &st, nullptr) != SQLITE_OK)
            return m_Ok = false, nullptr;
        m_Statements.push_back(st);
        return st;
    }
    // Steps a bound insert and resets it.
    bool insert(sqlite3_stmt *st)
    {
        const bool done = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
        return m_Ok = m_Ok && done;
    }
    sqlite3_int64 lastRowid() const { return sqlite3_last_insert_rowid(m_Db); }
    // Reads the first `columns` columns of every row of the table back, so
    // no read can be skipped: the sum of each text's first unit and each
    // other value as an integer. Counts the rows into `rows`.
    long walk(const char *table, int columns, long &rows)
    {
        sqlite3_stmt *select = prepare((std::string("SELECT * FROM \"") + table + "\"").c_str());
        long sum = 0;
        while (select && sqlite3_step(select) == SQLITE_ROW) {
            for (int f = 0; f < columns; ++f) {
                const void *v = sqlite3_column_type(select, f) == SQLITE_TEXT ? sqlite3_column_text16(select, f) : nullptr;
                sum += v ? long(static_cast<const char16_t *>(v)[0]) : long(sqlite3_column_int(select, f));
            }
            ++rows;
        }
        return sum;
    }

private:
    sqlite3 *m_Db = nullptr;
    std::vector<sqlite3_stmt *> m_Statements;
    bool m_Ok = false;
};

// Runs both sides `repeat` times each, alternating, in folders under
// $TMPDIR (default /tmp) that are removed afterwards, and prints the best
// times, their ratio and the goal of that ratio to standard error.
// Arguments: [entries [repeat]].
// Standard output (the engine's debug lines) is discarded.
inline int run(int argc, char **argv, const char *name, const char *engineLabel, const Side &engine,
               const Side &raw, double insertGoal, double walkGoal)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int repeat = argc > 2 ? std::atoi(argv[2]) : 5;
    if (n <= 0 || repeat <= 0)
        return 2;
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    const std::string pattern = scratchFolder(name);
    if (pattern.empty())
        return 1;
    const std::vector<Entry> rows = entries(n);
    Times best[2];
    bool ok = true;
    for (int run = 0; run < repeat && ok; ++run)
        for (int side = 0; side < 2 && ok; ++side) {
            const std::string folder = pattern + "/" + std::to_string(run) + (side ? "raw" : "engine");
            std::error_code error;
            Times t;
            ok = std::filesystem::create_directory(folder, error) && (side ? raw : engine)(folder, rows, t)
                && t.rows == long(rows.size());
            std::filesystem::remove_all(folder, error);
            if (run == 0 || t.insert < best[side].insert)
                best[side].insert = t.insert;
            if (run == 0 || t.walk < best[side].walk)
                best[side].walk = t.walk;
        }
    const std::string medium = mediumLine(pattern);
    std::error_code error;
    std::filesystem::remove_all(pattern, error);
    if (!ok) {
        std::fprintf(stderr, "%s: a run failed\n", name);
        return 1;
    }
    std::fprintf(stderr, "%s\n", medium.c_str());
    std::fprintf(stderr, "%d entries, best of %d   %-10s raw SQLite   ratio   goal\n", n, repeat, engineLabel);
    std::fprintf(stderr, "insert        %8.4f s   %8.4f s   %6.2f   %4.1f\n", best[0].insert, best[1].insert,
                 best[0].insert / best[1].insert, insertGoal);
    std::fprintf(stderr, "walk          %8.4f s   %8.4f s   %6.2f   %4.1f\n", best[0].walk, best[1].walk,
                 best[0].walk / best[1].walk, walkGoal);
    return 0;
}

} // namespace bench
