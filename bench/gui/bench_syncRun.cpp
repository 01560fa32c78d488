// The synchronisation run end to end (SyncFlow::SyncProgress with its dialog
// and worker) over a generated demo unit, for both book kinds: a first copy
// of the unit's N entries into an empty local address book, then a run that
// changes nothing. Prints the time per entry at a small and a large size and
// their ratio (goal: within 1.3x, the run is linear), with and without the
// run's pauses (goal: under 2 s per run at any size), and the peak resident
// memory of each run (goal: under 300 MB for a first copy of 50,000).
// Three rounds each by default; min and median. The folders live in
// /dev/shm where it exists. Build without the sanitizers (see
// bench/CMakeLists.txt).
//
//   bench_syncRun [small [large [rounds]]]      defaults 500, 50000 and 3
//
// With "push": a Sync that sends N new local rows to an empty unit, for
// both book kinds, N = 300, 1,000 and 3,000 by default; the time per entry
// less the run's pauses against that at the first size (goal: within 1.3x
// on the database book, 1.5x on the .abx book; best of three).
//
//   bench_syncRun push [sizes...]
//
// With "durable": the same push of N rows (2,000 by default) to the unit's
// database book as a user's Sync makes it, R rounds (5 by default): the unit
// on a file system of its own (a new loop-mounted ext4 image in TMPDIR when
// run as root, else TMPDIR itself, which must then be on the disk's ext4),
// the program folder in TMPDIR (give one on a real disk, not tmpfs). Each
// round times the push less the run's pauses against raw SQLite writing
// the very rows the push added to the unit, in the unit's tables with their
// indexes, 200 entries to a transaction with SQLite's default synchronous
// FULL, and nothing else (BenchRawRows.h), on the unit's file system; the
// same values into one table without an index are timed too, for
// comparison. Prints each round's ratios and the medians (goal: within 10x
// of the unit's tables), and the syncs per entry through SQLite's file
// layer (fdatasync or fsync of a file; a folder's sync after a journal's
// removal comes on top) of the unit, of the local book and of the raw file
// (goal: at most 0.1 on the unit).
//
//   TMPDIR=/var/tmp bench_syncRun durable [entries [rounds]]
//
// With "changed": for both book kinds, a first copy of N entries (50,000 by
// default) into an empty local book, then 1% of the local rows changed (a
// new phone, ticked to be synchronised) and a Sync that sends them to the
// unit. Prints each run's peak resident memory above its start (goal: the
// changed run's at most 1.5x the first copy's) and what the process keeps
// after the changed run, before and after the allocator gives its free
// pages back (goal: within 20 MB of the start).
//
//   bench_syncRun changed [entries]
#include "BenchExt4.h"
#include "BenchRawRows.h"
#include "BenchUnit.h"
#include "SyncFlow.h"
#include "zwsqlitelayer.h"
#include "ZWCtrlMgr.h"
#include "ZWSyncPlan.h"
#include "ZWSyncStatus.h"
#include "ZWUserProfile.h"
#include "zepLib2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

using bench::kConnection;

// Seconds per entry of each round, with and without the run's pauses.
struct Times
{
    std::vector<double> first;
    std::vector<double> again;
    std::vector<double> firstNet;
    std::vector<double> againNet;
};

struct Run
{
    double seconds = -1; // negative when the run did not end cleanly
    double paused = 0;   // the passes' pauses and the worker's start pause
};

double minOf(std::vector<double> v)
{
    return *std::min_element(v.begin(), v.end());
}

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A size line of /proc/self/status ("VmHWM:", "VmRSS:"), in MB; -1 where
// unknown.
double statusMegabytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong() / 1024.0;
    }
    return -1;
}

// The peak resident size since resetPeak(), in MB; -1 where unknown.
double peakMegabytes()
{
    return statusMegabytes("VmHWM:");
}

// The peak resident size is brought down to the present one (Linux
// "clear_refs" 5), after the heap's free memory went back to the system, so
// that neither the unit's generation nor an earlier run counts in a run's
// peak. Returns the resident size left, in MB.
double resetPeak()
{
    malloc_trim(0);
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
    }
    return peakMegabytes();
}

// The largest anonymous, file and shared-memory parts of the resident
// size seen by samplePeaks, in MB.
struct RssParts
{
    double anon = 0, file = 0, shmem = 0;
};
RssParts g_rssPeaks;

