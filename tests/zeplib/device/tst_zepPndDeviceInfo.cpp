// The device-info document: demo units and a demo phone written by the
// generator, each document compared with its expected file under
// tests/fixtures/device/deviceinfo, checked by xmllint and read back by the
// web layer's reader; the number format, the region table and the storage
// rule of map sizes as tables; damaged sources still give a document.
#include "devicetestsupport.h"
#include "pndfixture.h"
#include "zwtest.h"

#include "../addressbook/abxtestsupport.h"
#include "CheckDeviceInfoXml.h"
#include "ZWDemoAddressBook.h"
#include "ZWDemoDevice.h"
#include "ZWDemoSavedRoutes.h"
#include "ZWDemoUnitFiles.h"
#include "zepPnd.h"

namespace {

// Builds a device as a folder tree, points a zepPnd at it and lets readDeviceXml write the
// document, which is then compared with a stored text or read back through CheckDeviceInfoXml.
// Drives and storage sizes are put into the object by load, while addresses and trip figures come
// from files in the tree. A call succeeds only if the unit has been identified or at least holds a
// Unit_ID.dat, so tests that skip the demo writer create that file themselves. Tests for damaged
// or renamed files change the tree after identification and before the document is asked for.
// TMPDIR points to a private folder for the whole run and is put back at the end.
const QString kExpected = zwtest::path("ZW_FIXTURES_DIR", "/device/deviceinfo/");

// Trimming removes the final newline of the stored file, since the document itself has none. A
// file that cannot be opened gives "<missing>" rather than an empty text, which an empty document
// would wrongly match.
QString expectedInfo(const QString &name)
{
    QFile f(kExpected + name + QStringLiteral(".xml"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QStringLiteral("<missing>");
}

// Sizes the device object keeps from its scan.
constexpr double kUnitTotal = 3959422976.0;
// The fraction is there to separate truncation from rounding: the document must say 210763776,
// where rounding would give 210763777.
constexpr double kUnitFree = 210763776.75;
constexpr double kCardTotal = 8053063680.0;
constexpr double kCardFree = 7516192768.5;

} // namespace

class TestZepPndDeviceInfo : public QObject
{
    Q_OBJECT
    QTemporaryDir m_prog;
    QTemporaryDir m_temp;
    // Read when the test object is constructed, which is before initTestCase overwrites the
    // variable.
    QByteArray m_savedTmp = qgetenv("TMPDIR");

    // Fixed sizes keep the document independent of the disk the test runs on. Without a card the
    // card sizes stay at their defaults, which the document must show as empty elements and not as
    // numbers.
    static void load(zepPnd &pnd, const QString &unit, const QString &card)
    {
        devtest::PndFields f;
        f.unitDrive = unit;
        f.sdDrive = card;
        f.unitTotal = kUnitTotal;
        f.unitFree = kUnitFree;
        if (!card.isEmpty()) {
            f.sdTotal = kCardTotal;
            f.sdFree = kCardFree;
        }
        f.load(pnd);
    }

    // The demo unit (or phone) of one case, identified as a connection does.
    static bool demo(const QString &kind, const QString &root, zepPnd &pnd)
    {
        // A phone has no Unit_ID.dat step: it is identified by readVantrixInfo and is loaded
        // without a card. Everything below applies to units only.
        if (kind == QLatin1String("phone")) {
            if (!ZWDemoDevice::writePhone(root))
                return false;
            load(pnd, root, QString());
            return pnd.readVantrixInfo();
        }
        if (!ZWDemoDevice::writeUnit(root))
            return false;
        const std::string folder = QFile::encodeName(root).toStdString();
        // The kind is read from both ends: the start picks the book and the ending "card" adds a
        // card, so "database card" gets both. "none" matches neither book branch and leaves a unit
        // without addresses.
        if (kind.startsWith(QLatin1String("database"))) {
            // The uds folder must exist before the book and the routes are written into it. These
            // two writers report success as 0, unlike the bool writers around them. The 5 is the
            // number of addresses the document has to show later.
            if (!QDir().mkpath(root + QStringLiteral("/uds")) || ZWDemoAddressBook::writeUnitBook(folder, 5) != 0
                || ZWDemoSavedRoutes::write(folder, ZWDemoSavedRoutes::demoRoutes()) != 0)
                return false;
        } else if (kind.startsWith(QLatin1String("abx"))) {
            if (!ZWDemoUnitFiles::writeAbxBook(root, 4))
                return false;
        }
        // The card is a folder inside the unit's own tree, so one temporary folder holds both.
        const bool card = kind.endsWith(QLatin1String("card"));
        load(pnd, root, card ? root + QStringLiteral("/SDMMC") : QString());
        return pnd.readUnitIDDat();
    }

    // Joins name and version into one text, so a single list comparison checks names, versions and
    // order together.
    static QStringList mapNames(const DEVICEXMLINFO &info)
    {
        QStringList out;
        for (const LoadedMapInfo &m : info.LoadedMaps)
            out << m.name + QLatin1Char('=') + m.version;
        return out;
    }

private slots:
    void initTestCase()
    {
        devtest::useProgramDir(m_prog);
        // Qt asks TMPDIR for the temporary path on Unix, so temporary folders made from here on,
        // including those of the tests, lie inside m_temp and disappear with it.
        qputenv("TMPDIR", m_temp.path().toUtf8());
    }
    void cleanupTestCase()
    {
        // qgetenv gives an empty result for an unset variable. Writing that back would leave
        // TMPDIR set but empty, so it is removed instead.
        if (m_savedTmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_savedTmp);
    }

    void demoDocuments_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");
        // The total distance shows where the figures came from: 200 belongs to the database, 25 to
        // the .abx log book, and "N/A" to a device with neither. An empty cardTotal marks a device
        // without a card.
        QTest::addColumn<QString>("distance");
        QTest::addColumn<QString>("cardTotal");
        QTest::addColumn<QString>("addresses");
        QTest::newRow("unit with card and database book")
            << "database card" << "database-card" << "200" << "8053063680" << "5";
        QTest::newRow("unit without card, database book") << "database" << "database" << "200" << "" << "5";
        QTest::newRow("unit with card and .abx book") << "abx card" << "abx-card" << "25" << "8053063680" << "4";
        QTest::newRow("unit without book") << "none" << "nobook" << "N/A" << "" << "0";
        QTest::newRow("phone") << "phone" << "phone" << "N/A" << "" << "0";
    }
    void demoDocuments()
    {
        QFETCH(QString, kind);
        QFETCH(QString, file);
        QFETCH(QString, distance);
        QFETCH(QString, cardTotal);
        QFETCH(QString, addresses);
        // Held until the slot ends, so the demo files are written and the document is made under
        // the same time zone.
        abxtest::Zone zone("Europe/Berlin");
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("DEVICE"));
        zepPnd pnd;
        QVERIFY(demo(kind, root, pnd));
        // Attached after identification, so the messages that demo caused do not get into the
        // search for the trace heading.
        QSignalSpy log(&pnd, &zepBase::log);
        QString xml;
        QVERIFY(pnd.readDeviceXml(xml));
        QCOMPARE(xml, expectedInfo(file));
        // The document must be a single line without an XML declaration. Checking this apart keeps
        // the rule even if an expected file is ever regenerated with either of them.
        QVERIFY(!xml.contains(QLatin1Char('\n')));
        QVERIFY(!xml.startsWith(QLatin1String("<?xml")));

        const QString out = dir.filePath(QStringLiteral("deviceinfo.xml"));
        QVERIFY(abxtest::put(out, xml.toUtf8()));
        // Empty output means that xmllint had nothing to complain about.
        QCOMPARE(abxtest::xmllint(out), QByteArray());

        CheckDeviceInfoXml reader;
        QVERIFY(reader.Open(xml));
        const DEVICEXMLINFO &info = reader.DeviceInfo;
        QCOMPARE(info.totaldistancedriven, distance);
        QCOMPARE(info.guidesize, QStringLiteral("0"));
        QCOMPARE(info.freespace, QStringLiteral("210763776"));
        QCOMPARE(info.totalspace, QStringLiteral("3959422976"));
        QCOMPARE(info.sdtotalspace, cardTotal);
        // Without a card the element is empty; "0" would claim a card that holds no guide data.
        QCOMPARE(info.sdguidesize, cardTotal.isEmpty() ? QString() : QStringLiteral("0"));
        QCOMPARE(info.totaladdresses, addresses);

        // The trace shows the document laid out, one element per line.
        const QStringList lines = devtest::bodies(log);
        // QStringList::indexOf matches the expression against the whole entry, so the leading .*
        // is needed to allow text before the heading.
        const int head = int(lines.indexOf(QRegularExpression(QStringLiteral(".*----Device Info XML----$"))));
        QVERIFY(head >= 0);
        // The bounds test comes first and stops the evaluation, because at() must not be called
        // past the end.
        QVERIFY(head + 1 < lines.size() && lines.at(head + 1).endsWith(QLatin1String("<PndContent>")));
    }

