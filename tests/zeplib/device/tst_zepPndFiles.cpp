// Device files: the unit identity file and Unit.xml, the navigation
// settings and the map scan, the phone app's profile, on folders written by
// the demo-device generator or by the cases themselves.
#include "devicetestsupport.h"
#include "pndfixture.h"
#include "zwtest.h"

#include "ZWDemoDevice.h"
#include "zepPnd.h"

#include <QProcess>
#include <QTextCodec>

namespace {

// Flattens each map record to "directory type version", so one list comparison checks a whole
// scan, its order included. Empty fields keep their blanks: a record without a directory starts
// with a space, as " POI_MAP 9" in mapScan, and one without a version ends in a space.
QStringList directories(const zepPnd &pnd)
{
    QStringList out;
    for (const zepMapInfo &r : pnd.mapRecords())
        out << r.img_directory + QLatin1Char(' ') + r.map_type + QLatin1Char(' ') + r.version;
    return out;
}

// The result ends in a slash, so callers append a file name directly. Dropping the slash would
// turn "files/maps" into "filesmaps" in the expected paths.
QString pndVantrixFiles(const QString &root)
{
    return root + QStringLiteral("/Android/data/com.dravik.Vantrix/files/");
}

} // namespace

class TestZepPndFiles : public QObject
{
    Q_OBJECT
    QTemporaryDir m_prog;

    // Puts the object in its starting state by loading a PndFields with only the drive paths set;
    // an empty card means none is connected. Cases that also need earlier keys, records or a USB
    // instance fill a PndFields themselves.
    static void connectTo(zepPnd &pnd, const QString &unit, const QString &card = QString())
    {
        devtest::PndFields f;
        f.unitDrive = unit;
        f.sdDrive = card;
        f.load(pnd);
    }

private slots:
    // The folder is a member, not a local, because QTemporaryDir deletes its folder when destroyed
    // and every case after this one relies on it.
    void initTestCase() { devtest::useProgramDir(m_prog); }

    void demoUnitIsIdentified()
    {
        QTemporaryDir dir;
        const QString unit = dir.filePath(QStringLiteral("UNIT"));
        QVERIFY(ZWDemoDevice::writeUnit(unit));
        zepPnd pnd;
        // The card is a folder inside the unit's own folder here, yet its maps are expected below
        // as /SDMMC/..., not as /HDD/SDMMC/...
        connectTo(pnd, unit, unit + QStringLiteral("/SDMMC"));
        // The spy has to be attached before the read, or the check for zero messages at the end of
        // these comparisons would prove nothing.
        QSignalSpy msg(&pnd, &zepBase::sysmessage);
        QVERIFY(pnd.readUnitIDDat());
        QCOMPARE(pnd.getSerialNumber(), QString::fromLatin1(ZWDemoDevice::kUnitSerial));
        QCOMPARE(pnd.getPndModel(), QStringLiteral("Roadster R500"));
        QCOMPARE(pnd.getSoftwareVersion(), QStringLiteral("5.10"));
        QCOMPARE(pnd.getOSVersion(), QStringLiteral("6.00"));
        QCOMPARE(pnd.getProductID(), 783);
        QVERIFY(pnd.validzephrane());
        QCOMPARE(pnd.unitIDKeys().value(QStringLiteral("owner")), QStringLiteral("Zo\u00eb D\u00e9mo"));
        QCOMPARE(pnd.getMapVendorID(), QStringLiteral("NQ"));
        QCOMPARE(pnd.mapFolders(), (QStringList{QStringLiteral("/HDD/MAP"), QStringLiteral("/SDMMC/MAP/P_PA")}));
        // The comparison is sensitive to order: records follow the folders in mapFolders(), the
        // unit's own first and then the card's. Paths carry the device names /HDD and /SDMMC
        // instead of this computer's temporary folder.
        QCOMPARE(directories(pnd),
                 (QStringList{QStringLiteral("/HDD/MAP/NamedPlaces.mgi TNDB_NAMED_PLACES 2013.20"),
                              QStringLiteral("/HDD/MAP/NorthAmerica.imi TNDB_DETAILED_MAP 2013.20"),
                              QStringLiteral("/SDMMC/MAP/P_PA/Alerts.poi POI_MAP 3.1")}));
        QCOMPARE(pnd.getMapVersion(), QString::fromLatin1(ZWDemoDevice::kUnitMapVersion));
        QCOMPARE(pnd.getPhantomVersion(), QStringLiteral("3.10"));
        QVERIFY(pnd.isConnected());
        QVERIFY(pnd.isWinCE(unit));
        QVERIFY(!pnd.isVantrix(unit));
        QCOMPARE(msg.size(), 0);
        // The generator's program writes the same unit.
        const QString program = zwtest::path("ZW_BINARY_DIR", "/tools/zwdemodevice");
        // The tool may not have been built, in which case this part is skipped without failing the
        // case.
        if (QFileInfo::exists(program)) {
            const QString again = dir.filePath(QStringLiteral("cli"));
            QCOMPARE(QProcess::execute(program, {again, dir.filePath(QStringLiteral("phone"))}), 0);
            QVERIFY(QFileInfo::exists(again + QStringLiteral("/SYS/USBTRANS/Unit_ID.dat")));
            QVERIFY(QFileInfo::exists(pndVantrixFiles(dir.filePath(QStringLiteral("phone"))) + "DeviceProfile.xml"));
            // QProcess::execute() returns the program's own exit code, here 2 for a call without
            // arguments. A program that can't be started gives -2 and one that crashes gives -1,
            // so neither can pass for it.
            QCOMPARE(QProcess::execute(program, {}), 2);
        }
    }

