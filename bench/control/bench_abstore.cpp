// The local address book's operations of a synchronisation, per entry,
// against raw SQLite prepared statements doing the same rows with the same
// commits, at several book sizes (default 1,000, 10,000 and 100,000
// entries). One registered unit, so each entry is a master row and its copy.
//
//   copy:   an entry only on the unit comes into the book: its pending
//           deletions counted (the master uids the run reads once per
//           pass), the master row inserted with its copy (one commit), the
//           copy's sync mark set by id, the entry's deletion record removed
//           (three commits);
//   settle: a unit entry newer than the book: all fields of the POI set by
//           id, the copy's time stamp and sync mark set by id and serial,
//           the copy's mark set by uid and serial (four commits).
//
// The raw side is what a careful SQLite user writes: each statement
// prepared once, bound with SQLite's own calls, the same rows with the same
// commits (the new entry's two rows together, every other write on its
// own), plain inserts under an id it counts itself, on a file with the same
// tables and indexes. It does only the rows and the commits: not the
// store's own reads around them (the pending count, the next id), which a
// second raw side repeats for comparison. Goal: ours within 1.3 x the first.
// The sides take turns in slices of the entries, so a machine whose speed
// swings slows them alike. Each line gives ours / raw for elapsed and
// processor time, ours / the raw side with the store's reads, and the cost
// of the last tenth of the entries against the first (flat: near 1).
//
// Run: [TMPDIR=/dev/shm] build/bench/bench/control/bench_abstore [entries...]
// The files go to a new folder under $TMPDIR (default /tmp), and the first
// line says whether that is a memory file system; figures go to standard
// output.
#include "../BenchEntry.h"
#include "../Uds-Source/BenchFolder.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWDBSetup.h"
#include "ZWUserProfile.h"
#include "zepAddressRecord.h"

#include <QCoreApplication>
#include <QDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

const QString kConnection = QStringLiteral("bench_AB");
const QString kSerial = QStringLiteral("BENCHUNIT01");

double cpuNow()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Time
{
    double wall = 0, cpu = 0;
};

Time timed(const std::function<void()> &work)
{
    const auto wall = std::chrono::steady_clock::now();
    const double cpu = cpuNow();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count(), cpuNow() - cpu};
}

void add(Time &sum, Time t)
{
    sum.wall += t.wall;
    sum.cpu += t.cpu;
}

zepAddressRecord entry(int i)
{
    zepAddressRecord r;
    bench::fillEntry(r, i);
    r.timestamp = 130000000000000000ULL + quint64(i) * 10000000ULL;
    r.iconId = 3;
    r.addressType = 1;
    r.uid = QStringLiteral("%1").arg(quint64(i) * 2654435761ULL % 0xFFFFFFFFFFULL, 32, 16, QLatin1Char('0'));
    return r;
}

// Our side: the calls the synchronisation makes, through the manager and
// the SQL access class.
struct Ours
{
    ZWCtrlMgr &mgr;

    void copy(int i)
    {
        zepAddressRecord r = entry(i);
        {
            ZWDBProxy pending(kConnection);
            if (pending.CountRecord(QStringLiteral("deletemust"),
                                    {QStringLiteral("uid"), QStringLiteral("pnd"), QStringLiteral("deleted")},
                                    {r.uid, kSerial, QStringLiteral("0")})
                != 0)
                std::abort();
        }
        int id = 0;
        if (!mgr.insertPOItoDBformPND(&r, 0, kConnection, &id))
            std::abort();
        {
            ZWDBProxy proxy(kConnection);
            proxy.m_strTable = QStringLiteral("addressbooks");
            proxy.UpdateSN(QStringLiteral("sync"), 2, QStringLiteral("id"), id, QStringLiteral("SN"), kSerial);
        }
        ZWDBProxy records(kConnection);
        records.m_strTable = QStringLiteral("deletemust");
        records.Delete(QStringLiteral("uid"), r.uid);
    }

