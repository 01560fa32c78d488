// Several threads on one device database at once, each through its own typed
// context, as the program does: the synchronisation worker reads the address
// book while the device monitor reads the mileage figures (the saved routes)
// of the same unit, and a writer may add entries meanwhile. Every thread
// opens, walks and closes in a loop; all of them share the storage engine's
// mount of the volume. A last case gives two units a writer each, so that
// two threads write at once. Each round must see whole results and no error,
// and the volumes must stay sound for the stock sqlite3 shell.
#include "zwtest.h"

#include "UdsDbTestSupport.h"

#include "ZWDemoAddressBook.h"
#include "zepCUdsAddressBook.h"
#include "zepCUdsAddressGroup.h"
#include "zepCUdsContact.h"
#include "zepCUdsContext.h"
#include "zepCUdsSavedRoute.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int BookEntries = 6;
constexpr int ContextRoutes = 3;

enum class Work { AddressBook, Mileage, Writer };

// What one thread saw: the counts of each round, or the first failure.
struct Outcome {
    std::vector<int> counts;
    int error = 0;
    QString failure;
};

std::string folderName(const QString &folder)
{
    return QFile::encodeName(folder).toStdString();
}

// The entries of the unit's address book, the way the address-book read
// walks them: each row, its group and its contact's name.
int readAddressBook(const std::string &folder, Outcome &out)
{
    zepCUdsContext context;
    int r = ZWDemoAddressBook::open(folder, 0, context);
    if (r != 0)
        return r;
    int entries = 0;
    zepCUdsCollectionRW<zepCUdsAddressBook> rows = context.AddressBooks();
    while (rows.Next()) {
        zepCUdsAddressBook row = rows.Current();
        const zepCUdsAddressGroup group = row.AddressGroup();
        if (udsdbtest::q(group.Name()) != QLatin1String("SimpleAddressBook"))
            continue;
        const zepCUdsContact contact = row.Contact();
        if (udsdbtest::q(contact.Name()).isEmpty())
            out.failure = QStringLiteral("an entry without its contact's name");
        ++entries;
    }
    context.Close();
    return entries;
}

// The saved routes and their distance, as the mileage figures read them.
int readMileage(const std::string &folder, Outcome &out)
{
    zepCUdsContext context;
    int r = ZWDemoAddressBook::open(folder, 0, context);
    if (r != 0)
        return r;
    int trips = 0;
    zepCUdsCollectionRW<zepCUdsSavedRoute> routes = context.SavedRoutes();
    while (routes.Next()) {
        zepCUdsSavedRoute route = routes.Current();
        if (!(double(route.Distance()) > 0))
            out.failure = QStringLiteral("a route without its distance");
        ++trips;
    }
    context.Close();
    return trips;
}

// Adds entry number i of the unit's book in a context of its own; the count
// of the address book afterwards is not known here, so 1 counts the entry.
int writeEntry(const std::string &folder, int i)
{
    zepCUdsContext context;
    int r = ZWDemoAddressBook::open(folder, 0, context);
    if (r != 0)
        return r;
    zepCUdsAddressGroup book;
    zepCUdsCollectionRW<zepCUdsAddressGroup> groups = context.AddressGroups();
    while (groups.Next() && !book.GetRecord()) {
        if (udsdbtest::q(groups.Current().Name()) == QLatin1String("SimpleAddressBook"))
            book = groups.Current();
    }
    r = ZWDemoAddressBook::addBookEntry(context, ZWDemoAddressBook::bookEntry(i), book);
    context.Close();
    return r < 0 ? r : 1;
}

void run(Work work, const std::string &folder, int rounds, std::atomic<int> &ready, int threads, Outcome &out)
{
    // All threads start their first open together.
    ready.fetch_add(1);
    while (ready.load() < threads)
        std::this_thread::yield();
    for (int round = 0; round < rounds && !out.error && out.failure.isEmpty(); ++round) {
        int r = 0;
        try {
            switch (work) {
            case Work::AddressBook:
                r = readAddressBook(folder, out);
                break;
            case Work::Mileage:
                r = readMileage(folder, out);
                break;
            case Work::Writer:
                r = writeEntry(folder, BookEntries + round);
                break;
            }
        } catch (const zepCUDSException &e) {
            r = e.GetCode();
        }
        if (r < 0)
            out.error = r;
        else
            out.counts.push_back(r);
    }
}