    void deviceNamesIgnoreCase()
    {
        QTemporaryDir dir;
        const QString unit = dir.path();
        QVERIFY(ZWDemoDevice::writeUnit(unit));
        // The same unit with the names a FAT volume may show in other cases.
        QVERIFY(QDir(unit).rename(QStringLiteral("SYS/USBTRANS/Unit_ID.dat"), QStringLiteral("SYS/USBTRANS/UNIT_ID.DAT")));
        // A folder is renamed only after the file in it, since the rename of the file still uses
        // the old folder name in its path.
        QVERIFY(QDir(unit).rename(QStringLiteral("SYS"), QStringLiteral("sys")));
        QVERIFY(QDir(unit).rename(QStringLiteral("APP/wince_vehiclenav.ini"), QStringLiteral("APP/WINCE_VEHICLENAV.INI")));
        QVERIFY(QDir(unit).rename(QStringLiteral("APP"), QStringLiteral("app")));
        QVERIFY(QDir(unit).rename(QStringLiteral("MAP"), QStringLiteral("Map")));
        zepPnd pnd;
        connectTo(pnd, unit);
        QVERIFY(pnd.readUnitIDDat());
        QCOMPARE(pnd.getSerialNumber(), QString::fromLatin1(ZWDemoDevice::kUnitSerial));
        // The settings still name the card's folder, so two folders are listed. No card is
        // connected, though, so only the unit drive's two maps are recorded, against three in
        // demoUnitIsIdentified.
        QCOMPARE(pnd.mapFolders().size(), 2);
        QCOMPARE(pnd.mapRecords().size(), 2);
        // The record takes the folder's spelling from the disk, "Map", although the demo unit's
        // folder is listed as /HDD/MAP.
        QCOMPARE(pnd.mapRecords().at(0).img_directory, QStringLiteral("/HDD/Map/NamedPlaces.mgi"));
        QVERIFY(pnd.readUnitXml());
    }

