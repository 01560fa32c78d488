// The device page's figures as tables over rows written by the sqlite3
// shell: the mileage in miles and kilometres with its rounding and times,
// the memory figures in KiB with their fallbacks, the two address texts, the
// subscription suffix of the model and the maps of another serial.
#include "devicetest.h"

#include "ZWDeviceInfoWidget.h"
#include "ZWDeviceWidget.h"

#include <QLabel>
#include <QTableView>
#include <memory>

using devicetest::mgr;
using devicetest::sqlite;

namespace {
// The flag starts as false, so a shell run that reports nothing counts as a failure. Callers wrap
// this in QVERIFY, because a statement that did not run would leave the previous rows in place and
// the page would be checked against the wrong figures.
bool exec(const QString &sql)
{
    bool ok = false;
    sqlite(sql, &ok);
    return ok;
}

// The connected flag is set on a local record on top of the fixture's data, so each page in this
// class is built for a connected device.
ZWUserProfile::DEVINFO unit(const QString &sn)
{
    ZWUserProfile::DEVINFO dev = devicetest::device(sn);
    dev.bConnected = true;
    return dev;
}

// A label that is not found yields a marker with its name instead of a null dereference, so the
// comparison that follows fails with a readable text.
QString label(QWidget *page, const char *name)
{
    auto *found = page->findChild<QLabel *>(QLatin1String(name));
    return found ? found->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// These stand in the column order of the Mileage table after the serial, because the INSERT in
// mileage() is positional. Entry i belongs to entry i of kLabels, so the two arrays must be
// changed together.
const char *const kColumns[] = {"driven", "avgspeed", "topspeed", "longtripdistance",
                                "longtriptime", "avgtripdistance", "avgtriptime"};
const char *const kLabels[] = {"distanceLabel", "avgLabel", "routeLabel", "tripLabel",
                               "tripLabel_2", "tripLabel_3", "tripLabel_4"};
} // namespace

// Qt Test runs the private slots as tests, apart from init and cleanupTestCase. A slot ending in
// _data fills the table of the test it is named after, and that test then runs once for each row.
class DeviceFiguresTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row, not just once per test function, so rows that a test deletes or
    // rewrites are loaded afresh. A failed QVERIFY here skips the test body.
    void init()
    {
        QVERIFY(mgr());
        QVERIFY(devicetest::loadDevice());
        QVERIFY(devicetest::accountDatabase(QStringLiteral("alice"), {}));
        mgr()->SetUnits(0);
    }
    // The unit is held by the manager rather than by a page, so the last test's choice would
    // otherwise outlast this class.
    void cleanupTestCase() { mgr()->SetUnits(0); }

