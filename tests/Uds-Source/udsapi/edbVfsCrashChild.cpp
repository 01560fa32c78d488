// Helper process of the file-system layer tests; the parent kills it.
//
//   edbVfsCrashChild commit <db>   commits transactions through
//                                  SQLITE3_EDB_VFS forever, printing
//                                  "committed <k>" after each one
//   edbVfsCrashChild probe <path>  runs the layer's volume probe once and
//                                  prints "probe <0|1>"
//   edbVfsCrashChild probe-ro <path>  the same on a write-protected medium
#include "edbVfs.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int fail(sqlite3 *db, const char *what)
{
    std::fprintf(stderr, "%s: %s\n", what, db ? sqlite3_errmsg(db) : "no connection");
    return 2;
}

int commitForever(const char *path)
{
    if (!edbVfsRegister())
        return fail(nullptr, "register");
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, kEdbVfsName) != SQLITE_OK)
        return fail(db, "open");
    // A small page cache makes SQLite spill pages into the database file in
    // the middle of a transaction, after syncing the journal.
    const char *setup = "PRAGMA cache_size = 8;"
                        "CREATE TABLE IF NOT EXISTS meta(k INTEGER);"
                        "INSERT INTO meta SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM meta);"
                        "CREATE TABLE IF NOT EXISTS t(batch INTEGER, seq INTEGER, pad BLOB);"
                        "CREATE INDEX IF NOT EXISTS t_pad ON t(pad);";
    if (sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(db, "setup");
    std::printf("ready\n");
    std::fflush(stdout);
    const char *step = "BEGIN;"
                       "UPDATE meta SET k = k + 1;"
                       "WITH RECURSIVE s(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM s WHERE v < 120)"
                       "  INSERT INTO t SELECT (SELECT k FROM meta), v, randomblob(300) FROM s;"
                       "UPDATE t SET pad = randomblob(300) WHERE abs(random()) % 5 = 0;"
                       "COMMIT;";
    for (int k = 1;; ++k) {
        if (sqlite3_exec(db, step, nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail(db, "commit");
        std::printf("committed %d\n", k);
        std::fflush(stdout);
    }
}

bool everyFile(const char *)
{
    return true;
}

int probe(const char *path, bool writeProtected)
{
    if (writeProtected)
        edbVfsWriteProtected = everyFile;
    sqlite3_vfs *vfs = edbVfsRegister();
    if (!vfs)
        return fail(nullptr, "register");
    sqlite3_io_methods methods;
    std::memset(&methods, 0, sizeof(methods));
    const bool first = edbVfsProbe(vfs, nullptr, &methods);
    const bool ok = edbVfsProbe(vfs, path, &methods);
    // Once captured, the probe answers at once, whatever the path.
    const bool again = ok && edbVfsProbe(vfs, "/nonexistent/folder/v.edb", nullptr);
    std::printf("probe %d %d %d %d\n", first ? 1 : 0, ok ? 1 : 0, again ? 1 : 0, methods.xRead ? 1 : 0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "commit") == 0)
        return commitForever(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "probe") == 0)
        return probe(argv[2], false);
    if (argc == 3 && std::strcmp(argv[1], "probe-ro") == 0)
        return probe(argv[2], true);
    std::fprintf(stderr, "usage: %s commit <db> | probe <volume path>\n", argv[0]);
    return 2;
}