    void settle(int i)
    {
        zepAddressRecord r = entry(i);
        const int id = i + 1;
        {
            ZWDBProxy update(kConnection);
            update.UpdateAllDataOfPOI(
                QStringLiteral("poitype"), r.iconId, QStringLiteral("sync"), 0, QStringLiteral("address1"),
                r.address1, QStringLiteral("address2"), QStringLiteral("Suite 5"), QStringLiteral("city"), r.city,
                QStringLiteral("state"), r.state, QStringLiteral("zipCode"), r.zip, QStringLiteral("phone"), r.phone,
                QStringLiteral("timestamp"), qint64(r.timestamp + 1), QStringLiteral("poicategory"), 0,
                QStringLiteral("type"), r.addressType, QStringLiteral("lat"), r.latitude, QStringLiteral("lon"),
                r.longitude, QStringLiteral("needValidate"), 0, QStringLiteral("id"), id);
        }
        mgr.UpdateCurrentSNtimestampFormDB(id, QVariant::fromValue<quint64>(r.timestamp + 2), kSerial, kConnection);
        {
            ZWDBProxy proxy(kConnection);
            proxy.m_strTable = QStringLiteral("addressbooks");
            proxy.UpdateSN(QStringLiteral("sync"), 2, QStringLiteral("id"), id, QStringLiteral("SN"), kSerial);
        }
        ZWDBProxy proxy(kConnection);
        proxy.m_strTable = QStringLiteral("addressbooks");
        proxy.UpdateSN(QStringLiteral("sync"), 2, QStringLiteral("uid"), r.uid, QStringLiteral("SN"), kSerial);
    }
};

// The raw side: the same rows, statements prepared once, each write its
// own commit; with `storeReads`, also the reads the store makes around them.
class Raw
{
public:
    Raw(const std::string &path, bool storeReads) : m_storeReads(storeReads)
    {
        if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK)
            std::abort();
        for (const QString &s : addressDBStatements() + addressDBIndexStatements())
            exec(s.toStdString());
        const std::string insert = "insert into addressbooks(id, poitype, name, sync, address1, address2, city, "
                                   "state, country, zipCode, phone, poicategory, type, lon, lat, timestamp, "
                                   "needDelete, needValidate, SN, uid) ";
        m_pending = prepare("select count(*) from deletemust where uid = ? and pnd = ? and deleted = ?");
        m_nextId = prepare("select ifnull(max(id), 0) + 1 from addressbooks");
        m_insert = prepare(insert + "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        m_begin = prepare("BEGIN");
        m_commit = prepare("COMMIT");
        m_syncById = prepare("update addressbooks set sync = ? where id = ? AND SN = ?");
        m_syncByUid = prepare("update addressbooks set sync = ? where uid = ? AND SN = ?");
        m_stampById = prepare("update addressbooks set timestamp = ? where id = ? AND SN = ?");
        m_deleteRecord = prepare("delete from deletemust where uid = ?");
        m_all = prepare("update addressbooks set poitype = ?, sync = ?, address1 = ?, address2 = ?, city = ?, "
                        "state = ?, zipCode = ?, phone = ?, timestamp = ?, poicategory = ?, type = ?, lat = ?, "
                        "lon = ?, needValidate = ? where id = ?");
    }
    ~Raw()
    {
        for (sqlite3_stmt *st : m_statements)
            sqlite3_finalize(st);
        sqlite3_close(m_db);
    }