    // The keys column is a flat list of key, value, key, value. The fields column is read by
    // position, so each row must fill all seven places. Its last entry stays at USB0, the value
    // loaded before the read, unless the file has a usbinstance key.
    void unitIdParsing_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("fields"); // serial, app, name, number, os, vendor, usb
        // Keys are trimmed and lowercased, while values are trimmed but keep their case. The
        // [head] line has no equals sign and gives no key.
        QTest::newRow("blanks and case")
            << QByteArray("[head]\r\nSerial Number = AB12\r\nMODEL NAME=x\r\n")
            << QStringList{"model name", "x", "serial number", "AB12"}
            << QStringList{"AB12", "", "x", "", "", "", "USB0"};
        // Only the outer blanks go. With two blanks inside, the key is not "serial number", so the
        // serial stays empty although the pair is stored.
        QTest::newRow("inner blanks")
            << QByteArray("serial  number = 1\n") << QStringList{"serial  number", "1"}
            << QStringList{"", "", "", "", "", "", "USB0"};
        // With two equals signs the last part is the value, and both parts before it become keys
        // for it: "Model Name=ABC=7" gives "model name" = 7 and "abc" = 7.
        QTest::newRow("two equals")
            << QByteArray("Model Name=ABC=7\n") << QStringList{"abc", "7", "model name", "7"}
            << QStringList{"", "", "7", "", "", "", "USB0"};
        // Such a line is not trimmed either. The key keeps its trailing blank as "os version ",
        // which doesn't match "os version", and so the field stays empty.
        QTest::newRow("untrimmed parts")
            << QByteArray("os version = 5 = 6\n")
            << QStringList{" 5 ", " 6", "os version ", " 6"} << QStringList{"", "", "", "", "", "", "USB0"};
        QTest::newRow("empty key and value")
            << QByteArray("=5\nvendor id=\n") << QStringList{"", "5", "vendor id", ""}
            << QStringList{"", "", "", "", "", "", "USB0"};
        QTest::newRow("later wins")
            << QByteArray("Firmware Version=1\r\nFirmware Version=2\r\n") << QStringList{"firmware version", "2"}
            << QStringList{"", "2", "", "", "", "", "USB0"};
        // Carriage returns are dropped anywhere in a line, not just before the line feed, so
        // "R\r5" reads as "R5".
        QTest::newRow("lone cr removed")
            << QByteArray("Model Number=R\r5\n") << QStringList{"model number", "R5"}
            << QStringList{"", "", "", "R5", "", "", "USB0"};
        // Byte 0x80 tells the code pages apart: windows-1252 has the euro sign there, while
        // Latin-1 has a control character.
        QTest::newRow("windows-1252")
            << QByteArray("Model Name=Caf\xe9\x80\n") << QStringList{"model name", "Caf\u00e9\u20ac"}
            << QStringList{"", "", "Caf\u00e9\u20ac", "", "", "", "USB0"};
        QTest::newRow("usb instance")
            << QByteArray("USBInstance=XYZ\nOS Version=6\nVendor ID=NQ\n")
            << QStringList{"os version", "6", "usbinstance", "XYZ", "vendor id", "NQ"}
            << QStringList{"", "", "", "", "6", "NQ", "XYZ"};
        // The length is passed because the data starts with a zero byte, where the plain
        // constructor would stop and leave an empty array. The last zero byte is a line without an
        // equals sign and gives no key.
        QTest::newRow("binary junk") << QByteArray("\x00\x01=\xff\xfe\n\x00", 7)
                                     << QStringList{QString::fromLatin1("\x00\x01", 2), "\u00ff\u00fe"}
                                     << QStringList{"", "", "", "", "", "", "USB0"};
        // An empty file is still a successful read; it just yields no keys.
        QTest::newRow("empty file") << QByteArray() << QStringList{} << QStringList{"", "", "", "", "", "", "USB0"};
    }
    void unitIdParsing()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, fields);
        QTemporaryDir unit;
        QVERIFY(devtest::writeFile(unit.filePath(QStringLiteral("SYS/USBTRANS/Unit_ID.dat")), file));
        devtest::PndFields f;
        f.unitDrive = unit.path();
        f.usbInstance = QStringLiteral("USB0");
        zepPnd pnd;
        f.load(pnd);
        QVERIFY(pnd.readUnitIDDat());
        QStringList flat;
        const QMap<QString, QString> got = pnd.unitIDKeys();
        for (auto it = got.cbegin(); it != got.cend(); ++it)
            flat << it.key() << it.value();
        QStringList expectedFlat;
        // The expected pairs pass through a QMap as well, so both sides come out sorted by key and
        // a row may list its pairs in any order.
        QMap<QString, QString> expected;
        for (int i = 0; i + 1 < keys.size(); i += 2)
            expected.insert(keys.at(i), keys.at(i + 1));
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            expectedFlat << it.key() << it.value();
        QCOMPARE(flat, expectedFlat);
        QCOMPARE(pnd.getSerialNumber(), fields.at(0));
        QCOMPARE(pnd.unitIDKeys().value("firmware version", QString()), fields.at(1));
        const QString model = pnd.getPndModel();
        // Name and number are joined with a blank even when one or both are empty: name "x"
        // without a number gives "x ", and a file with neither gives a single blank.
        QCOMPARE(model, fields.at(2) + QLatin1Char(' ') + fields.at(3));
        // Only emptiness is compared, because the getter reformats the value: phoneProfiles loads
        // "9.1" and gets "9.10" back.
        QCOMPARE(pnd.getOSVersion().isEmpty(), fields.at(4).isEmpty());
        QCOMPARE(pnd.getMapVendorID(), fields.at(5));
        QCOMPARE(pnd.getPndKey(), fields.at(6));
        // The text is kept as decoded, with the carriage returns and the letter case that the
        // parsed keys lose.
        QCOMPARE(pnd.unitIDText(), QTextCodec::codecForName("windows-1252")->toUnicode(file));
    }

    void winceDrive_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("unit");
        // Both the APP folder and the identity file are needed. The file x serves only to bring
        // APP into being.
        QTest::newRow("both") << QStringList{"APP/x", "SYS/USBTRANS/Unit_ID.dat"} << true;
        QTest::newRow("no APP") << QStringList{"SYS/USBTRANS/Unit_ID.dat"} << false;
        QTest::newRow("no identity") << QStringList{"APP/x"} << false;
    }
    void winceDrive()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, unit);
        QTemporaryDir dir;
        for (const QString &file : files)
            devtest::writeFile(dir.filePath(file), "x");
        zepPnd pnd;
        QSignalSpy spy(&pnd, &zepBase::log);
        QCOMPARE(pnd.isWinCE(dir.path()), unit);
        QVERIFY(devtest::bodies(spy).contains(QStringLiteral(">isWinCE-Return=%1").arg(unit ? 1 : 0)));
        // A path of blanks counts as no drive.
        QVERIFY(!pnd.isWinCE(QStringLiteral("  ")));
    }

    void missingIdentityFile()
    {
        QTemporaryDir unit;
        zepPnd pnd;
        connectTo(pnd, unit.path());
        QVERIFY(!pnd.readUnitIDDat());
        QCOMPARE(pnd.lastError(), QStringLiteral("%1/SYS/USBTRANS/Unit_ID.dat does NOT Exist!").arg(unit.path()));
        // The read gives up before it gets to the map folders. Otherwise the list would hold the
        // default MAP folders that readMapPaths() returns when there are no settings.
        QVERIFY(pnd.mapFolders().isEmpty());
        zepPnd none;
        QVERIFY(!none.readUnitIDDat());
    }

    void unitXml_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("power");
        QTest::addColumn<bool>("error");
        QTest::newRow("mixed case") << QByteArray("<u><PowerStatus>DC</PowerStatus></u>") << true << "DC" << false;
        // Element names match in any case, and the first match decides; the later x is not taken.
        QTest::newRow("first only") << QByteArray("<u><powerstatus>AC</powerstatus><POWERSTATUS>x</POWERSTATUS></u>")
                                    << true << "AC" << false;
        QTest::newRow("none") << QByteArray("<u><battery>5</battery></u>") << false << "100" << false;
        // The XML error comes before the element, so nothing is found and the error is reported.
        QTest::newRow("broken before") << QByteArray("<u><a></b><powerstatus>AC</powerstatus></u>") << false
                                       << "100" << true;
        // Reading stops at the first match, so the unclosed element after it is never reached and
        // no error is set.
        QTest::newRow("broken after") << QByteArray("<u><powerstatus>AC</powerstatus><x></u>") << true << "AC"
                                      << false;
        // An empty array makes the test write no file at all. A missing Unit.xml gives false but
        // is not an error.
        QTest::newRow("missing") << QByteArray() << false << "100" << false;
    }
    void unitXml()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, found);
        QFETCH(QString, power);
        QFETCH(bool, error);
        QTemporaryDir unit;
        if (!xml.isEmpty())
            devtest::writeFile(unit.filePath(QStringLiteral("APP/Unit.xml")), xml);
        zepPnd pnd;
        connectTo(pnd, unit.path());
        QCOMPARE(pnd.readUnitXml(), found);
        QCOMPARE(pnd.hasError(), error);
        // Comparing the whole serialized object, not just the power value, also proves that
        // readUnitXml() changed no other field.
        devtest::PndFields expected;
        expected.unitDrive = unit.path();
        expected.power = power;
        QCOMPARE(pnd.getObject(), expected.bytes());
    }

    void mapPaths_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("folders");
        // A folder is the path without its last part, with slashes for backslashes. Both entries
        // give /HDD/MAP, which is listed once.
        QTest::newRow("one folder")
            << QByteArray("[NIMBRA_IMAGES]\r\nMap1=\\HDD\\MAP\\Europe.img\r\nMap2=\\HDD\\MAP\\USA.img\r\n")
            << QStringList{"/HDD/MAP"};
        QTest::newRow("card") << QByteArray("[NIMBRA_IMAGES]\nA=\\SDMMC\\MAP\\Alerts.poi\n") << QStringList{"/SDMMC/MAP"};
        // The closing separator is dropped first, so MAP is then cut off as if it were the file
        // name and /HDD remains.
        QTest::newRow("trailing separator") << QByteArray("[NIMBRA_IMAGES]\nA=\\HDD\\MAP\\\n") << QStringList{"/HDD"};
        // A semicolon comments out a line only in the first column. With a blank before it the
        // line still counts, hence /Y.
        QTest::newRow("comments") << QByteArray("[NIMBRA_IMAGES]\n;A=\\X\\a.img\n ;B=\\Y\\b.img\n")
                                  << QStringList{"/Y"};
        QTest::newRow("no separator") << QByteArray("[NIMBRA_IMAGES]\nA=europe.img\nB=usa.img\nC\n")
                                      << QStringList{""};
        // Unlike file names on the device, the section header must match in case.
        QTest::newRow("lower-case header") << QByteArray("[nimbra_images]\nA=\\HDD\\MAP\\a.img\n") << QStringList{};
        // The section's text ends at the next opening bracket, even inside a value. B is cut to
        // \HDD\X, which gives /HDD, and C is never read.
        QTest::newRow("bracket ends section")
            << QByteArray("[NIMBRA_IMAGES]\nA=\\HDD\\MAP\\a.img\nB=\\HDD\\X[1]\\b.img\nC=\\HDD\\Y\\c.img\n")
            << QStringList{"/HDD/MAP", "/HDD"};
        QTest::newRow("next section") << QByteArray("[A]\nx=\\P\\q\n[NIMBRA_IMAGES]\nM=\\HDD\\M\\m.img\n[B]\ny=\\Z\\z\n")
                                      << QStringList{"/HDD/M"};
    }
    void mapPaths()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, folders);
        QTemporaryDir unit;
        devtest::writeFile(unit.filePath(QStringLiteral("APP/wince_vehiclenav.ini")), ini);
        zepPnd pnd;
        connectTo(pnd, unit.path());
        QCOMPARE(pnd.readMapPaths(), folders);
    }

    void mapPathsWithoutSettings()
    {
        zepPnd pnd;
        connectTo(pnd, QStringLiteral("/nonexistent/E"), QStringLiteral("/nonexistent/F"));
        QCOMPARE(pnd.readMapPaths(), (QStringList{"/nonexistent/E/MAP", "/nonexistent/F/MAP"}));
        zepPnd noCard;
        connectTo(noCard, QStringLiteral("/nonexistent/E"));
        QCOMPARE(noCard.readMapPaths(), (QStringList{"/nonexistent/E/MAP", "/MAP"}));
    }

    void mapScan()
    {
        QTemporaryDir dir;
        const QString unit = dir.filePath(QStringLiteral("unit"));
        const QString card = dir.filePath(QStringLiteral("card"));
        const QString outside = dir.filePath(QStringLiteral("outside"));
        const QByteArray detailed = ZWDemoDevice::mapFile("img_name=Main\nversion=1\nmap_type=TNDB_DETAILED_MAP\n", false);
        devtest::writeFile(unit + "/MAP/a.imi", detailed);
        devtest::writeFile(unit + "/MAP/Sub/b.POI",
                           ZWDemoDevice::mapFile("IMG_NAME=NAMED PLACES\nmap_type=TNDB_DETAILED_MAP\n", false));
        devtest::writeFile(unit + "/MAP/c.img", detailed); // not a scanned kind
        // An empty map file can't be read as a map and must leave no record, without stopping the
        // scan.
        devtest::writeFile(unit + "/MAP/broken.mgi", QByteArray());
        devtest::writeFile(card + "/d.mgi",
                           ZWDemoDevice::mapFile("img_name=Card named places\nmap_type=tndb_detailed_map\n", false));
        devtest::writeFile(outside + "/evil.imi", detailed);
        // One folder in the settings: the card root is scanned as well. A
        // folder that names this computer's files is not.
        devtest::writeFile(unit + "/APP/wince_vehiclenav.ini",
                           QByteArray("[NIMBRA_IMAGES]\nA=\\HDD\\MAP\\x.img\n"));
        devtest::writeFile(unit + "/SYS/USBTRANS/Unit_ID.dat", "Serial Number=0790\n");
        zepPnd pnd;
        devtest::PndFields f;
        f.unitDrive = unit;
        f.sdDrive = card;
        // A record that was there before the scan stays, ahead of the scanned ones. It has no
        // directory, hence the leading blank in the expected list.
        f.records = {devtest::record("From restore point", "9", "POI_MAP")};
        f.load(pnd);
        QSignalSpy spy(&pnd, &zepBase::log);
        QVERIFY(pnd.readUnitIDDat());
        QCOMPARE(pnd.mapFolders(), (QStringList{"/HDD/MAP", "/SDMMC"}));
        // The scan goes into subfolders and takes .POI in capitals. The map named NAMED PLACES
        // gets the type TNDB_NAMED_PLACES in place of the detailed type in its file, while the
        // card's lower-case type is kept as written.
        QCOMPARE(directories(pnd), (QStringList{" POI_MAP 9", "/HDD/MAP/a.imi TNDB_DETAILED_MAP 1",
                                                "/HDD/MAP/Sub/b.POI TNDB_NAMED_PLACES ",
                                                "/SDMMC/d.mgi tndb_detailed_map "}));
        QVERIFY(devtest::bodies(spy).contains(QStringLiteral(">readUnitIDDat-MAPName:/HDD/MAP/a.imi Version:1")));

        devtest::writeFile(unit + "/APP/wince_vehiclenav.ini",
                           QByteArray("[NIMBRA_IMAGES]\nA=" + outside.toUtf8() + "/evil.img\nB=\\HDD\\MAP\\x.img\n"));
        zepPnd guarded;
        connectTo(guarded, unit, card);
        QVERIFY(guarded.readUnitIDDat());
        // The outside folder is still listed as the settings name it; it is the scan that passes
        // over it.
        QCOMPARE(guarded.mapFolders(), (QStringList{outside, "/HDD/MAP"}));
        for (const zepMapInfo &r : guarded.mapRecords())
            QVERIFY2(!r.img_directory.contains(QLatin1String("evil")), qPrintable(r.img_directory));
        // The two are a.imi and Sub/b.POI. With two folders in the settings the card's root is not
        // added, so d.mgi is missing.
        QCOMPARE(guarded.mapRecords().size(), 2);

        // A card that is a folder of the unit drive stays the card.
        const QString inner = unit + QStringLiteral("/SDMMC");
        devtest::writeFile(inner + "/MAP/e.imi", detailed);
        devtest::writeFile(unit + "/APP/wince_vehiclenav.ini", QByteArray("[NIMBRA_IMAGES]\nA=\\SDMMC\\MAP\\x.img\n"));
        zepPnd nested;
        connectTo(nested, unit, inner);
        QVERIFY(nested.readUnitIDDat());
        // The file lies under both drives and could also be named /HDD/SDMMC/MAP/e.imi; the card's
        // name has to win.
        QCOMPARE(nested.mapRecords().at(0).img_directory, QStringLiteral("/SDMMC/MAP/e.imi"));
    }

    void demoPhoneIsIdentified()
    {
        QTemporaryDir dir;
        QVERIFY(ZWDemoDevice::writePhone(dir.path()));
        const QString broken = pndVantrixFiles(dir.path()) + QStringLiteral("maps/bad.mgi");
        devtest::writeFile(broken, QByteArray());
        zepPnd pnd;
        connectTo(pnd, dir.path());
        QVERIFY(pnd.isVantrix(dir.path()));
        QSignalSpy spy(&pnd, &zepBase::log);
        QVERIFY(pnd.readVantrixInfo());
        QVERIFY(devtest::bodies(spy).contains(
            QStringLiteral(">readVantrixInfo-MAPName:%1 ERROR READING INFORMATION").arg(broken)));
        QVERIFY(pnd.isVantrixDevice());
        QCOMPARE(pnd.getSerialNumber(), QString::fromLatin1(ZWDemoDevice::kPhoneSerial));
        QCOMPARE(pnd.vantrixDeviceId(), QString::fromLatin1(ZWDemoDevice::kPhoneSerial));
        QCOMPARE(pnd.getPndModel(), QStringLiteral("Pixel Demo PD-7"));
        QCOMPARE(pnd.getSoftwareVersion(), QStringLiteral("2.40"));
        QCOMPARE(pnd.mapFolders(),
                 (QStringList{pndVantrixFiles(dir.path()) + QStringLiteral("maps"), QStringLiteral("/SDMMC")}));
        // The folder list holds the real path on this computer, but the record's path starts at
        // /HDD, which replaces the drive's root. The empty bad.mgi gives only the log line checked
        // above.
        QCOMPARE(directories(pnd),
                 QStringList{QStringLiteral("/HDD/Android/data/com.dravik.Vantrix/files/maps/USA.imi TNDB_DETAILED_MAP 2014.10")});
        QCOMPARE(pnd.getMapVersion(), QStringLiteral("2014.10"));
        QVERIFY(pnd.isConnected());
        // isConnected() looks at the disk again on each call, so the same object stops being
        // connected once its profile is gone.
        QFile::remove(pndVantrixFiles(dir.path()) + QStringLiteral("DeviceProfile.xml"));
        QVERIFY(!pnd.isConnected());
    }

    void phoneProfiles_data()
    {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QByteArray>("brindle");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("deviceId");
        QTest::addColumn<QString>("mapFolder"); // relative to the drive; "-" none
        // The serial number serves as the device id and outranks both the profile's own DeviceId
        // and the one in BrindleInfo.xml.
        QTest::newRow("serial is the id")
            << QByteArray("<p><device><SerialNumber>AB57CD</SerialNumber><DeviceId>QX8</DeviceId></device></p>")
            << QByteArray("<BrindleInfo><DeviceId>NO</DeviceId></BrindleInfo>") << true << "AB57CD" << "-";
        // Without a serial number the id comes from BrindleInfo.xml, whose element is found in any
        // case and below the root.
        QTest::newRow("id from brindle")
            << QByteArray("<p><device><ModelName>M</ModelName></device></p>")
            << QByteArray("<x><BRINDLEINFO><deviceid>BR1</deviceid></BRINDLEINFO></x>") << true << "BR1" << "-";
        QTest::newRow("no id anywhere") << QByteArray("<p><device></device></p>") << QByteArray() << true << ""
                                        << "-";
        // A leading slash means the root of the phone's drive, not of this computer.
        QTest::newRow("capitals and map")
            << QByteArray("<P><DEVICE><MODELNAME>Cap</MODELNAME><MAP>/Android/data/maps</MAP></DEVICE></P>")
            << QByteArray() << true << "" << "Android/data/maps";
        QTest::newRow("map outside the drive")
            << QByteArray("<p><device><map>../../../etc</map></device></p>") << QByteArray() << true << "" << "-";
        // Within the device element the last serial number wins, so 2 replaces 1; the 3 stands
        // outside it and is ignored.
        QTest::newRow("later element wins")
            << QByteArray("<p><device><serialnumber>1</serialnumber><serialnumber>2</serialnumber></device>"
                          "<serialnumber>3</serialnumber></p>")
            << QByteArray() << true << "2" << "-";
        QTest::newRow("truncated") << QByteArray("<p><device><serialnumber>1</serial") << QByteArray() << false
                                   << "" << "-";
        QTest::newRow("not xml") << QByteArray("\x00\x01\x02garbage", 10) << QByteArray() << false << "" << "-";
    }
    void phoneProfiles()
    {
        QFETCH(QByteArray, profile);
        QFETCH(QByteArray, brindle);
        QFETCH(bool, read);
        QFETCH(QString, deviceId);
        QFETCH(QString, mapFolder);
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("phone"));
        devtest::writeFile(pndVantrixFiles(root) + QStringLiteral("DeviceProfile.xml"), profile);
        if (!brindle.isEmpty())
            devtest::writeFile(pndVantrixFiles(root) + QStringLiteral("BrindleInfo.xml"), brindle);
        // A map file outside the drive that a bad map folder would reach.
        devtest::writeFile(dir.filePath(QStringLiteral("etc/x.imi")),
                           ZWDemoDevice::mapFile("img_name=Evil\nmap_type=TNDB_DETAILED_MAP\n", false));
        zepPnd pnd;
        devtest::PndFields f;
        f.unitDrive = root;
        // This key stands for an earlier identification. A failed read must leave it as the only
        // key, and a successful one must keep it beside the new keys.
        f.keys = {{QStringLiteral("os version"), QStringLiteral("9.1")}};
        f.load(pnd);
        QCOMPARE(pnd.readVantrixInfo(), read);
        QCOMPARE(pnd.isVantrixDevice(), read);
        QVERIFY(pnd.mapRecords().isEmpty());
        if (!read) {
            QVERIFY(pnd.unitIDKeys().size() == 1);
            return;
        }
        QCOMPARE(pnd.vantrixDeviceId(), deviceId);
        // The default "absent" tells a missing key from an empty one: with no id anywhere the key
        // must still exist, with an empty value.
        QCOMPARE(pnd.unitIDKeys().value(QStringLiteral("deviceid"), QStringLiteral("absent")), deviceId);
        // A key from an earlier identification still fills its field.
        QCOMPARE(pnd.getOSVersion(), QStringLiteral("9.10"));
        // The first entry is the phone's map folder and keeps its place even when it is empty, so
        // a missing or refused folder shows as an empty string and not as a shorter list.
        QCOMPARE(pnd.mapFolders().at(0), mapFolder == QLatin1String("-") ? QString() : root + QLatin1Char('/') + mapFolder);
    }

    void noPhoneProfile()
    {
        QTemporaryDir dir;
        zepPnd pnd;
        connectTo(pnd, dir.path());
        QVERIFY(!pnd.readVantrixInfo());
        QVERIFY(!pnd.isVantrix(dir.path()));
        // A drive without a profile is an ordinary case, so the read returns false without setting
        // an error.
        QVERIFY(!pnd.hasError());
        zepPnd none;
        QVERIFY(!none.readVantrixInfo());
    }
};

ZW_TEST(TestZepPndFiles)
#include "tst_zepPndFiles.moc"