QString contextShell(const QString &db, const QString &sql)
{
    QProcess p;
    p.start("sqlite3", {db, sql});
    if (!p.waitForFinished(60000))
        return "timeout";
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

} // namespace

class TestUdsConcurrentContexts : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    QString unitFolder(int unit) const { return dir.filePath(QString("unit%1").arg(unit)); }

    // A fresh demo unit: the address book and a few saved routes.
    void makeUnit(const QString &folder)
    {
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder + "/uds"));
        std::string error;
        QCOMPARE(ZWDemoAddressBook::writeUnitBook(folderName(folder), BookEntries, &error), 0);
        zepCUdsContext context;
        QCOMPARE(ZWDemoAddressBook::open(folderName(folder), 0, context), 0);
        for (int r = 0; r < ContextRoutes; ++r) {
            zepCUdsSavedRoute route;
            QCOMPARE(context.TryCreate(route), 0);
            route.DepartureDate() = udsdbtest::stamp(900 + r);
            route.ArrivalDate() = udsdbtest::stamp(950 + r);
            route.Distance() = 1234.5 * (r + 1);
            QCOMPARE(route.Save(), 0);
        }
        context.Close();
    }

private slots:
    void sameUnit_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("bookReaders");
        QTest::addColumn<int>("mileageReaders");
        QTest::addColumn<int>("writers");
        QTest::addColumn<int>("rounds");
        QTest::newRow("address book beside mileage") << 1 << 1 << 1 << 0 << 40;
        QTest::newRow("two of each") << 1 << 2 << 2 << 0 << 25;
        QTest::newRow("readers beside a writer") << 1 << 2 << 1 << 1 << 15;
        // Thread t works on unit t % units: here each writer has a unit.
        QTest::newRow("two units, a writer each") << 2 << 2 << 2 << 2 << 10;
    }

    // Each reader sees the whole address book of its unit (at least what was
    // there at the start, never a half-written entry) and every route in each
    // round; the writers' entries are all there afterwards.
    void sameUnit()
    {
        QFETCH(int, units);
        QFETCH(int, bookReaders);
        QFETCH(int, mileageReaders);
        QFETCH(int, writers);
        QFETCH(int, rounds);
        for (int u = 0; u < units; ++u)
            makeUnit(unitFolder(u));
        if (QTest::currentTestFailed())
            return;

        std::vector<Work> works;
        works.insert(works.end(), size_t(writers), Work::Writer);
        works.insert(works.end(), size_t(bookReaders), Work::AddressBook);
        works.insert(works.end(), size_t(mileageReaders), Work::Mileage);
        std::vector<int> written(size_t(units), 0);
        for (size_t t = 0; t < works.size(); ++t)
            if (works[t] == Work::Writer)
                written[t % size_t(units)] += rounds;
        std::vector<Outcome> outcomes(works.size());
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (size_t t = 0; t < works.size(); ++t)
            threads.emplace_back(run, works[t], folderName(unitFolder(int(t % size_t(units)))), rounds,
                                 std::ref(ready), int(works.size()), std::ref(outcomes[t]));
        for (std::thread &t : threads)
            t.join();

        for (size_t t = 0; t < works.size(); ++t) {
            const Outcome &o = outcomes[t];
            QCOMPARE(o.failure, QString());
            QCOMPARE(o.error, 0);
            QCOMPARE(int(o.counts.size()), rounds);
            const int most = BookEntries + written[t % size_t(units)];
            int last = 0;
            for (int count : o.counts) {
                switch (works[t]) {
                case Work::AddressBook:
                    QVERIFY2(count >= BookEntries && count <= most, qPrintable(QString::number(count)));
                    QVERIFY(count >= last); // entries only come
                    last = count;
                    break;
                case Work::Mileage:
                    QCOMPARE(count, ContextRoutes);
                    break;
                case Work::Writer:
                    QCOMPARE(count, 1);
                    break;
                }
            }
        }
        for (int u = 0; u < units; ++u) {
            Outcome after;
            QCOMPARE(readAddressBook(folderName(unitFolder(u)), after), BookEntries + written[size_t(u)]);
            QCOMPARE(after.failure, QString());
            QCOMPARE(contextShell(unitFolder(u) + "/uds/UDS-Test32.edb", "PRAGMA integrity_check"), QString("ok"));
        }
    }
};

ZW_TEST(TestUdsConcurrentContexts)
#include "tst_udsConcurrentContexts.moc"
