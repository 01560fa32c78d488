// Mileage figures: SavedRoute rows written by the demo generator's database
// writer, log books written by hand or by the generator (plain and
// scrambled), the figures through the device object, and the date helpers
// checked against Python's datetime (values computed from 1601-01-01, with
// whole 400-year cycles taken off past the year 9999).
#include "devicetestsupport.h"
#include "pndfixture.h"
#include "zwtest.h"

#include "../addressbook/abxtestsupport.h"
#include "ZWDemoAddressBook.h"
#include "ZWDemoDevice.h"
#include "ZWDemoSavedRoutes.h"
#include "ZWDemoUnitFiles.h"
#include "zepMilageReport.h"
#include "zepPnd.h"
#include "zwfolderswap.h"

#include <QTimeZone>

#include <cmath>

namespace {

// Distances go into both sources in metres and come back in miles, so a trip of 10 * kMile is
// expected as exactly 10 and the expected speeds are miles per hour.
constexpr double kMile = 1609.344;  // metres
// Fixed in UTC, the common zero point for both writers: hour offsets in Route and minute offsets
// in Item count from 08:00 on this day.
const QDateTime kStart(QDate(2014, 1, 6), QTime(8, 0), QTimeZone::utc());

// One trip: hours after kStart of its two ends, and its distance in metres.
struct Route
{
    double from;
    double to;
    double metres;
};
using Routes = QList<Route>;

// One log-book item: its Length (null: no element) and its addresses' times
// in minutes after kStart.
struct Item
{
    // Three states matter here: a null string leaves the element out, an empty one writes an
    // element without text, and any other text is written as it stands, number or not. Null and
    // empty must stay distinct for the "empty Length is no trip" row.
    QString length;
    // One address is written per entry, in this order. The first and last entries are the trip's
    // ends, and an empty list gives a trip without addresses.
    QList<int> minutes;
};
using Items = QList<Item>;

// The seven figures in the document's order, the total time and the count.
struct Figures
{
    // Distances are in miles, times in hours and speeds in miles per hour. The averages belong
    // together: avgSpeed is total / totalTime, while avgDistance and avgTime divide by count, so
    // 55 miles in 2.5 h over 2 trips give 22, 27.5 and 1.25.
    double total, avgSpeed, topSpeed, longestDistance, longestTime, avgDistance, avgTime, totalTime;
    // The divisor of both per-trip averages. It includes trips that add no miles or no time, so
    // those pull the averages down.
    int count;
};

} // namespace

// QFETCH and addColumn carry these types as metatypes. The macro specialises a template in the
// global namespace, which is why the unnamed namespace is closed before it and opened again after
// it.
Q_DECLARE_METATYPE(Routes)
Q_DECLARE_METATYPE(Items)
Q_DECLARE_METATYPE(Figures)