// The resident size's parts now.
RssParts rssParts()
{
    RssParts parts;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return parts;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const double mb = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong() / 1024.0;
        if (line.startsWith("RssAnon:"))
            parts.anon = mb;
        else if (line.startsWith("RssFile:"))
            parts.file = mb;
        else if (line.startsWith("RssShmem:"))
            parts.shmem = mb;
    }
    return parts;
}

void samplePeaks()
{
    const RssParts now = rssParts();
    g_rssPeaks.anon = qMax(g_rssPeaks.anon, now.anon);
    g_rssPeaks.file = qMax(g_rssPeaks.file, now.file);
    g_rssPeaks.shmem = qMax(g_rssPeaks.shmem, now.shmem);
}

// The threads of this process.
int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

Run timedRun()
{
    const int threadsBefore = threadCount();
    g_rssPeaks = RssParts();
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, &samplePeaks);
    sampler.start(20);
    ZWSyncStatus status;
    QWidget page;
    SyncFlow flow(&page, &status, kConnection);
    QElapsedTimer clock;
    clock.start();
    const bool ran = flow.SyncProgress();
    Run run;
    run.seconds = clock.nsecsElapsed() / 1e9;
    run.paused = (flow.pausedMs() + 100) / 1e3;
    if (!ran || flow.isStopped() || status.m_localStoreFailed || status.m_pndDisconnected)
        run.seconds = -1;
    // The run has ended once its workers have: their threads still hold
    // what they made until they are gone. What the run left to deleteLater
    // goes too, as the program's own event loop would take it.
    QElapsedTimer ending;
    ending.start();
    while (threadCount() > threadsBefore && ending.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return run;
}

// N rows of the unit's serial to be synchronised, none on the unit yet.
bool localRows(int n, const QString &serial)
{
    QSqlDatabase db = QSqlDatabase::database(kConnection);
    if (!db.transaction())
        return false;
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("insert into addressbooks(id, poitype, name, sync, address1, address2, city, "
                                  "state, country, zipCode, phone, poicategory, type, lon, lat, timestamp, "
                                  "needDelete, needValidate, SN, uid) values(?, 0, ?, 1, ?, '', 'Irvine', 'CA', "
                                  "'United States', '92618', ?, 0, 1, ?, ?, 7, 0, 0, ?, '')"));
    for (int i = 1; i <= n; ++i) {
        insert.addBindValue(i);
        insert.addBindValue(QStringLiteral("Push %1").arg(i));
        insert.addBindValue(QStringLiteral("%1 Main St").arg(i));
        insert.addBindValue(QStringLiteral("555-%1").arg(i % 10000, 4, 10, QLatin1Char('0')));
        insert.addBindValue(-117.0 - i / 100000.0);
        insert.addBindValue(33.0 + i / 100000.0);
        insert.addBindValue(serial);
        if (!insert.exec())
            return false;
    }
    return db.commit();
}

int entriesOnUnit(ZWCtrlMgr *mgr);

// A new unit of n entries at root, connected, over an empty local book.
bool connectFreshUnit(ZWCtrlMgr *mgr, const QString &root, bool abx, int n)
{
    mgr->pLib->pndDisconnect(QString());
    return bench::makeUnit(root, abx, n) && bench::freshLocalBook(mgr) && mgr->pLib->pndConnect(root);
}

// One row in a hundred of the serial changed on the computer: a new phone,
// ticked to be synchronised. The number of rows changed; -1 on failure.
int changeRows(const QString &serial)
{
    QSqlQuery change(QSqlDatabase::database(kConnection));
    change.prepare(QStringLiteral("update addressbooks set phone = '+1 760 555 0000', sync = 1 "
                                  "where SN = ? and id % 100 = 0"));
    change.addBindValue(serial);
    return change.exec() ? change.numRowsAffected() : -1;
}

// Per entry, less pauses, of a Sync pushing n new rows; negative on failure.
// ready runs once the unit and the local rows are made.
double pushRun(ZWCtrlMgr *mgr, const QString &root, bool abx, int n, const QString &serial,
               const std::function<void()> &ready = {})
{
    mgr->pLib->pndDisconnect(QString());
    if (!bench::makeUnit(root, abx, 0) || !bench::freshLocalBook(mgr) || !localRows(n, serial))
        return -1;
    if (ready)
        ready();
    if (!mgr->pLib->pndConnect(root))
        return -1;
    const Run run = timedRun();
    if (run.seconds < 0 || entriesOnUnit(mgr) != n)
        return -1;
    return (run.seconds - run.paused) / n;
}