    void notConnected()
    {
        QTemporaryDir dir;
        zepPnd pnd;
        // The drive is set but the folder has no Unit_ID.dat, which is enough to count as not
        // connected. The caller's text must stay untouched, and the error has a message while its
        // code stays 0.
        load(pnd, dir.path(), QString());
        QString xml = QStringLiteral("kept");
        QVERIFY(!pnd.readDeviceXml(xml));
        QCOMPARE(xml, QStringLiteral("kept"));
        QCOMPARE(pnd.lastError(), QStringLiteral("PND is not connected!"));
        QCOMPARE(pnd.lastErrorCode(), 0u);
    }

    void mileageText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Python's "%g" % value gives each text.
        QTest::newRow("six digits") << 87.654321 << "87.6543";
        QTest::newRow("trailing zeros dropped") << 12.5 << "12.5";
        QTest::newRow("whole") << 20.0 << "20";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("three million") << 3000000.0 << "3e+06";
        // The notation is chosen after rounding to six significant digits. 999999.5 rounds to
        // 1000000, which has seven digits and so gets an exponent, while 999999 below still fits.
        QTest::newRow("rounds up to a million") << 999999.5 << "1e+06";
        QTest::newRow("just under a million") << 999999.0 << "999999";
        QTest::newRow("large") << 123456789.0 << "1.23457e+08";
        // An exponent of -4 is the last one written out in full; anything smaller changes
        // notation. The exponent has at least two digits, as in e-05, and three where needed, as
        // in e+300.
        QTest::newRow("0.0001 stays fixed") << 0.0001 << "0.0001";
        QTest::newRow("below 0.0001") << 0.00001234 << "1.234e-05";
        QTest::newRow("third") << 1.0 / 3 << "0.333333";
        QTest::newRow("large exponent") << 1e300 << "1e+300";
    }
    void mileageText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(zepPnd::mileageText(value), text);
    }

    // Regions of detailed maps through the name table, in record order.
    void regions_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("regions");
        QTest::addColumn<QStringList>("names");
        // Names with spaces come through whole, so the codes are separated before they are
        // replaced. Otherwise "United States 48" would end up as three names.
        QTest::newRow("five regions") << "TNDB_DETAILED_MAP" << "US48 CAN AK HI PR"
                                      << QStringList{"United States 48", "Canada", "Alaska", "Hawaii", "Puerto Rico"};
        // The order of the table matters: were PR replaced before PRT, the result would be "Puerto
        // RicoT", and CAN before CANADA would give "CanadaADA".
        QTest::newRow("longer codes first") << "TNDB_DETAILED_MAP" << "PRT CANADA MEXICO MEX"
                                            << QStringList{"Portugal", "Canada", "Mexico", "Mexico"};
        QTest::newRow("two spaces give an empty name") << "TNDB_DETAILED_MAP" << "US48  PR"
                                                       << QStringList{"United States 48", "", "Puerto Rico"};
        // Codes are replaced as plain text and not as whole words. CHI contains HI, so it turns
        // into C followed by Hawaii.
        QTest::newRow("codes inside other text change too") << "TNDB_DETAILED_MAP" << "PRTX CHI"
                                                            << QStringList{"PortugalX", "CHawaii"};
        QTest::newRow("unknown codes stay") << "TNDB_DETAILED_MAP" << "FR DE" << QStringList{"FR", "DE"};
        // Splitting an empty text still gives one part, so a detailed map without regions is
        // listed once with an empty name. A map of another type, two rows on, is not listed at
        // all.
        QTest::newRow("no regions: one empty name") << "TNDB_DETAILED_MAP" << "" << QStringList{""};
        QTest::newRow("case matters") << "TNDB_DETAILED_MAP" << "us48 ak" << QStringList{"us48", "ak"};
        QTest::newRow("other map types are not listed") << "TNDB_NAMED_PLACES" << "US48" << QStringList{};
        // Stricter than zepPnd::getMapVersion, which accepts this type in small letters.
        QTest::newRow("type compared exactly") << "tndb_detailed_map" << "US48" << QStringList{};
    }
    void regions()
    {
        QFETCH(QString, type);
        QFETCH(QString, regions);
        QFETCH(QStringList, names);
        QTemporaryDir dir;
        // Only the presence of the file counts here; its content is not a real unit
        // identification. writeFile creates the folders on the way.
        QVERIFY(devtest::writeFile(dir.filePath(QStringLiteral("SYS/USBTRANS/Unit_ID.dat")), "x"));
        devtest::PndFields f;
        f.unitDrive = dir.path();
        QStringList record = devtest::record(QStringLiteral("Map"), QStringLiteral("9.10"), type,
                                             QStringLiteral("/HDD/MAP/none.imi"));
        // Entry 5 of a record holds the region codes. It is set by hand because the record helper
        // is not given it as an argument here.
        record[5] = regions;
        f.records << record;
        zepPnd pnd;
        f.load(pnd);
        QString xml;
        QVERIFY(pnd.readDeviceXml(xml));
        CheckDeviceInfoXml reader;
        QVERIFY(reader.Open(xml));
        QStringList expectedNames;
        // Each region becomes an entry of its own, and all of them repeat the version of the one
        // record they come from.
        for (const QString &n : names)
            expectedNames << n + QStringLiteral("=9.10");
        QCOMPARE(mapNames(reader.DeviceInfo), expectedNames);
        if (names.isEmpty())
            QVERIFY(xml.contains(QLatin1String("<LoadedMaps/>")));
    }

    // Map and POI sizes go to the storage the path names, or to the one of
    // the record before it; only files on the device's drives count.
    void storageOfMapFiles()
    {
        QTemporaryDir dir;
        const QString unit = dir.filePath(QStringLiteral("UNIT"));
        const QString card = dir.filePath(QStringLiteral("CARD"));
        QVERIFY(devtest::writeFile(unit + QStringLiteral("/SYS/USBTRANS/Unit_ID.dat"), "x"));
        // The file sizes are chosen so that each sum tells which files went into it. For instance
        // 1100 can only be 1000 plus 100.
        QVERIFY(devtest::writeFile(unit + QStringLiteral("/MAP/first.imi"), QByteArray(1000, 'a')));
        QVERIFY(devtest::writeFile(unit + QStringLiteral("/MAP/a.imi"), QByteArray(100, 'a')));
        QVERIFY(devtest::writeFile(unit + QStringLiteral("/MAP/P.poi"), QByteArray(11, 'a')));
        QVERIFY(devtest::writeFile(card + QStringLiteral("/MAP/b.poi"), QByteArray(30, 'a')));
        QVERIFY(devtest::writeFile(card + QStringLiteral("/MAP/C.IMI"), QByteArray(7, 'a')));
        // Reachable from a record through "/HDD/..", but it lies beside the unit and not on it.
        // Its 5000 bytes must not turn up in any total.
        QVERIFY(devtest::writeFile(dir.filePath(QStringLiteral("outside.imi")), QByteArray(5000, 'a')));
        devtest::PndFields f;
        f.unitDrive = unit;
        f.sdDrive = card;
        f.unitTotal = 1e9;
        f.sdTotal = 2e9;
        f.sdFree = 1.5e9;
        // The order of the records is part of the test. "first" and "c" have paths naming neither
        // /HDD nor /SDMMC: "first" falls to the unit, where counting starts, and "c" to the card,
        // because "b" before it was there. Moving "c" behind "p" would add its 7 bytes to the
        // unit. It is also found although the file is spelled C.IMI.
        f.records << devtest::record("first", "1", "TNDB_BASE_MAP", unit + QStringLiteral("/MAP/first.imi"))
                  << devtest::record("a", "1", "TNDB_DETAILED_MAP", "/HDD/MAP/a.imi")
                  << devtest::record("b", "1", "POI_MAP", "/SDMMC/MAP/b.poi")
                  << devtest::record("c", "1", "TNDB_DETAILED_MAP", card + QStringLiteral("/MAP/c.imi"))
                  << devtest::record("p", "1", "SPECIAL_POI_MAP", "/HDD/MAP/P.poi")
                  << devtest::record("missing", "1", "TNDB_DETAILED_MAP", "/HDD/MAP/missing.imi")
                  << devtest::record("out", "1", "TNDB_DETAILED_MAP", "/HDD/../outside.imi");
        zepPnd pnd;
        f.load(pnd);
        QString xml;
        QVERIFY(pnd.readDeviceXml(xml));
        CheckDeviceInfoXml reader;
        QVERIFY(reader.Open(xml));
        const DEVICEXMLINFO &info = reader.DeviceInfo;
        QCOMPARE(info.mapsize, QStringLiteral("1100"));
        QCOMPARE(info.poisize, QStringLiteral("11"));
        QCOMPARE(info.sdmapsize, QStringLiteral("7"));
        QCOMPARE(info.sdpoisize, QStringLiteral("30"));
        QCOMPARE(info.sdfreespace, QStringLiteral("1500000000"));
        QCOMPARE(info.sdtotalspace, QStringLiteral("2000000000"));
        // unitFree was not set above, and the unit's element then says "0".
        QCOMPARE(info.freespace, QStringLiteral("0"));
        QCOMPARE(info.totalspace, QStringLiteral("1000000000"));
    }

    // Sizes no unsigned 64-bit integer holds do not make the document wrong.
    void sizesOutOfRange_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<QString>("text");
        QTest::newRow("fraction truncated") << 4095.999 << "4095";
        QTest::newRow("negative") << -5.0 << "0";
        QTest::newRow("not a number") << std::nan("") << "0";
        // This is 2^64 - 2048, the last double below 2^64, and it must come through exactly.
        QTest::newRow("largest that fits") << 18446744073709549568.0 << "18446744073709549568";
        // Held at 2^64 - 1. In C++, converting a double that does not fit the integer type is
        // undefined, so the range has to be checked before the conversion; the same goes for
        // negative values and NaN, which give 0.
        QTest::newRow("too large") << 1e30 << "18446744073709551615";
    }
    void sizesOutOfRange()
    {
        QFETCH(double, size);
        QFETCH(QString, text);
        QTemporaryDir dir;
        QVERIFY(devtest::writeFile(dir.filePath(QStringLiteral("SYS/USBTRANS/Unit_ID.dat")), "x"));
        devtest::PndFields f;
        f.unitDrive = dir.path();
        f.unitFree = size;
        zepPnd pnd;
        f.load(pnd);
        QString xml;
        QVERIFY(pnd.readDeviceXml(xml));
        CheckDeviceInfoXml reader;
        QVERIFY(reader.Open(xml));
        QCOMPARE(reader.DeviceInfo.freespace, text);
    }

    // A book or log book that cannot be read: "N/A" figures or 0 entries,
    // and still a document.
    void damagedSources_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("distance");
        QTest::addColumn<QString>("addresses");
        QTest::newRow("volume of text") << "database" << "uds/UDS-Test32.edb" << QByteArray("no database\n").repeated(99)
                                        << "N/A" << "0";
        // Empty bytes mean that the file is deleted, not emptied. Without the layout the database
        // yields neither trip figures nor addresses.
        QTest::newRow("layout missing") << "database" << "uds/uds-test.bin" << QByteArray() << "N/A" << "0";
        // Well-formed up to the point where it breaks off, with AbItem left open. Log book and
        // address book are read independently: losing the log book keeps the 4 addresses, and the
        // last row, with the book damaged, keeps the distance 25.
        QTest::newRow("log book damaged") << "abx" << "AddressBook/LogBook.abx" << QByteArray("<?xml version='1.0'?><a><AbItem>")
                                          << "N/A" << "4";
        QTest::newRow("log book missing") << "abx" << "AddressBook/LogBook.abx" << QByteArray() << "N/A" << "4";
        QTest::newRow("book damaged") << "abx" << "AddressBook/AddrBook.abx" << QByteArray("<?xml version='1.0'?><a><AbItem>")
                                      << "25" << "0";
    }
    void damagedSources()
    {
        QFETCH(QString, kind);
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, distance);
        QFETCH(QString, addresses);
        abxtest::Zone zone("Europe/Berlin");
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("UNIT"));
        zepPnd pnd;
        // The unit is written and identified while it is still intact. The damage comes
        // afterwards, so it can only affect the document.
        QVERIFY(demo(kind, root, pnd));
        const QString path = root + QLatin1Char('/') + file;
        if (bytes.isEmpty())
            QVERIFY(QFile::remove(path));
        else
            QVERIFY(abxtest::put(path, bytes));
        QString xml;
        QVERIFY(pnd.readDeviceXml(xml));
        CheckDeviceInfoXml reader;
        QVERIFY(reader.Open(xml));
        const DEVICEXMLINFO &info = reader.DeviceInfo;
        QCOMPARE(info.totaldistancedriven, distance);
        // The trip figures stand or fall together: when the distance is missing, none of the other
        // six may show a number.
        if (distance == QLatin1String("N/A")) {
            for (const QString &figure : {info.avgspeed, info.topspeed, info.longesttripdistance, info.longesttriptime,
                                          info.avgtripdistance, info.avgtriptime})
                QCOMPARE(figure, distance);
        }
        QCOMPARE(info.totaladdresses, addresses);
    }

    // The layout and the log book are found beside their book in any
    // spelling, as on a FAT volume.
    void filesBesideTheBookIgnoreCase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("distance");
        QTest::newRow("layout") << "database" << "uds/uds-test.bin" << "uds/UDS-TEST.BIN" << "200";
        QTest::newRow("log book") << "abx" << "AddressBook/LogBook.abx" << "AddressBook/logbook.ABX" << "25";
    }
    void filesBesideTheBookIgnoreCase()
    {
        QFETCH(QString, kind);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, distance);
        abxtest::Zone zone("Europe/Berlin");
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("UNIT"));
        zepPnd pnd;
        QVERIFY(demo(kind, root, pnd));
        // Both names are relative to root. Only the spelling changes, so the distances must equal
        // those of the undamaged units in demoDocuments.
        QVERIFY(QDir(root).rename(from, to));
        QString xml;
        QVERIFY(pnd.readDeviceXml(xml));
        CheckDeviceInfoXml reader;
        QVERIFY(reader.Open(xml));
        QCOMPARE(reader.DeviceInfo.totaldistancedriven, distance);
        // A layout that was not found would also bring the address count down to 0, as the "layout
        // missing" row of damagedSources shows.
        QVERIFY(reader.DeviceInfo.totaladdresses != QLatin1String("0"));
    }
};

ZW_TEST(TestZepPndDeviceInfo)
#include "tst_zepPndDeviceInfo.moc"