    void copy(int i)
    {
        const zepAddressRecord r = entry(i);
        const std::string uid = r.uid.toStdString();
        if (m_storeReads) {
            text(m_pending, 1, uid);
            text(m_pending, 2, m_serial);
            text(m_pending, 3, "0");
            if (sqlite3_step(m_pending) != SQLITE_ROW || sqlite3_column_int(m_pending, 0) != 0)
                std::abort();
            sqlite3_reset(m_pending);
        }
        // The master row and the unit's copy are committed together.
        written(m_begin);
        int id = ++m_lastId;
        if (m_storeReads) {
            if (sqlite3_step(m_nextId) != SQLITE_ROW || sqlite3_column_int(m_nextId, 0) != id)
                std::abort();
            sqlite3_reset(m_nextId);
        }
        for (const std::string &sn : {std::string("1"), m_serial}) {
            int c = 0;
            sqlite3_bind_int(m_insert, ++c, id);
            sqlite3_bind_int(m_insert, ++c, r.iconId);
            text(m_insert, ++c, r.name.toStdString());
            sqlite3_bind_int(m_insert, ++c, 0);
            text(m_insert, ++c, r.address1.toStdString());
            text(m_insert, ++c, r.address2.toStdString());
            text(m_insert, ++c, r.city.toStdString());
            text(m_insert, ++c, r.state.toStdString());
            text(m_insert, ++c, "United States");
            text(m_insert, ++c, r.zip.toStdString());
            text(m_insert, ++c, r.phone.toStdString());
            sqlite3_bind_int(m_insert, ++c, 0);
            sqlite3_bind_int(m_insert, ++c, r.addressType);
            sqlite3_bind_double(m_insert, ++c, r.longitude);
            sqlite3_bind_double(m_insert, ++c, r.latitude);
            sqlite3_bind_int64(m_insert, ++c, sqlite3_int64(r.timestamp));
            sqlite3_bind_int(m_insert, ++c, 0);
            sqlite3_bind_int(m_insert, ++c, 0);
            text(m_insert, ++c, sn);
            text(m_insert, ++c, uid);
            written(m_insert);
        }
        written(m_commit);
        mark(m_syncById, id);
        text(m_deleteRecord, 1, uid);
        written(m_deleteRecord);
    }

    void settle(int i)
    {
        const zepAddressRecord r = entry(i);
        const int id = i + 1;
        int c = 0;
        sqlite3_bind_int(m_all, ++c, r.iconId);
        sqlite3_bind_int(m_all, ++c, 0);
        text(m_all, ++c, r.address1.toStdString());
        text(m_all, ++c, "Suite 5");
        text(m_all, ++c, r.city.toStdString());
        text(m_all, ++c, r.state.toStdString());
        text(m_all, ++c, r.zip.toStdString());
        text(m_all, ++c, r.phone.toStdString());
        sqlite3_bind_int64(m_all, ++c, sqlite3_int64(r.timestamp + 1));
        sqlite3_bind_int(m_all, ++c, 0);
        sqlite3_bind_int(m_all, ++c, r.addressType);
        sqlite3_bind_double(m_all, ++c, r.latitude);
        sqlite3_bind_double(m_all, ++c, r.longitude);
        sqlite3_bind_int(m_all, ++c, 0);
        sqlite3_bind_int(m_all, ++c, id);
        written(m_all);
        sqlite3_bind_int64(m_stampById, 1, sqlite3_int64(r.timestamp + 2));
        sqlite3_bind_int(m_stampById, 2, id);
        text(m_stampById, 3, m_serial);
        written(m_stampById);
        mark(m_syncById, id);
        sqlite3_bind_int(m_syncByUid, 1, 2);
        text(m_syncByUid, 2, r.uid.toStdString());
        text(m_syncByUid, 3, m_serial);
        written(m_syncByUid);
    }

private:
    void exec(const std::string &sql)
    {
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
    }
    sqlite3_stmt *prepare(const std::string &sql)
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            std::abort();
        m_statements.push_back(st);
        return st;
    }
    static void text(sqlite3_stmt *st, int at, const std::string &value)
    {
        sqlite3_bind_text(st, at, value.c_str(), int(value.size()), SQLITE_TRANSIENT);
    }
    static int run(sqlite3_stmt *st)
    {
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        return rc;
    }
    static void written(sqlite3_stmt *st)
    {
        if (run(st) != SQLITE_DONE)
            std::abort();
    }
    void mark(sqlite3_stmt *st, int id)
    {
        sqlite3_bind_int(st, 1, 2);
        sqlite3_bind_int(st, 2, id);
        text(st, 3, m_serial);
        written(st);
    }

    const bool m_storeReads;
    sqlite3 *m_db = nullptr;
    std::vector<sqlite3_stmt *> m_statements;
    const std::string m_serial = kSerial.toStdString();
    int m_lastId = 0;
    sqlite3_stmt *m_pending, *m_nextId, *m_insert, *m_begin, *m_commit, *m_syncById, *m_syncByUid, *m_stampById,
        *m_deleteRecord, *m_all;
};

struct Phase
{
    Time ours, raw, rawReads;
    Time oursFirst, oursLast, rawFirst, rawLast;  // first and last tenth
};

