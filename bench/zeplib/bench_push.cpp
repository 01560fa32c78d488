// bench_zeplib_push: pushing entries to a unit as a Sync does, in one batch
// of the book: N new entries inserted into an empty book, then the same N
// entries updated, on the unit's database book and on an .abx book, for
// N = 300, 1,000 and 3,000. The .abx book runs twice: every change written
// before it returns (a batch without queueing) and with the changes queued
// and written once per batch, as a Sync writes it (bench_syncRun push runs
// the Sync itself). Each figure is the cost per entry at N against
// the cost per entry at 300 in the same run (best of three runs each), which
// a push that does not slow down as the book grows keeps near 1.
// Goals: per-entry ratio at most 1.3 on the database book, 1.5 on the .abx
// book (insert and update alike).
// Run: TMPDIR=/dev/shm build/bench/bench/zeplib/bench_zeplib_push [sizes...] >/dev/null
// (default 300 1000 3000, the first is the base; on tmpfs the device's own
// syncs, a flat cost per entry, stay out of the figures).
#include "../BenchEntry.h"
#include "ZWDemoAddressBook.h"
#include "zepAddressBook.h"
#include "zepAddressRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <memory>

namespace {

zepAddressRecord entry(int i, bool changed)
{
    zepAddressRecord record;
    bench::fillEntry(record, i);
    record.addressType = i % 2;
    if (changed) {
        record.phone = QStringLiteral("555-9%1").arg(i % 1000, 3, 10, QLatin1Char('0'));
        record.address1 = QStringLiteral("%1 Other Street").arg(i % 977);
    }
    return record;
}

// One book of either kind, pushed to through one batch per run.
struct Book
{
    virtual ~Book() = default;
    virtual bool make() = 0;
    virtual bool insert(zepAddressBook &book, zepAddressRecord &record) = 0;
    virtual bool update(zepAddressBook &book, zepAddressRecord &record) = 0;
};

struct UnitBook : Book
{
    QString folder;
    QString volume() const { return folder + QStringLiteral("/uds/UDS-Test32.edb"); }
    QString layout() const { return folder + QStringLiteral("/uds/uds-test.bin"); }
    bool make() override
    {
        QDir(folder).removeRecursively();
        return QDir().mkpath(folder + QStringLiteral("/uds"))
               && ZWDemoAddressBook::write(QFile::encodeName(folder).toStdString(), 0) == 0;
    }
    bool insert(zepAddressBook &book, zepAddressRecord &record) override
    {
        return book.insertUDSAddress(volume(), layout(), &record);
    }
    bool update(zepAddressBook &book, zepAddressRecord &record) override
    {
        return book.updateUDSAddress(volume(), layout(), &record);
    }
};

struct AbxBook : Book
{
    QString path;
    bool deferred = false;
    bool make() override
    {
        QFile::remove(path);
        zepAddressBook book;
        return book.createEmptyXMLAddressBook(path);
    }
    bool insert(zepAddressBook &book, zepAddressRecord &record) override
    {
        return book.insertXMLAddress(path, &record);
    }
    bool update(zepAddressBook &book, zepAddressRecord &record) override
    {
        return book.updateXMLAddress(path, record);
    }
};

// Seconds per entry of inserting n entries, then of updating them.
bool push(Book &target, bool deferred, int n, double &insertCost, double &updateCost)
{
    if (!target.make())
        return false;
    zepAddressBook book;
    QElapsedTimer timer;
    timer.start();
    book.beginBatch(deferred);
    for (int i = 0; i < n; ++i) {
        zepAddressRecord record = entry(i, false);
        if (!target.insert(book, record))
            return false;
    }
    if (!book.commitBatch())
        return false;
    insertCost = timer.nsecsElapsed() / 1e9 / n;
    timer.restart();
    book.beginBatch(deferred);
    for (int i = 0; i < n; ++i) {
        zepAddressRecord record = entry(i, true);
        if (!target.update(book, record))
            return false;
    }
    if (!book.commitBatch())
        return false;
    updateCost = timer.nsecsElapsed() / 1e9 / n;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The store prints its own lines on standard output.
    QTextStream out(stderr);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << qMax(1, atoi(argv[i]));
    if (sizes.isEmpty())
        sizes = {300, 1000, 3000};
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // Changes of an .abx book write their new book below the private temporary folder.
    qputenv("TMPDIR", dir.path().toUtf8());
    QDir().mkpath(dir.filePath(QStringLiteral("Stashwell/pnd")));

    UnitBook unit;
    unit.folder = dir.filePath(QStringLiteral("unit"));
    AbxBook abx;
    abx.path = dir.filePath(QStringLiteral("AddrBook.abx"));
    const struct
    {
        const char *name;
        Book *book;
        bool deferred;
        double goal;
    } kinds[] = {{"database book", &unit, false, 1.3},
                 {"abx book, each change written", &abx, false, 1.5},
                 {"abx book, changes written once per batch (as a Sync)", &abx, true, 1.5}};

    bool ok = true;
    for (const auto &kind : kinds) {
        out << kind.name << " (per entry)\n";
        double baseInsert = 0, baseUpdate = 0;
        for (int n : sizes) {
            // The best of three runs of each size: the machine is shared.
            double insertCost = 1e30, updateCost = 1e30;
            for (int run = 0; run < 3; ++run) {
                double insertRun = 0, updateRun = 0;
                if (!push(*kind.book, kind.deferred, n, insertRun, updateRun)) {
                    out << "  push of " << n << " entries failed\n";
                    return 1;
                }
                insertCost = qMin(insertCost, insertRun);
                updateCost = qMin(updateCost, updateRun);
            }
            if (n == sizes.first()) {
                baseInsert = insertCost;
                baseUpdate = updateCost;
            }
            const double insertRatio = insertCost / baseInsert;
            const double updateRatio = updateCost / baseUpdate;
            out << QStringLiteral("  %1 entries: insert %2 ms (ratio %3), update %4 ms (ratio %5)\n")
                       .arg(n, 5)
                       .arg(insertCost * 1e3, 0, 'f', 3)
                       .arg(insertRatio, 0, 'f', 2)
                       .arg(updateCost * 1e3, 0, 'f', 3)
                       .arg(updateRatio, 0, 'f', 2);
            out.flush();
            ok = ok && insertRatio <= kind.goal && updateRatio <= kind.goal;
        }
        out << QStringLiteral("  goal: per-entry ratio against %1 entries <= %2\n")
                   .arg(sizes.first())
                   .arg(kind.goal, 0, 'f', 1);
    }
    out << (ok ? "all within their goals\n" : "not within the goals\n");
    return 0;
}