namespace {

// `b` is the expected value. Up to 1 the tolerance is an absolute 1e-9, above it a relative one:
// an expected 200 may be off by 2e-7. A NaN in `a` compares false and so fails the test instead of
// slipping through.
bool near(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
}

// The text of a failed comparison. Twelve significant digits are finer than the 1e-9 that near()
// lets pass, so a difference that fails a test can be seen in its message.
QString describe(const zepMilageReport &r)
{
    return QStringLiteral("count %1 total %2 avg %3 top %4 longest %5 mi %6 h avg trip %7 mi %8 h time %9")
        .arg(r.tripCount)
        .arg(r.totalDistance, 0, 'g', 12)
        .arg(r.avgSpeed, 0, 'g', 12)
        .arg(r.topSpeed, 0, 'g', 12)
        .arg(r.longestTripDistance, 0, 'g', 12)
        .arg(r.longestTripTime, 0, 'g', 12)
        .arg(r.avgTripDistance, 0, 'g', 12)
        .arg(r.avgTripTime, 0, 'g', 12)
        .arg(r.totalTime, 0, 'g', 12);
}

// The count is compared exactly and the eight computed values through near(), since thirds such as
// 25.0 / 3 have no exact binary form.
bool matches(const zepMilageReport &r, const Figures &f)
{
    return r.tripCount == f.count && near(r.totalDistance, f.total) && near(r.avgSpeed, f.avgSpeed)
           && near(r.topSpeed, f.topSpeed) && near(r.longestTripDistance, f.longestDistance)
           && near(r.longestTripTime, f.longestTime) && near(r.avgTripDistance, f.avgDistance)
           && near(r.avgTripTime, f.avgTime) && near(r.totalTime, f.totalTime);
}

// A unit folder with a device database holding `routes`.
bool writeDatabase(const QString &unit, const Routes &routes)
{
    // mkpath also succeeds for a folder that exists, so a unit folder filled earlier can be used,
    // as deviceObjectMileage() does after writeUnit().
    if (!QDir().mkpath(unit + QStringLiteral("/uds")))
        return false;
    const std::string folder = QFile::encodeName(unit).toStdString();
    // The address book is written first, the route rows after it into the same folder; either
    // writer reports success as 0.
    if (ZWDemoAddressBook::write(folder, 0) != 0)
        return false;
    std::vector<ZWDemoSavedRoutes::Route> rows;
    const long long start = kStart.toSecsSinceEpoch();
    for (const Route &r : routes) {
        // Hours become whole seconds before they become ticks: 0.25 h is 900 s and 3.5 h is 12600
        // s. Rounding keeps a product such as 0.1 * 3600 from losing a second to truncation.
        rows.push_back({ZWDemoSavedRoutes::ticks(start + qRound64(r.from * 3600)),
                        ZWDemoSavedRoutes::ticks(start + qRound64(r.to * 3600)), r.metres, u"Trip"});
    }
    return ZWDemoSavedRoutes::write(folder, rows) == 0;
}

// Builds the plain XML text of a log book. Nothing is escaped, so a Length given by a test must
// not hold markup characters.
QByteArray logBook(const Items &items)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zepAddressBook version=\"1\">\n";
    for (const Item &item : items) {
        out += "<AbItem type=\"Trip\">";
        // isNull, not isEmpty: an empty Length has to reach the file as an empty element, because
        // that is a case of its own.
        if (!item.length.isNull())
            out += "<Length>" + item.length.toUtf8() + "</Length>";
        // Each minute becomes a full UTC time in ISO form, so 15 is written as 08:15:00 on the
        // start day. Going through addSecs lets an offset of 60 or more run into the next hour.
        for (int m : item.minutes)
            out += "<AbAddress><time>" + kStart.addSecs(m * 60).toString(Qt::ISODate).toLatin1() + "</time></AbAddress>";
        out += "</AbItem>\n";
    }
    return out + "</zepAddressBook>\n";
}

// Private temporary folder, program folder and pinned zone of one case.
struct Rig
{
    QTemporaryDir program;
    QTemporaryDir temp;
    QTemporaryDir devices;
    // Read while the members are initialised, before the constructor's body replaces the variable.
    // Moving this into the body after qputenv would save the private folder's path instead.
    QByteArray savedTmp = qgetenv("TMPDIR");
    // Pinned so that the figures do not depend on the zone of the computer that runs the tests. It
    // is not UTC, although the times in both sources are.
    abxtest::Zone zone{"Europe/Berlin"};

    Rig()
    {
        devtest::useProgramDir(program);
        // Temporary files of the reads now land below `temp`, so workFiles() sees what this case
        // left behind and nothing from other programs.
        qputenv("TMPDIR", temp.path().toUtf8());
    }
    ~Rig()
    {
        // An unset variable reads as an empty array, and putting that back as an empty value would
        // not be the same as unset. The destructor's body runs before the members go, so the
        // variable is restored before its folder is deleted.
        if (savedTmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp);
    }
    // Where the plain working copy of a log book would lie. A test can ask for it by name even
    // when the folder was not made.
    QString copyPath() const { return temp.path() + QStringLiteral("/Stashwell/pnd/logbook.abx"); }
    // What the reads left in the private temporary folder's work folder.
    QStringList workFiles() const { return zwtest::tree(temp.path() + QStringLiteral("/Stashwell/pnd")); }
};

FILETIME fileTime(quint64 ticks)
{
    return ZWDemoSavedRoutes::fileTime(ticks);
}

} // namespace

// Each case builds its own Rig and unit folder, so no case depends on files of another. The
// two-argument readSavedRoute() reads a database and the one-argument form a log book;
// readMileage() of the device object has to choose between them by itself.
class TestZepMilageReport : public QObject
{
    Q_OBJECT