    // One figure in a row whose other figures are "N/A".
    void mileage_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("kilo");
        QTest::addColumn<QString>("shown");
        // Stored figures are miles. 100 miles are about 160.9 km, which rounds to 161, and the
        // blank after the unit is part of the expected text.
        QTest::newRow("driven 100 km") << "driven" << "100" << true << "161 km. ";
        QTest::newRow("driven 100.4 mi") << "driven" << "100.4" << false << "100 mi. ";
        QTest::newRow("driven 0.3 km") << "driven" << "0.3" << true << "0 km. ";
        QTest::newRow("long trip 12.5 mi") << "longtripdistance" << "12.5" << false << "13 mi. ";
        QTest::newRow("long trip 12.5 km") << "longtripdistance" << "12.5" << true << "20 km. ";
        QTest::newRow("avg trip 0.5 mi") << "avgtripdistance" << "0.5" << false << "1 mi. ";
        QTest::newRow("avg speed 55.5 mph") << "avgspeed" << "55.5" << false << "56 mph ";
        // 55 miles are about 88.51 km, just over the half. A factor cut to 1.609 would give 88.495
        // and show 88, so this row guards the precision of the conversion.
        QTest::newRow("avg speed 55 km/h") << "avgspeed" << "55" << true << "89 km/h ";
        QTest::newRow("top speed 0 km/h") << "topspeed" << "0" << true << "0 km/h ";
        // Halves go up, not away from zero: floor(-2.5 + 0.5) is -2, while -2.6 in the next row
        // gives floor(-2.1), which is -3.
        QTest::newRow("negative half rounds up") << "topspeed" << "-2.5" << false << "-2 mph ";
        QTest::newRow("negative") << "topspeed" << "-2.6" << false << "-3 mph ";
        // Times are decimal hours shown as hours and minutes: 0.5 * 60 gives 30. The kilometre
        // setting does not touch them, and minutes are not padded, so a whole hour ends in ":0".
        QTest::newRow("time 2.5") << "longtriptime" << "2.5" << false << "2:30";
        QTest::newRow("time 0.25") << "avgtriptime" << "0.25" << true << "0:15";
        // Minutes are cut, not rounded. In single precision 1.05 is held slightly low, so the
        // fraction times 60 is about 2.99999 and becomes 2.
        QTest::newRow("time 1.05 truncated") << "longtriptime" << "1.05" << false << "1:2";
        QTest::newRow("N/A mi") << "driven" << "N/A" << false << "N/A";
        QTest::newRow("N/A km") << "avgspeed" << "N/A" << true << "N/A";
        // An empty text reads as "N/A", but a text that does not parse counts as zero and still
        // gets its unit, as the next rows show.
        QTest::newRow("empty") << "longtriptime" << "" << false << "N/A";
        QTest::newRow("not a number") << "driven" << "abc" << true << "0 km. ";
        QTest::newRow("time not a number") << "avgtriptime" << "abc" << false << "0:0";
        QTest::newRow("comma is no decimal point") << "longtriptime" << "2,5" << false << "0:0";
        // Figures too large for an int stop at 2000000000, for hours as well as for speeds.
        QTest::newRow("huge speed") << "topspeed" << "1e30" << false << "2000000000 mph ";
        QTest::newRow("infinite time") << "longtriptime" << "inf" << false << "2000000000:0";
    }
    void mileage()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(bool, kilo);
        QFETCH(QString, shown);
        QStringList values;
        int index = -1;
        for (int i = 0; i < 7; ++i) {
            const bool mine = column == QLatin1String(kColumns[i]);
            values << (mine ? QStringLiteral("'%1'").arg(text) : QStringLiteral("'N/A'"));
            if (mine)
                index = i;
        }
        // Catches a misspelled column in the data table, which would otherwise leave all seven
        // figures at "N/A" and test nothing.
        QVERIFY(index >= 0);
        QVERIFY(exec(QStringLiteral("DELETE FROM Mileage; INSERT INTO Mileage VALUES('SN1', %1);")
                         .arg(values.join(QLatin1String(", ")))));
        // The unit has to be chosen before the page is built, since the labels are compared
        // straight after construction.
        mgr()->SetUnits(kilo ? 1 : 0);
        QCOMPARE(mgr()->IsUnitKilo(), kilo);
        ZWDeviceWidget page(QStringLiteral("alice"), unit(QStringLiteral("SN1")), nullptr);
        // All seven labels are checked, so a figure written to the wrong label fails even when its
        // text is right.
        for (int i = 0; i < 7; ++i)
            QCOMPARE(label(&page, kLabels[i]), i == index ? shown : QStringLiteral("N/A"));
    }

    // Without a row the labels keep what they show; a row for the serial
    // rewrites all seven.
    void mileageWithoutRow()
    {
        ZWDeviceWidget page(QStringLiteral("alice"), unit(QStringLiteral("SN1")), nullptr);
        QCOMPARE(label(&page, "distanceLabel"), QStringLiteral("1234 mi. "));
        QVERIFY(exec(QStringLiteral("DELETE FROM Mileage;")));
        mgr()->SetUnits(1);
        QCOMPARE(label(&page, "distanceLabel"), QStringLiteral("1234 mi. "));
        QVERIFY(exec(QStringLiteral("INSERT INTO Mileage VALUES('SN1', '1', '2', '3', '4', '5', '6', '7');")));
        // The unit is already 1 here. The call still has to make the page read the table again,
        // which is how the new row reaches the labels.
        mgr()->SetUnits(1);
        QStringList shown;
        for (const char *name : kLabels)
            shown << label(&page, name);
        QCOMPARE(shown, (QStringList{"2 km. ", "3 km/h ", "5 km/h ", "6 km. ", "5:0", "10 km. ", "7:0"}));
    }

    // Byte counts to KiB for both bars, with the totals' fallbacks.
    void memory_data()
    {
        QTest::addColumn<QString>("row"); // map, poi, free, sdmap, sdpoi, sdfree, totalspace, sdtotalspace
        QTest::addColumn<QList<int>>("device");
        QTest::addColumn<QList<int>>("card");
        // The order is map, poi, free, total. Without card figures the free part and the total
        // both stand at 100, not at zero.
        const QList<int> noCard{0, 0, 100, 100};
        // 5000 / 1024 is 4.88 and is cut to 4. The given total, 4096000 / 1024 = 4000, is kept
        // although the parts add up to only 1030.
        QTest::newRow("MiB map, total given")
            << "'1048576', '5000', '2048', '', '', '', '4096000', ''" << QList<int>{1024, 4, 2, 4000} << noCard;
        QTest::newRow("empty total") << "'1048576', '1024', '2048', '', '', '', '', ''"
                                     << QList<int>{1024, 1, 2, 1027} << noCard;
        QTest::newRow("zero total") << "'1048576', '1024', '2048', '', '', '', '0', ''"
                                    << QList<int>{1024, 1, 2, 1027} << noCard;
        // 1000 bytes are 0 KiB after the division, so the fallback looks at the converted total
        // and takes the sum 1 + 0 + 1 = 2.
        QTest::newRow("total under 1 KiB") << "'1024', '0', '1024', '', '', '', '1000', ''"
                                           << QList<int>{1, 0, 1, 2} << noCard;
        QTest::newRow("all empty") << "'', '', '', '', '', '', '', ''" << QList<int>{0, 0, 0, 0} << noCard;
        QTest::newRow("all zero") << "'0', '0', '0', '0', '0', '0', '0', '0'" << QList<int>{0, 0, 0, 0} << noCard;
        // A card with no free space gets 100 for its free part, and the missing total becomes 2 +
        // 1 + 100 = 103. The device bar has no such substitute and stays at zero.
        QTest::newRow("card full") << "'', '', '', '2048', '1024', '0', '', ''" << QList<int>{0, 0, 0, 0}
                                   << QList<int>{2, 1, 100, 103};
        QTest::newRow("card total given") << "'', '', '', '10240', '0', '5120', '', '20480'"
                                          << QList<int>{0, 0, 0, 0} << QList<int>{10, 0, 5, 20};
        QTest::newRow("not numbers") << "'abc', '1.5e3', ' ', 'x', '', '', 'ten', ''" << QList<int>{0, 0, 0, 0}
                                     << noCard;
        QTest::newRow("beyond 32 bits")
            << "'0', '0', '30720000000', '', '', '', '31744000000', ''" << QList<int>{0, 0, 30000000, 31000000}
            << noCard;
        // -2047 / 1024 gives -1, where a right shift would give -2. The sum -1 + 1 - 3 = -3 is
        // taken as it is.
        QTest::newRow("truncated toward zero") << "'-2047', '2047', '-3072', '', '', '', '', ''"
                                               << QList<int>{-1, 1, -3, -3} << noCard;
        // Each part fits an int after the division, but three times 2097151999 is 6291455997, so
        // the sum stops at 2147483647.
        QTest::newRow("sum kept in an int")
            << "'2147483647000', '2147483647000', '2147483647000', '', '', '', '', ''"
            << QList<int>{2097151999, 2097151999, 2097151999, 2147483647} << noCard;
    }
    void memory()
    {
        QFETCH(QString, row);
        QFETCH(QList<int>, device);
        QFETCH(QList<int>, card);
        QVERIFY(exec(QStringLiteral("DELETE FROM Memory; INSERT INTO Memory VALUES('SN1', %1);").arg(row)));
        ZWDeviceWidget page(QStringLiteral("alice"), unit(QStringLiteral("SN1")), nullptr);
        const auto figures = [](ZWDeviceInfoWidget *bar) {
            return QList<int>{bar->m_nMap, bar->m_nPoi, bar->m_nFree, bar->m_nTotal};
        };
        QCOMPARE(figures(page.deviceMemory()), device);
        QCOMPARE(figures(page.cardMemory()), card);
    }

    // No row: both bars keep the no-data figures.
    void memoryWithoutRow()
    {
        QVERIFY(exec(QStringLiteral("DELETE FROM Memory;")));
        ZWDeviceWidget page(QStringLiteral("alice"), unit(QStringLiteral("SN1")), nullptr);
        // With no row the device bar shows 100 for free and total as well, unlike a row of empty
        // texts, which gives it four zeros.
        for (ZWDeviceInfoWidget *bar : {page.deviceMemory(), page.cardMemory()})
            QCOMPARE((QList<int>{bar->m_nMap, bar->m_nPoi, bar->m_nFree, bar->m_nTotal}), (QList<int>{0, 0, 100, 100}));
    }

    // The address line after construction (setAddressInfo) and after an
    // address-count broadcast (SetMaps, which shows a negative count as it
    // is): one blank before the word, as the translated word brings it.
    void addressText_data()
    {
        QTest::addColumn<QString>("sn");
        QTest::addColumn<QString>("totalpoi"); // SQL value
        QTest::addColumn<QString>("constructed");
        QTest::addColumn<QString>("broadcast");
        QTest::newRow("12") << "SN1" << "12" << "12 Addresses" << "12 Addresses";
        QTest::newRow("1") << "SN1" << "1" << "1 Addresses" << "1 Addresses";
        QTest::newRow("0") << "SN1" << "0" << "N/A Addresses" << "N/A Addresses";
        QTest::newRow("null") << "SN1" << "NULL" << "N/A Addresses" << "N/A Addresses";
        QTest::newRow("negative") << "SN1" << "-3" << "N/A Addresses" << "-3 Addresses";
        // The count 5 is written to SN1 while the page belongs to SN7, so it must not appear.
        QTest::newRow("no row") << "SN7" << "5" << "N/A Addresses" << "N/A Addresses";
    }
    void addressText()
    {
        QFETCH(QString, sn);
        QFETCH(QString, totalpoi);
        QFETCH(QString, constructed);
        QFETCH(QString, broadcast);
        QVERIFY(exec(QStringLiteral("UPDATE PNDs SET totalpoi = %1 WHERE sn = 'SN1';").arg(totalpoi)));
        ZWDeviceWidget page(QStringLiteral("alice"), unit(sn), nullptr);
        QCOMPARE(label(&page, "label_address"), constructed);
        emit mgr()->UpdatePoiNumber(sn);
        QCOMPARE(label(&page, "label_address"), broadcast);
        // Calling the setter again after the broadcast must bring back its own text: for -3 the
        // line goes from "-3 Addresses" to "N/A Addresses".
        page.setAddressInfo();
        QCOMPARE(label(&page, "label_address"), constructed);
    }

    // An address-count broadcast of another serial shows that serial's
    // count and maps.
    void poiNumberOfAnotherSerial()
    {
        QVERIFY(exec(QStringLiteral("UPDATE PNDs SET totalpoi = 4 WHERE sn = 'SN2';")));
        ZWDeviceWidget page(QStringLiteral("alice"), unit(QStringLiteral("SN1")), nullptr);
        auto *view = page.findChild<QTableView *>(QStringLiteral("loadedMapsView"));
        QCOMPARE(view->model()->rowCount(), 2);
        emit mgr()->UpdatePoiNumber(QStringLiteral("SN2"));
        QCOMPARE(label(&page, "label_address"), QStringLiteral("4 Addresses"));
        QCOMPARE(view->model()->rowCount(), 1);
        QCOMPARE(view->model()->index(0, 0).data().toString(), QStringLiteral("Mexico"));
        QCOMPARE(view->model()->index(0, 1).data().toString(), QStringLiteral("2019.2"));
        QVERIFY(view->isColumnHidden(1));
        // A serial holding a quote is a bound value, not SQL.
        emit mgr()->UpdatePoiNumber(QStringLiteral("SN1' or '1'='1"));
        // Spliced into the statement, this serial's "or" would match every row and list maps. No
        // rows means that it was compared as one text.
        QCOMPARE(view->model()->rowCount(), 0);
        QCOMPARE(label(&page, "label_address"), QStringLiteral("N/A Addresses"));
    }

    // The active account's subscription of the serial follows the model.
    void subscriptionSuffix_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("model");
        QTest::newRow("subscription") << "'SN1', 'Car', '', 'Lifetime'" << true << "Roadster R500-Lifetime";
        QTest::newRow("empty subs") << "'SN1', 'Car', '', ''" << true << "Roadster R500";
        QTest::newRow("null subs") << "'SN1', 'Car', '', NULL" << true << "Roadster R500";
        QTest::newRow("other serial") << "'SN2', 'Car', '', 'Lifetime'" << true << "Roadster R500";
        QTest::newRow("no active profile") << "'SN1', 'Car', '', 'Lifetime'" << false << "Roadster R500";
    }
    void subscriptionSuffix()
    {
        QFETCH(QString, rows);
        QFETCH(bool, active);
        QFETCH(QString, model);
        QVERIFY(devicetest::accountDatabase(QStringLiteral("alice"), {rows}));
        // The profile is declared before the page, so it is destroyed after it and stays available
        // for the page's whole life.
        devicetest::LentProfile profile(QStringLiteral("alice"), {unit(QStringLiteral("SN1"))}, active);
        ZWDeviceWidget page(QStringLiteral("alice"), unit(QStringLiteral("SN1")), nullptr);
        QCOMPARE(label(&page, "modelLabel"), model);
        QCOMPARE(label(&page, "serialLabel"), QStringLiteral("SN1"));
        QCOMPARE(label(&page, "versionLabel"), QStringLiteral("3.2.1"));
    }
};

ZW_TEST(DeviceFiguresTest)
#include "tst_devicefigures.moc"