int entriesOnUnit(ZWCtrlMgr *mgr)
{
    QList<zepAddressRecord *> list;
    bool busy = false;
    const int n = mgr->readAddressBook(list, &busy, false) ? int(list.size()) : -1;
    qDeleteAll(list);
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    FILE *out = bench::figuresOnly();
    if (!out)
        return 1;
    const bool durable = argc > 1 && QByteArray(argv[1]) == "durable";
    // Under every database this program opens, the unit's included: its
    // syncs are counted.
    if (durable && !zwtest::SqliteLayer::install("unix"))
        return 1;
    // The unit on a file system of its own, as a unit is.
    std::optional<bench::Ext4Volume> unitVolume;
    if (durable)
        unitVolume.emplace(QDir::tempPath());
    const bench::RunFolders folders("bench_syncRun", durable, unitVolume ? unitVolume->folder() : QString());
    QApplication app(argc, argv);
    const int small = argc > 1 ? atoi(argv[1]) : 500;
    const int large = argc > 2 ? atoi(argv[2]) : 50000;
    const int rounds = argc > 3 ? qMax(1, atoi(argv[3])) : 3;
    const QString root = folders.placeUnitRoot();

    ZWCtrlMgr *mgr = ZWCtrlMgr::getInstance();
    ZWUserProfile profile;
    bench::signIn(mgr, profile, false);

    if (durable) {
        const int n = argc > 2 ? qMax(1, atoi(argv[2])) : 2000;
        const int pushRounds = argc > 3 ? qMax(1, atoi(argv[3])) : 5;
        const std::string unitFiles = QFile::encodeName(root).toStdString();
        const std::string programFiles = QFile::encodeName(mgr->appDir()).toStdString();
        const QString volume = root + QStringLiteral("/uds/UDS-Test32.edb");
        const QString rawPath = QFileInfo(root).path() + QStringLiteral("/raw.db");
        const std::string rawFiles = QFile::encodeName(rawPath).toStdString();
        // The groups a Sync commits the unit's changes in.
        const int groups = (n + ZWSyncPlan::kDatabaseGroup - 1) / ZWSyncPlan::kDatabaseGroup;
        std::fprintf(out, "durable push of %d entries to the database book: the unit on %s, the program folder in "
                          "%s; raw SQLite writes the rows the push added, in the unit's tables, %d entries to a "
                          "transaction, beside the unit\n",
                     n, qPrintable(unitVolume->describe()), qPrintable(QDir::tempPath()), ZWSyncPlan::kDatabaseGroup);
        if (!unitVolume->isExt4())
            std::fprintf(out, "  (not ext4: give TMPDIR on the disk's ext4, or run as root for an image)\n");
        const QString plainPath = QFileInfo(root).path() + QStringLiteral("/raw-plain.db");
        std::vector<double> pushes, raws, ratios, plains, plainRatios;
        long unitSyncs = 0, localSyncs = 0, rawSyncs = 0;
        qint64 rows = 0;
        for (int round = 0; round < pushRounds; ++round) {
            bench::RawRows raw;
            bool marked = false;
            zwtest::SqliteLayer::resetSyncs();
            const double push = pushRun(mgr, root, false, n, profile.sActSn, [&] { marked = raw.mark(volume); });
            unitSyncs += zwtest::SqliteLayer::syncs(unitFiles);
            localSyncs += zwtest::SqliteLayer::syncs(programFiles + "/data/");
            mgr->pLib->pndDisconnect(QString());
            if (push < 0 || !marked) {
                std::fprintf(out, "the push did not end cleanly\n");
                return 1;
            }
            const double rawSeconds = raw.write(volume, rawPath, groups, &rows, bench::RawRows::Into::UnitTables,
                                                &zwtest::SqliteLayer::resetSyncs);
            rawSyncs += zwtest::SqliteLayer::syncs(rawFiles);
            const double plainSeconds = raw.write(volume, plainPath, groups, nullptr, bench::RawRows::Into::OneTable);
            if (rawSeconds < 0 || plainSeconds < 0 || rows <= 0) {
                std::fprintf(out, "raw SQLite did not write its rows\n");
                return 1;
            }
            pushes.push_back(push);
            raws.push_back(rawSeconds / n);
            ratios.push_back(push * n / rawSeconds);
            plains.push_back(plainSeconds / n);
            plainRatios.push_back(push * n / plainSeconds);
            std::fprintf(out, "  round %d: push less pauses %7.1f us per entry, raw SQLite %6.1f us: ratio %.1f "
                              "(one plain table %5.1f us: %.1f)\n",
                         round + 1, push * 1e6, rawSeconds / n * 1e6, ratios.back(), plainSeconds / n * 1e6,
                         plainRatios.back());
            std::fflush(out);
        }
        const double ratio = medianOf(ratios);
        const double unitPerEntry = double(unitSyncs) / pushRounds / n;
        std::fprintf(out, "  median of %d rounds: push %.1f us, raw SQLite %.1f us (%.1f rows an entry): ratio %.1f "
                          "(goal <= 10); the same values in one plain table %.1f us: ratio %.1f\n",
                     pushRounds, medianOf(pushes) * 1e6, medianOf(raws) * 1e6, double(rows) / n, ratio,
                     medianOf(plains) * 1e6, medianOf(plainRatios));
        std::fprintf(out, "  syncs per entry: unit %.3f (goal <= 0.1), local book %.3f, raw SQLite %.3f\n",
                     unitPerEntry, double(localSyncs) / pushRounds / n, double(rawSyncs) / pushRounds / n);
        bench::signOut(mgr, profile);
        return ratio <= 10 && unitPerEntry <= 0.1 ? 0 : 1;
    }

    if (argc > 1 && QByteArray(argv[1]) == "changed") {
        const int n = argc > 2 ? qMax(100, atoi(argv[2])) : 50000;
        bool within = true;
        for (const bool abx : {false, true}) {
            const char *kind = abx ? "abx" : "database";
            if (!connectFreshUnit(mgr, root, abx, n)) {
                std::fprintf(out, "%s: the unit or the local book could not be made\n", kind);
                return 1;
            }
            const double firstStart = resetPeak();
            const Run first = timedRun();
            const double firstPeak = peakMegabytes();
            const int changed = changeRows(profile.sActSn);
            const double changedStart = resetPeak();
            const RssParts startParts = rssParts();
            const Run again = timedRun();
            const double changedPeak = peakMegabytes();
            const RssParts parts = g_rssPeaks;
            const double kept = statusMegabytes("VmRSS:");
            malloc_trim(0);
            const double trimmed = statusMegabytes("VmRSS:");
            const RssParts trimmedParts = rssParts();
            if (first.seconds < 0 || again.seconds < 0 || changed <= 0) {
                std::fprintf(out, "%s %d: a run did not end cleanly\n", kind, n);
                return 1;
            }
            const double firstGrowth = firstPeak - firstStart;
            const double changedGrowth = changedPeak - changedStart;
            std::fprintf(out, "%-8s %d entries: first copy peak %.0f MB (+%.0f from %.0f); %d changed: peak %.0f MB "
                              "(+%.0f from %.0f), ratio %.2f (goal <= 1.5); %.1f s\n",
                         kind, n, firstPeak, firstGrowth, firstStart, changed, changedPeak, changedGrowth,
                         changedStart, changedGrowth / qMax(1.0, firstGrowth), again.seconds);
            std::fprintf(out, "%-8s   the changed run's largest parts: %.0f MB anonymous, %.0f MB files, %.0f MB "
                              "shared memory\n",
                         kind, parts.anon, parts.file, parts.shmem);
            std::fprintf(out, "%-8s   after the changed run: %.0f MB kept (%+.0f), %.0f MB after malloc_trim (%+.0f; "
                              "goal within 20)\n",
                         kind, kept, kept - changedStart, trimmed, trimmed - changedStart);
            std::fprintf(out, "%-8s   of which anonymous %+.0f MB, files %+.0f MB, shared memory %+.0f MB\n", kind,
                         trimmedParts.anon - startParts.anon, trimmedParts.file - startParts.file,
                         trimmedParts.shmem - startParts.shmem);
            std::fflush(out);
            within = within && changedGrowth <= 1.5 * firstGrowth && trimmed - changedStart <= 20;
        }
        bench::signOut(mgr, profile);
        return within ? 0 : 1;
    }

    if (argc > 1 && QByteArray(argv[1]) == "push") {
        QList<int> sizes;
        for (int i = 2; i < argc; ++i)
            sizes << qMax(1, atoi(argv[i]));
        if (sizes.isEmpty())
            sizes = {300, 1000, 3000};
        bool within = true;
        for (const bool abx : {false, true}) {
            const char *kind = abx ? "abx" : "database";
            const double goal = abx ? 1.5 : 1.3;
            double base = 0;
            std::fprintf(out, "sync push to the %s book, time per entry less pauses (best of 3)\n", kind);
            for (const int n : sizes) {
                double best = 1e30;
                for (int round = 0; round < 3; ++round) {
                    const double cost = pushRun(mgr, root, abx, n, profile.sActSn);
                    if (cost < 0) {
                        std::fprintf(out, "%s %d: the push did not end cleanly\n", kind, n);
                        return 1;
                    }
                    best = std::min(best, cost);
                }
                if (n == sizes.first())
                    base = best;
                std::fprintf(out, "  %5d entries: %8.1f us (ratio %.2f)\n", n, best * 1e6, best / base);
                std::fflush(out);
                within = within && best / base <= goal;
            }
            std::fprintf(out, "  goal: per-entry ratio against %d entries <= %.1f\n", sizes.first(), goal);
        }
        std::fprintf(out, within ? "all within their goals\n" : "not within the goals\n");
        bench::signOut(mgr, profile);
        return 0;
    }

    int failures = 0;
    std::fprintf(out, "sync run, time per entry (min / median of %d rounds; each run's pauses, at most 1.9 s, "
                "included)\n",
                rounds);
    for (const bool abx : {false, true}) {
        const char *kind = abx ? "abx" : "database";
        Times at[2];
        for (int round = 0; round < rounds; ++round) {
            for (int s = 0; s < 2; ++s) {
                const int n = s == 0 ? small : large;
                if (!connectFreshUnit(mgr, root, abx, n)) {
                    std::fprintf(out, "%s: the unit or the local book could not be made\n", kind);
                    return 1;
                }
                const double firstStart = resetPeak();
                const Run first = timedRun();
                const double firstPeak = peakMegabytes();
                const double againStart = resetPeak();
                const Run again = timedRun();
                const double againPeak = peakMegabytes();
                if (first.seconds < 0 || again.seconds < 0 || entriesOnUnit(mgr) != n) {
                    std::fprintf(out, "%s %d: the run did not end cleanly\n", kind, n);
                    ++failures;
                }
                at[s].first.push_back(first.seconds / n);
                at[s].again.push_back(again.seconds / n);
                at[s].firstNet.push_back((first.seconds - first.paused) / n);
                at[s].againNet.push_back((again.seconds - again.paused) / n);
                if (round == 0)
                    std::fprintf(out, "%s %d: pauses %.2f s in the first copy, %.2f s in the unchanged run\n", kind,
                                 n, first.paused, again.paused);
                if (round == 0)
                    std::fprintf(out, "%s %d: peak resident memory %.0f MB in the first copy (from %.0f MB), "
                                 "%.0f MB in the unchanged run (from %.0f MB)\n",
                                 kind, n, firstPeak, firstStart, againPeak, againStart);
                std::fflush(out);
            }
        }
        for (const auto &[label, member] :
             {std::pair{"first copy", &Times::first}, std::pair{"unchanged", &Times::again},
              std::pair{"first copy less pauses", &Times::firstNet},
              std::pair{"unchanged less pauses", &Times::againNet}}) {
            const double smallMin = minOf(at[0].*member) * 1e6, smallMed = medianOf(at[0].*member) * 1e6;
            const double largeMin = minOf(at[1].*member) * 1e6, largeMed = medianOf(at[1].*member) * 1e6;
            std::fprintf(out, "%-8s %-22s %6d: %8.1f / %8.1f us   %6d: %8.1f / %8.1f us   ratio %.2f / %.2f\n", kind,
                        label, small, smallMin, smallMed, large, largeMin, largeMed, largeMin / smallMin,
                        largeMed / smallMed);
        }
    }
    bench::signOut(mgr, profile);
    return failures == 0 ? 0 : 1;
}