// The three sides over entries [0, count), taking turns slice by slice,
// each going first in turn.
template <class O, class R, class S>
Phase phase(int count, O ours, R raw, S rawReads)
{
    constexpr int kSlices = 21;
    Phase p;
    for (int k = 0; k < kSlices; ++k) {
        const int begin = int(qint64(count) * k / kSlices), end = int(qint64(count) * (k + 1) / kSlices);
        const auto slice = [&](auto &side) { return timed([&] { for (int i = begin; i < end; ++i) side(i); }); };
        Time o, r, s;
        for (int turn = 0; turn < 3; ++turn) {
            switch ((k + turn) % 3) {
            case 0: o = slice(ours); break;
            case 1: r = slice(raw); break;
            default: s = slice(rawReads); break;
            }
        }
        add(p.ours, o);
        add(p.raw, r);
        add(p.rawReads, s);
        if (k < kSlices / 10) {
            add(p.oursFirst, o);
            add(p.rawFirst, r);
        }
        if (k >= kSlices - kSlices / 10) {
            add(p.oursLast, o);
            add(p.rawLast, r);
        }
    }
    return p;
}

void report(const char *name, int count, const Phase &p)
{
    std::printf("%-7s %7d entries: ours %8.1f us/entry, raw %8.1f us/entry: %.2f x (goal <= 1.3; cpu %.2f x); "
                "raw with the store's reads %8.1f us/entry: %.2f x; last/first tenth: ours %.2f, raw %.2f\n",
                name, count, p.ours.wall / count * 1e6, p.raw.wall / count * 1e6, p.ours.wall / p.raw.wall,
                p.ours.cpu / p.raw.cpu, p.rawReads.wall / count * 1e6, p.ours.wall / p.rawReads.wall,
                p.oursLast.wall / p.oursFirst.wall, p.rawLast.wall / p.rawFirst.wall);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    const std::string folder = bench::scratchFolder("bench_abstore");
    if (folder.empty()) {
        std::fprintf(stderr, "no scratch folder\n");
        return 1;
    }
    // A program folder of its own, without msg.ini: the log stays off.
    qputenv("ZW_PROGRAM_DIR", QByteArray::fromStdString(folder));
    QCoreApplication app(argc, argv);
    std::printf("%s\n", bench::mediumLine(folder).c_str());

    std::vector<int> sizes;
    for (int a = 1; a < argc; ++a)
        sizes.push_back(std::atoi(argv[a]));
    if (sizes.empty())
        sizes = {1000, 10000, 100000};

    ZWCtrlMgr::Options options;
    options.watcherMode = zwDeviceWatcher::Mode::Manual;
    ZWCtrlMgr mgr(options);
    auto *profile = new ZWUserProfile;
    profile->sUser = QStringLiteral("bench");
    ZWUserProfile::DEVINFO unit;
    unit.sSn = kSerial;
    profile->vDevices.append(unit);
    profile->sActSn = kSerial;
    mgr.vProfiles.append(profile);
    mgr.pActProfile = profile;

    for (int count : sizes) {
        const QString ours = folder.c_str() + QStringLiteral("/data/bench_AB.db");
        const std::string raw = folder + "/raw.db";
        const std::string rawReads = folder + "/rawReads.db";
        ZWDBProxy::removeDatabase(kConnection);
        QFile::remove(ours);
        QFile::remove(QString::fromStdString(raw));
        if (ZWDBProxy::initAddresDBEX(kConnection).isValid()) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(ours));
            return 1;
        }
        QFile::remove(QString::fromStdString(rawReads));
        Ours o {mgr};
        Raw r(raw, false);
        Raw s(rawReads, true);
        report("copy", count,
               phase(count, [&](int i) { o.copy(i); }, [&](int i) { r.copy(i); }, [&](int i) { s.copy(i); }));
        report("settle", count,
               phase(count, [&](int i) { o.settle(i); }, [&](int i) { r.settle(i); }, [&](int i) { s.settle(i); }));
    }
    ZWDBProxy::removeDatabase(kConnection);
    QDir(QString::fromStdString(folder)).removeRecursively();
    return 0;
}