    static void connectTo(zepPnd &pnd, const QString &unit)
    {
        // Puts the state straight into the device object through PndFields, so no search for a
        // connected unit has to run before readMileage().
        devtest::PndFields f;
        f.connected = true;
        f.unitDrive = unit;
        f.load(pnd);
    }

private slots:
    void savedRoutes_data()
    {
        QTest::addColumn<Routes>("routes");
        QTest::addColumn<Figures>("figures");
        // Worked through: 20 miles in 0.5 h make 40 mph, and since both trips are alike the top
        // speed is the same 40.
        QTest::newRow("two 10-mile trips of 0.25 h")
            << Routes{{0, 0.25, 10 * kMile}, {2, 2.25, 10 * kMile}} << Figures{20, 40, 40, 10, 0.25, 10, 0.25, 0.5, 2};
        // The second trip lasts an hour but has no distance. Its hour is left out (the total time
        // stays 0.25 h and the speed 40), yet it counts as a trip: 10 / 2 = 5 miles and 0.25 / 2 =
        // 0.125 h.
        QTest::newRow("zero distance counts in the divisors")
            << Routes{{0, 0.25, 10 * kMile}, {1, 2, 0}} << Figures{10, 40, 40, 10, 0.25, 5, 0.125, 0.25, 2};
        // Ten miles in no time add neither miles nor time, so the total stays 10. The trip still
        // counts in the divisors, and no division by zero reaches the top speed.
        QTest::newRow("zero duration counts in the divisors")
            << Routes{{0, 0.25, 10 * kMile}, {1, 1, 10 * kMile}} << Figures{10, 40, 40, 10, 0.25, 5, 0.125, 0.25, 2};
        // From hour 3 to hour 2 is -1 h and counts as 1 h. Were the sign kept, the two times would
        // cancel and 20 miles would be divided by 0.
        QTest::newRow("a trip ending before it starts takes its positive time")
            << Routes{{0, 1, 10 * kMile}, {3, 2, 10 * kMile}} << Figures{20, 10, 10, 10, 1, 10, 1, 2, 2};
        // The first trip is the longer in miles and hours but runs at 15 mph; the second covers 25
        // miles in 0.5 h, 50 mph. Each maximum therefore has to be kept separately, and 55 / 2.5
        // gives the average of 22.
        QTest::newRow("maxima from different trips")
            << Routes{{0, 2, 30 * kMile}, {3, 3.5, 25 * kMile}} << Figures{55, 22, 50, 30, 2, 27.5, 1.25, 2.5, 2};
        // An empty table is a successful read with zeros, not an error, and the averages must not
        // divide by the count of 0.
        QTest::newRow("no rows") << Routes{} << Figures{0, 0, 0, 0, 0, 0, 0, 0, 0};
    }
    void savedRoutes()
    {
        QFETCH(Routes, routes);
        QFETCH(Figures, figures);
        Rig rig;
        const QString unit = rig.devices.filePath(QStringLiteral("UNIT"));
        QVERIFY(writeDatabase(unit, routes));
        zepMilageReport report;
        // The volume comes first and the layout second; missingDatabaseFilesAreReported() removes
        // one of the two at a time.
        QVERIFY(report.readSavedRoute(unit + QStringLiteral("/uds/UDS-Test32.edb"),
                                      unit + QStringLiteral("/uds/uds-test.bin")));
        QVERIFY2(matches(report, figures), qPrintable(describe(report)));
    }

    void missingDatabaseFilesAreReported_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("volume") << "UDS-Test32.edb";
        QTest::newRow("layout") << "uds-test.bin";
    }
    void missingDatabaseFilesAreReported()
    {
        QFETCH(QString, missing);
        Rig rig;
        const QString unit = rig.devices.filePath(QStringLiteral("UNIT"));
        // The one trip would give figures other than zero, so the zeros checked at the end show
        // that nothing was read.
        QVERIFY(writeDatabase(unit, {{0, 1, 1000}}));
        QVERIFY(QFile::remove(unit + QStringLiteral("/uds/") + missing));
        zepMilageReport report;
        // A spy records only what is emitted after it is attached, so it has to stand before the
        // read.
        QSignalSpy messages(&report, &zepBase::sysmessage);
        QVERIFY(!report.readSavedRoute(unit + QStringLiteral("/uds/UDS-Test32.edb"),
                                       unit + QStringLiteral("/uds/uds-test.bin")));
        // One missing file gives one message, which carries a number and the full path of the file
        // that is gone.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).at(0).toUInt(), 1024u);
        QCOMPARE(messages.at(0).at(1).toString(), unit + QStringLiteral("/uds/") + missing + QStringLiteral(" does NOT exist!!"));
        QVERIFY2(matches(report, Figures{0, 0, 0, 0, 0, 0, 0, 0, 0}), qPrintable(describe(report)));
    }

    // A volume or layout that is no database: no figures, no crash.
    void damagedDatabase_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("volume of text") << "UDS-Test32.edb" << QByteArray("not a database at all\n").repeated(50);
        // The empty array is a marker, not the file's content: damagedDatabase() then cuts the
        // real volume to half its size. That leaves a true beginning with the rest missing.
        QTest::newRow("volume cut") << "UDS-Test32.edb" << QByteArray();
        QTest::newRow("layout of text") << "uds-test.bin" << QByteArray("garbage");
    }
    void damagedDatabase()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        Rig rig;
        const QString unit = rig.devices.filePath(QStringLiteral("UNIT"));
        QVERIFY(writeDatabase(unit, {{0, 1, 1000}}));
        const QString path = unit + QStringLiteral("/uds/") + file;
        if (bytes.isEmpty()) {
            QFile f(path);
            // ReadWrite keeps the content. WriteOnly alone would empty the file on opening, and
            // half of size 0 would test an empty volume instead of a cut one.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(f.size() / 2));
        } else {
            QVERIFY(devtest::writeFile(path, bytes));
        }
        zepMilageReport report;
        QVERIFY(!report.readSavedRoute(unit + QStringLiteral("/uds/UDS-Test32.edb"),
                                       unit + QStringLiteral("/uds/uds-test.bin")));
        QVERIFY2(matches(report, Figures{0, 0, 0, 0, 0, 0, 0, 0, 0}), qPrintable(describe(report)));
        zepPnd pnd;
        connectTo(pnd, unit);
        // Starting from 1 shows that a failed read clears all seven outputs instead of leaving the
        // caller's old values in them.
        double v[7] = {1, 1, 1, 1, 1, 1, 1};
        QVERIFY(!pnd.readMileage(v[0], v[1], v[2], v[3], v[4], v[5], v[6]));
        for (double x : v)
            QCOMPARE(x, 0.0);
    }

    void logBook_data()
    {
        QTest::addColumn<Items>("items");
        QTest::addColumn<Figures>("figures");
        // Two decimals lose nothing here: 10 miles are 16093.44 m exactly, so the expected figures
        // can be round numbers.
        const QString ten = QString::number(10 * kMile, 'f', 2);
        QTest::newRow("two 10-mile trips of 0.25 h")
            << Items{{ten, {0, 15}}, {ten, {60, 75}}} << Figures{20, 40, 40, 10, 0.25, 10, 0.25, 0.5, 2};
        // Both items span an hour, which would show in the total time at once if an item with an
        // empty or absent Length were taken as a trip.
        QTest::newRow("empty Length is no trip")
            << Items{{ten, {0, 15}}, {QString(""), {0, 60}}, {QString(), {0, 60}}}
            << Figures{10, 40, 40, 10, 0.25, 10, 0.25, 0.25, 1};
        // With one address there is no second time, so the trip is treated like a database row of
        // zero duration: its miles are dropped but it counts, giving 10 / 2 = 5.
        QTest::newRow("single address: counted, no duration")
            << Items{{ten, {0, 15}}, {ten, {30}}} << Figures{10, 40, 40, 10, 0.25, 5, 0.125, 0.25, 2};
        QTest::newRow("no address: counted, no duration")
            << Items{{ten, {0, 15}}, {ten, {}}} << Figures{10, 40, 40, 10, 0.25, 5, 0.125, 0.25, 2};
        // Here the log book differs from the database, where a row of distance 0 loses its time.
        // The 45 minutes count: 0.25 + 0.75 = 1 h in total, so the average speed falls to 10 / 1
        // while the top speed stays 40.
        QTest::newRow("length 0 still adds its time")
            << Items{{ten, {0, 15}}, {QString("0"), {30, 75}}} << Figures{10, 10, 40, 10, 0.75, 5, 0.5, 1, 2};
        QTest::newRow("length not a number counts as 0")
            << Items{{ten, {0, 15}}, {QString("far"), {30, 75}}} << Figures{10, 10, 40, 10, 0.75, 5, 0.5, 1, 2};
        // The middle time at 5 minutes is passed over. The trip runs from 0 to 30 minutes, 0.5 h,
        // which makes 20 mph.
        QTest::newRow("first and last of three addresses")
            << Items{{ten, {0, 5, 30}}} << Figures{10, 20, 20, 10, 0.5, 10, 0.5, 0.5, 1};
        QTest::newRow("end before start counts positive")
            << Items{{ten, {15, 0}}} << Figures{10, 40, 40, 10, 0.25, 10, 0.25, 0.25, 1};
        QTest::newRow("no trips") << Items{{QString(), {0, 10}}} << Figures{0, 0, 0, 0, 0, 0, 0, 0, 0};
    }
    void logBook()
    {
        QFETCH(Items, items);
        QFETCH(Figures, figures);
        // The reader is not told which form it gets, and the same items must give the same figures
        // either way. The Rig is made anew in each round, so the second starts with an empty work
        // folder.
        for (bool scramble : {false, true}) {
            Rig rig;
            const QString path = rig.devices.filePath(QStringLiteral("LogBook.abx"));
            // The `::` is needed: inside the class the plain name finds the test slot logBook(),
            // which hides the function that builds the text.
            const QByteArray plain = ::logBook(items);
            QVERIFY(devtest::writeFile(path, scramble ? ZWDemoDevice::scrambled(plain) : plain));
            zepMilageReport report;
            QSignalSpy log(&report, &zepBase::log);
            QVERIFY(report.readSavedRoute(path));
            QVERIFY2(matches(report, figures), qPrintable(describe(report)));
            // The plain copy the figures came from goes with the read.
            QCOMPARE(rig.workFiles(), QStringList());
            QVERIFY(devtest::bodies(log).join('\n').contains(
                QStringLiteral("-------[readSavedRoute(%1)]----------").arg(path)));
        }
    }

    // The demo generator's scrambled log book: two 10-mile trips of 0.25 h,
    // one without a length and 5 miles stored backwards (0.5 h).
    void generatorLogBook()
    {
        Rig rig;
        const QString unit = rig.devices.filePath(QStringLiteral("UNIT"));
        QVERIFY(ZWDemoUnitFiles::writeAbxBook(unit, 4));
        zepMilageReport report;
        QVERIFY(report.readSavedRoute(unit + QStringLiteral("/AddressBook/LogBook.abx")));
        // The three trips with a length add up to 10 + 10 + 5 = 25 miles and 0.25 + 0.25 + 0.5 = 1
        // h. The item without one is not counted, so the divisor is 3.
        QVERIFY2(matches(report, Figures{25, 25, 40, 10, 0.5, 25.0 / 3, 1.0 / 3, 1, 3}), qPrintable(describe(report)));
    }

    // The working copy of the log book goes to the private folder held,
    // never to a folder another user swaps in at its name meanwhile (a
    // helper thread, over and over).
    void workingCopyStaysInTheFolderHeld()
    {
        Rig rig;
        const QString unit = rig.devices.filePath(QStringLiteral("UNIT"));
        QVERIFY(ZWDemoUnitFiles::writeAbxBook(unit, 4));
        const QString logBook = unit + QStringLiteral("/AddressBook/LogBook.abx");
        zepMilageReport report;
        // This first read makes the work folder, which has to exist before the helper can exchange
        // it for another.
        QVERIFY(report.readSavedRoute(logBook));
        zwtest::FolderSwapper swapper(rig.temp.filePath(QStringLiteral("Stashwell")));
        // The other folder gets the same subfolder, so a copy written by path would succeed there
        // and be found afterwards instead of failing unnoticed.
        QVERIFY(QDir().mkpath(swapper.theirs + QStringLiteral("/pnd")));
        swapper.giveAway();
        swapper.start();
        // Each read runs against the exchange going on in the other thread; repeating it gives the
        // swap many chances to fall between opening the folder and writing the copy.
        for (int i = 0; i < 50; ++i) {
            QVERIFY(report.readSavedRoute(logBook));
            QVERIFY2(matches(report, Figures{25, 25, 40, 10, 0.5, 25.0 / 3, 1.0 / 3, 1, 3}), qPrintable(describe(report)));
        }
        // Without a single exchange the loop would have proved nothing, so the helper's result has
        // to be above 0.
        QVERIFY(swapper.stop() > 0);
        QCOMPARE(zwtest::tree(swapper.theirs), QStringList());
        // Nor does it stay in the folder held once read.
        QCOMPARE(rig.workFiles(), QStringList());
    }

    void damagedLogBook_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Both items are complete and would count as trips on their own, so figures other than
        // zero would show that the reader kept what it met before the damage.
        const QByteArray good = ::logBook({{QStringLiteral("1000"), {0, 15}}, {QStringLiteral("1000"), {30, 45}}});
        // The inner search finds the first end tag and the outer one the second. Going back 20
        // characters passes the 19 of "</time></AbAddress>" and ends inside the last time, leaving
        // the first item whole.
        QTest::newRow("cut inside the second item") << good.left(good.indexOf("</AbItem>", good.indexOf("</AbItem>") + 1) - 20);
        QTest::newRow("not XML") << QByteArray("<?xml version=\"1.0\"?><zepAddressBook><AbItem><Length>5</Len");
        QTest::newRow("empty file") << QByteArray();
    }
    void damagedLogBook()
    {
        QFETCH(QByteArray, bytes);
        Rig rig;
        const QString path = rig.devices.filePath(QStringLiteral("LogBook.abx"));
        QVERIFY(abxtest::put(path, bytes));
        zepMilageReport report;
        QVERIFY(!report.readSavedRoute(path));
        QVERIFY2(matches(report, Figures{0, 0, 0, 0, 0, 0, 0, 0, 0}), qPrintable(describe(report)));
        QCOMPARE(rig.workFiles(), QStringList());
    }

    void missingLogBook()
    {
        Rig rig;
        zepMilageReport report;
        QVERIFY(!report.readSavedRoute(rig.devices.filePath(QStringLiteral("LogBook.abx"))));
        QVERIFY(!QFileInfo::exists(rig.copyPath()));
    }

    // The device object picks the source by the kind of address book and
    // finds the file beside it in any spelling.
    void deviceObjectMileage_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<Figures>("figures");
        // Ten trips of 15 miles (0.5 h and 0.75 h), 50 miles stored backwards
        // (1 h) and a row without distance.
        const Figures demoWeek{200, 200 / 7.25, 50, 50, 1, 200.0 / 12, 7.25 / 12, 7.25, 12};
        // The week worked out: 10 * 15 + 50 = 200 miles; five trips of 0.5 h, five of 0.75 h and
        // one of 1 h make 7.25 h. The row without distance adds no time but makes the divisor 12.
        // The fastest trip is 50 miles in 1 h.
        QTest::newRow("database") << "uds-test.bin" << "database" << true << demoWeek;
        QTest::newRow("database, layout in other case") << "UDS-TEST.BIN" << "database" << true << demoWeek;
        // The device object answers false here, whereas readSavedRoute() accepts a table without
        // rows. Figures{} sets every expected value to zero.
        QTest::newRow("database without routes") << "uds-test.bin" << "empty database" << false << Figures{};
        const Figures book{25, 25, 40, 10, 0.5, 25.0 / 3, 1.0 / 3, 1, 3};
        QTest::newRow("abx book") << "LogBook.abx" << "abx" << true << book;
        QTest::newRow("abx book, log book in other case") << "LOGBOOK.ABX" << "abx" << true << book;
        // A null name tells deviceObjectMileage() to delete the log book, leaving an address book
        // with no mileage source beside it.
        QTest::newRow("abx book without log book") << QString() << "abx" << false << Figures{};
        QTest::newRow("no address book") << QString() << "none" << false << Figures{};
    }
    void deviceObjectMileage()
    {
        QFETCH(QString, layout);
        QFETCH(QString, kind);
        QFETCH(bool, valid);
        QFETCH(Figures, figures);
        Rig rig;
        const QString unit = rig.devices.filePath(QStringLiteral("UNIT"));
        QVERIFY(ZWDemoDevice::writeUnit(unit));
        // Covers "database" and "empty database". Both start without rows, and only the first then
        // gets the demo week.
        if (kind.endsWith(QLatin1String("database"))) {
            QVERIFY(writeDatabase(unit, {}));
            if (kind == QLatin1String("database")) {
                std::string error;
                QVERIFY(ZWDemoSavedRoutes::write(QFile::encodeName(unit).toStdString(), ZWDemoSavedRoutes::demoRoutes(),
                                                 &error) == 0);
            }
            // Changes only the spelling of the name. In the row with the usual spelling it is a
            // rename onto itself, so its result says nothing and is not checked.
            QDir(unit).rename(QStringLiteral("uds/uds-test.bin"), QStringLiteral("uds/") + layout);
        } else if (kind == QLatin1String("abx")) {
            QVERIFY(ZWDemoUnitFiles::writeAbxBook(unit, 3));
            if (layout.isEmpty())
                QVERIFY(QFile::remove(unit + QStringLiteral("/AddressBook/LogBook.abx")));
            else
                QDir(unit).rename(QStringLiteral("AddressBook/LogBook.abx"), QStringLiteral("AddressBook/") + layout);
        }
        zepPnd pnd;
        connectTo(pnd, unit);
        double v[7] = {1, 1, 1, 1, 1, 1, 1};
        QCOMPARE(pnd.readMileage(v[0], v[1], v[2], v[3], v[4], v[5], v[6]), valid);
        // In the order of readMileage()'s outputs. The count and the total time are not among
        // them, so the index in a failure message runs from 0 to 6 in this order.
        const double want[7] = {figures.total, figures.avgSpeed, figures.topSpeed, figures.longestDistance,
                                figures.longestTime, figures.avgDistance, figures.avgTime};
        for (int i = 0; i < 7; ++i)
            QVERIFY2(near(v[i], want[i]), qPrintable(QStringLiteral("figure %1: %2").arg(i).arg(v[i], 0, 'g', 15)));
    }

    // The generator's program writes the same sources.
    void generatorProgram_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<Figures>("figures");
        QTest::newRow("database") << QStringList{"--entries", "2"}
                                  << Figures{200, 200 / 7.25, 50, 50, 1, 200.0 / 12, 7.25 / 12, 7.25, 12};
        QTest::newRow("abx book") << QStringList{"--abx", "2"} << Figures{25, 25, 40, 10, 0.5, 25.0 / 3, 1.0 / 3, 1, 3};
    }
    void generatorProgram()
    {
        QFETCH(QStringList, options);
        QFETCH(Figures, figures);
        const QString program = zwtest::path("ZW_BINARY_DIR", "/tools/zwdemodevice");
        // The program is a separate build target, so its absence skips the case instead of failing
        // it.
        if (!QFileInfo::exists(program))
            QSKIP("the generator program is not built");
        Rig rig;
        const QString unit = rig.devices.filePath(QStringLiteral("UNIT"));
        // The unit's folder goes last, after the options, and the program has to end with 0 before
        // its files are looked at.
        QCOMPARE(abxtest::run(program, options + QStringList{unit}), 0);
        QVERIFY(QFileInfo::exists(unit + QStringLiteral("/USR/AdPerformanceData.bin")));
        zepPnd pnd;
        connectTo(pnd, unit);
        double v[7] = {};
        QVERIFY(pnd.readMileage(v[0], v[1], v[2], v[3], v[4], v[5], v[6]));
        const double want[7] = {figures.total, figures.avgSpeed, figures.topSpeed, figures.longestDistance,
                                figures.longestTime, figures.avgDistance, figures.avgTime};
        for (int i = 0; i < 7; ++i)
            QVERIFY2(near(v[i], want[i]), qPrintable(QStringLiteral("figure %1: %2").arg(i).arg(v[i], 0, 'g', 15)));
    }

    void fileTimeToDate_data()
    {
        QTest::addColumn<quint64>("ticks");
        QTest::addColumn<QList<int>>("parts");
        // Ticks are 100 ns each, counted from the start of 1601, so 0x989680 (10,000,000) is one
        // second. One tick less still belongs to second 0: fractions are cut off, not rounded.
        QTest::newRow("0") << Q_UINT64_C(0) << QList<int>{1601, 1, 1, 0, 0, 0};
        QTest::newRow("last tick of the first second") << Q_UINT64_C(0x98967f) << QList<int>{1601, 1, 1, 0, 0, 0};
        QTest::newRow("one second") << Q_UINT64_C(0x989680) << QList<int>{1601, 1, 1, 0, 0, 1};
        QTest::newRow("end of the first day") << Q_UINT64_C(0xc92a69bfff) << QList<int>{1601, 1, 1, 23, 59, 59};
        // The low 32 bits are all ones and the high half is 1: 8589934591 ticks are 858 whole
        // seconds, 14 min 18 s. Joining the two halves wrongly would show here.
        QTest::newRow("low word full") << Q_UINT64_C(0x1ffffffff) << QList<int>{1601, 1, 1, 0, 14, 18};
        // The last tick of 28 February 1900; the next one is already 1 March. The row for 2000 is
        // the counterpart, a century year that does have a leap day.
        QTest::newRow("1900 is no leap year") << Q_UINT64_C(0x14f6598c43f7fff) << QList<int>{1900, 2, 28, 23, 59, 59};
        QTest::newRow("1970") << Q_UINT64_C(0x19db1ded53e8000) << QList<int>{1970, 1, 1, 0, 0, 0};
        QTest::newRow("2000 leap day") << Q_UINT64_C(0x1bf82b162a65d63) << QList<int>{2000, 2, 29, 12, 34, 56};
        QTest::newRow("end of 2024") << Q_UINT64_C(0x1db5be019ba3fff) << QList<int>{2024, 12, 31, 23, 59, 59};
        QTest::newRow("9999") << Q_UINT64_C(0x24c85a5ed127a980) << QList<int>{9999, 12, 31, 23, 59, 59};
        QTest::newRow("largest signed") << Q_UINT64_C(0x7fffffffffffffff) << QList<int>{30828, 9, 14, 2, 48, 5};
        // One tick past the largest signed value, still in the same second. The count has to be
        // handled as unsigned, or this and the next row would become dates before 1601.
        QTest::newRow("high bit set") << Q_UINT64_C(0x8000000000000000) << QList<int>{30828, 9, 14, 2, 48, 5};
        QTest::newRow("largest") << Q_UINT64_C(0xffffffffffffffff) << QList<int>{60056, 5, 28, 5, 36, 10};
    }
    void fileTimeToDate()
    {
        QFETCH(quint64, ticks);
        QFETCH(QList<int>, parts);
        zepRouteDate date;
        zepMilageReport::fileTimeToDate(fileTime(ticks), date);
        // The extra parentheses keep the commas of the braced list from being taken as separate
        // macro arguments.
        QCOMPARE((QList<int>{date.year, date.month, date.day, date.hour, date.minute, date.second}), parts);
    }

    void hoursBetween_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QList<int>>("first");
        QTest::addColumn<QList<int>>("second");
        QTest::addColumn<double>("hours");
        const QList<int> noon{2024, 6, 1, 12, 0, 0};
        QTest::newRow("quarter hour") << QByteArray("UTC") << noon << QList<int>{2024, 6, 1, 12, 15, 0} << 0.25;
        QTest::newRow("one second") << QByteArray("UTC") << noon << QList<int>{2024, 6, 1, 12, 0, 1} << 1 / 3600.0;
        // The sign is kept here, unlike in the figures, where a trip stored backwards counts with
        // its positive time.
        QTest::newRow("backwards") << QByteArray("UTC") << noon << QList<int>{2024, 6, 1, 11, 0, 0} << -1.0;
        QTest::newRow("over a leap day") << QByteArray("UTC") << QList<int>{2024, 2, 28, 23, 0, 0}
                                         << QList<int>{2024, 3, 1, 1, 0, 0} << 26.0;
        QTest::newRow("over a year end") << QByteArray("Asia/Tokyo") << QList<int>{2013, 12, 31, 23, 30, 0}
                                         << QList<int>{2014, 1, 1, 0, 30, 0} << 1.0;
        // The parts are UTC; a change of daylight-saving time between them
        // in the computer's zone must not shift the trip by an hour.
        QTest::newRow("over spring forward") << QByteArray("America/New_York") << QList<int>{2024, 3, 10, 1, 30, 0}
                                             << QList<int>{2024, 3, 10, 3, 30, 0} << 2.0;
        QTest::newRow("over fall back") << QByteArray("Europe/Berlin") << QList<int>{2024, 10, 27, 1, 30, 0}
                                        << QList<int>{2024, 10, 27, 3, 30, 0} << 2.0;
        QTest::newRow("inside summer time") << QByteArray("Australia/Sydney") << QList<int>{2024, 1, 10, 8, 0, 0}
                                            << QList<int>{2024, 1, 10, 9, 45, 0} << 1.75;
    }
    void hoursBetween()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QList<int>, first);
        QFETCH(QList<int>, second);
        QFETCH(double, hours);
        // The zone has to be pinned before the calculation, since an implementation that went
        // through local time would read it there.
        abxtest::Zone pinned(zone);
        auto date = [](const QList<int> &p) {
            zepRouteDate d;
            d.year = quint16(p[0]);
            d.month = quint8(p[1]);
            d.day = quint8(p[2]);
            d.hour = quint8(p[3]);
            d.minute = quint8(p[4]);
            d.second = quint8(p[5]);
            return d;
        };
        QVERIFY(near(zepMilageReport::hoursBetween(date(first), date(second)), hours));
    }
};

ZW_TEST(TestZepMilageReport)
#include "tst_zepMilageReport.moc"
