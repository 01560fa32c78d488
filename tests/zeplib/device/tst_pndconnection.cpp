// Connecting a device object to a unit drive: the identification order
// (restore point, identity file, computer-side profile) over a table of
// fixture units, drive matching, the card of a class 6 unit, and the whole
// road through the real libplugscout.so with $ZW_DEVICE_ROOTS.
#include "zwtest.h"

#include "pndrig.h"
#include "zepKeyContainer.h"
#include "zepPnd.h"
#include "ZWDemoDevice.h"

namespace {

// QString::arg replaces both %1 marks with the same serial, so the serialnumber element and the
// embedded unit_id.dat text agree. The one Content block is what later gives a connected device
// exactly one map record.
QString restorePointDocument(const QString &serial)
{
    return QStringLiteral("<PndContent><UnitInfo><model>Voyager </model><serialnumber>%1</serialnumber>"
                          "<appversion>7.10</appversion><osversion>6.00</osversion><deviceid>RPDEV</deviceid>"
                          "</UnitInfo><unit_id.dat>Serial Number=%1\nModel Name=Voyager\n</unit_id.dat>"
                          "<Content><img_name>Europe</img_name><version>12.50</version>"
                          "<img_directory>/HDD/MAP/Europe.imi</img_directory></Content></PndContent>")
        .arg(serial);
}

} // namespace

// Qt Test runs each _data slot first and then calls its partner once per row. The QFETCH names and
// types must match the addColumn calls, or the row aborts. Each test builds its own rig before any
// zepPnd, so the rig is destroyed last and still stands while the device object goes away.
class TestPndConnection : public QObject
{
    Q_OBJECT

private slots:
    // Each route of the identification, first case that applies decides.
    void identificationRoutes_data()
    {
        QTest::addColumn<QString>("route");
        // Expected result of both pndConnect and connectedState. The serial column is checked on
        // refusal too, because a refused unit can still have been read.
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("serial");
        QTest::newRow("identity file") << QStringLiteral("identity") << true << QStringLiteral("0780123456789");
        QTest::newRow("plain restore point over identity file") << QStringLiteral("restore-plain") << true
                                                                << QStringLiteral("0800555000111");
        QTest::newRow("enveloped restore point") << QStringLiteral("restore-envelope") << true
                                                 << QStringLiteral("0800555000111");
        // The unit still has its identity file in this row, yet the expected serial is empty: an
        // unreadable restore point ends the identification instead of falling through to the next
        // source.
        QTest::newRow("damaged restore point") << QStringLiteral("restore-damaged") << false << QString();
        QTest::newRow("lost identity file, profile kept") << QStringLiteral("profile") << true
                                                          << QStringLiteral("0780123456789");
        QTest::newRow("nothing to identify by") << QStringLiteral("nothing") << false << QString();
        // The digits 0779 are one below the limit of 780. The serial stays readable after the
        // refusal, which shows that the check comes after the identity was read.
        QTest::newRow("product id below 780") << QStringLiteral("old-unit") << false << QStringLiteral("0779000000001");
        // The serial is the one that connects in the first row, so the model name alone causes
        // this refusal.
        QTest::newRow("farwend model") << QStringLiteral("farwend") << false << QStringLiteral("0780123456789");
    }

    void identificationRoutes()
    {
        QFETCH(QString, route);
        QFETCH(bool, connected);
        QFETCH(QString, serial);
        pndtest::Rig rig;
        QString unit;
        if (route == QLatin1String("old-unit"))
            unit = rig.unit(QStringLiteral("UNIT"), QStringLiteral("0779000000001"));
        else if (route == QLatin1String("farwend"))
            unit = rig.unit(QStringLiteral("UNIT"), QStringLiteral("0780123456789"), QStringLiteral("FarWend 3"));
        else if (route == QLatin1String("profile"))
            unit = rig.unit(QStringLiteral("UNIT"), QStringLiteral("0780123456789"), QStringLiteral("Café"));
        else if (route == QLatin1String("nothing"))
            unit = rig.folder(QStringLiteral("UNIT"));
        else
            unit = rig.unit(QStringLiteral("UNIT"));
        const QString card = rig.folder(QStringLiteral("CARD"));
        // Fields are the device class, unit drive, card drive and USB serial, split by "|". The
        // getters below must hand back the last three unchanged.
        rig.records({QStringLiteral("4|%1|%2|USB-SER-1").arg(unit, card)});

        const QString restorePoint = unit + QStringLiteral("/SYS/RestorePoint.txt");
        if (route == QLatin1String("restore-plain"))
            devtest::writeFile(restorePoint, restorePointDocument(QStringLiteral("0800555000111")).toUtf8());
        // The same document goes through the key container, so this row must end with the same
        // serial and map record as the plain one.
        if (route == QLatin1String("restore-envelope"))
            devtest::writeFile(restorePoint,
                               zepKeyContainer().encode(restorePointDocument(QStringLiteral("0800555000111"))).toUtf8());
        if (route == QLatin1String("restore-damaged"))
            devtest::writeFile(restorePoint, "not an envelope at all");
        if (route == QLatin1String("profile")) {
            // The order matters: the first connect needs the identity file in order to save the
            // profile, and only then may the file go. A second object does the real test, so
            // nothing remembered in memory can stand in for the profile.
            zepPnd first;
            QVERIFY(first.pndConnect(unit)); // leaves the computer-side profile
            QVERIFY(QFile::remove(unit + QStringLiteral("/SYS/USBTRANS/Unit_ID.dat")));
        }

        zepPnd pnd;
        // A signal spy records only what is emitted after it is created, so it has to be in place
        // before pndConnect.
        QSignalSpy log(&pnd, &zepBase::log);
        QCOMPARE(pnd.pndConnect(unit), connected);
        QCOMPARE(pnd.connectedState(), connected);
        QCOMPARE(pnd.getSerialNumber(), serial);
        // Drives, sizes and the record's USB serial whatever the identity.
        QCOMPARE(pnd.getUnitDrive(), unit);
        QCOMPARE(pnd.getSDDrive(), card);
        QCOMPARE(pnd.getPndKey(), QStringLiteral("USB-SER-1"));

        const QStringList lines = devtest::bodies(log);
        const bool fromRestorePoint = route.startsWith(QLatin1String("restore"));
        // Compared in both directions: the line must appear for the three restore routes,
        // including the damaged one, and must be absent for the others.
        QCOMPARE(lines.contains(QStringLiteral(">pndConnect-Restore Point DOES Exist!!")), fromRestorePoint);
        // The failed connect itself removes the damaged file, which was written above.
        if (route == QLatin1String("restore-damaged"))
            QVERIFY(!QFile::exists(restorePoint));
        if (route == QLatin1String("restore-plain") || route == QLatin1String("restore-envelope")) {
            QCOMPARE(pnd.mapRecords().size(), 1);
            QCOMPARE(pnd.mapRecords().first().img_directory, QStringLiteral("/HDD/MAP/Europe.imi"));
            // Identified from the restore point alone: no profile is saved.
            QVERIFY(!QFile::exists(zepPnd::profilePath(QStringLiteral("USB-SER-1"))));
        }
        // After identification by file the profile is stored twice, once under the USB serial of
        // the record and once under the unit's own serial number.
        if (route == QLatin1String("identity")) {
            QVERIFY(QFile::exists(zepPnd::profilePath(QStringLiteral("USB-SER-1"))));
            QVERIFY(QFile::exists(zepPnd::profilePath(serial)));
        }
        if (route == QLatin1String("profile")) {
            // The profile re-created the identity file, with CR LF line ends.
            QFile identity(unit + QStringLiteral("/SYS/USBTRANS/Unit_ID.dat"));
            // Opened without QIODevice::Text, since text mode may turn CR LF into LF and hide the
            // line ends being checked.
            QVERIFY(identity.open(QIODevice::ReadOnly));
            const QByteArray text = identity.readAll();
            QVERIFY(text.contains("Serial Number = 0780123456789\r\n"));
            // E9 is the single Latin-1 byte for the accented letter; UTF-8 would have written the
            // two bytes C3 A9 and failed here.
            QVERIFY(text.contains("Model Name = Caf\xE9\r\n"));
            // A doubled CR would appear if text that already has CR LF were written through a
            // translating text mode.
            QVERIFY(!text.contains("\r\r"));
        }
        QCOMPARE(lines.contains(QStringLiteral(">pndConnect->pndConnect(%1)-IS CONNECTED!").arg(unit)), connected);
    }

    // The argument: "drive" or "drive|usb instance"; drives match after
    // normalisation without regard to case.
    void driveArgument_data()
    {
        // The argument is built as unit path + suffix, upper-cased if asked, + usb. The last
        // column is what getPndKey returns afterwards.
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("upper");
        QTest::addColumn<QString>("usb");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("instanceAfter");
        QTest::newRow("as listed") << QString() << false << QString() << true << QStringLiteral("REC-SER");
        QTest::newRow("trailing separators") << QStringLiteral("//") << false << QString() << true << QStringLiteral("REC-SER");
        QTest::newRow("other case") << QString() << true << QString() << true << QStringLiteral("REC-SER");
        // The serial in the matched record wins over the instance given in the argument, so
        // REC-SER is expected and not GIVEN.
        QTest::newRow("with usb instance") << QString() << false << QStringLiteral("|GIVEN") << true
                                           << QStringLiteral("REC-SER");
        // With two separators the argument is neither accepted form. It is refused before a
        // record's serial is taken, so the key still reads as the placeholder text.
        QTest::newRow("three parts") << QString() << false << QStringLiteral("|a|b") << false
                                     << QStringLiteral("--No Usb Instance--");
    }

    void driveArgument()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, upper);
        QFETCH(QString, usb);
        QFETCH(bool, connected);
        QFETCH(QString, instanceAfter);
        pndtest::Rig rig;
        // The folder name is lower case so that toUpper changes the path on at least these
        // letters.
        const QString unit = rig.unit(QStringLiteral("unit"));
        rig.records({QStringLiteral("4|%1||REC-SER").arg(unit)});
        QString drive = unit + suffix;
        if (upper)
            drive = drive.toUpper();
        zepPnd pnd;
        // The usb part is added after the upper-casing, so only the drive varies in case.
        QCOMPARE(pnd.pndConnect(drive + usb), connected);
        QCOMPARE(pnd.getPndKey(), instanceAfter);
        // The drive reported is the record's spelling, without the extra separators or changed
        // case of the argument. This matters on case-sensitive file systems, where the upper-case
        // path would not exist.
        if (connected)
            QCOMPARE(pnd.getUnitDrive(), unit);
    }

    void emptyDrive()
    {
        pndtest::Rig rig;
        zepPnd pnd;
        QSignalSpy messages(&pnd, &zepBase::sysmessage);
        // Two blanks count as no drive at all. The failure is told through lastError with code 0,
        // and no sysmessage is emitted.
        QVERIFY(!pnd.pndConnect(QStringLiteral("  ")));
        QCOMPARE(pnd.lastError(), QStringLiteral("No Drive/Volume passed to pndConnect! Cannot connect to PND!"));
        QCOMPARE(pnd.lastErrorCode(), 0u);
        QCOMPARE(messages.count(), 0);
    }

    // A class 6 unit keeps its card storage in its own SDMMC folder.
    void classSixCard()
    {
        pndtest::Rig rig;
        const QString unit = rig.unit(QStringLiteral("UNIT"));
        QDir().mkpath(unit + QStringLiteral("/SDMMC"));
        // The card field is left empty, so the SDMMC path expected below can only come from the
        // unit's own folder.
        rig.records({QStringLiteral("6|%1||SER6").arg(unit)});
        zepPnd pnd;
        QVERIFY(pnd.pndConnect(unit));
        QCOMPARE(pnd.getSDDrive(), unit + QStringLiteral("/SDMMC"));
    }

    // Unsupported classes and other drives are passed over.
    void noMatchingRecord()
    {
        pndtest::Rig rig;
        const QString unit = rig.unit(QStringLiteral("UNIT"));
        const QString other = rig.unit(QStringLiteral("OTHER"));
        // Each record fails for one reason: the first has the right drive but class 2, the second
        // has class 4 but another drive.
        rig.records({QStringLiteral("2|%1||S1").arg(unit), QStringLiteral("4|%1||S2").arg(other)});
        zepPnd pnd;
        QSignalSpy log(&pnd, &zepBase::log);
        QVERIFY(!pnd.pndConnect(unit));
        // Without a matching record the drive stays empty, unlike a failed identification, which
        // keeps the drives of the record it matched.
        QCOMPARE(pnd.getUnitDrive(), QString());
        QCOMPARE(pnd.getSerialNumber(), QString());
        QVERIFY(devtest::bodies(log).contains(
            QStringLiteral(">pndConnect-Invalid USB Device....Unknown USB Device: Index=2")));
    }

    // Demo devices from the generator, listed in $ZW_DEVICE_ROOTS and found
    // by the real library, identified through each route.
    void demoDevicesThroughEachRoute_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("serial");
        QTest::newRow("unit by identity file") << QStringLiteral("identity") << QString::fromLatin1(ZWDemoDevice::kUnitSerial);
        QTest::newRow("unit by restore point") << QStringLiteral("restore") << QString::fromLatin1(ZWDemoDevice::kUnitSerial);
        QTest::newRow("unit by profile") << QStringLiteral("profile") << QString::fromLatin1(ZWDemoDevice::kUnitSerial);
        QTest::newRow("phone by app profile") << QStringLiteral("phone") << QString::fromLatin1(ZWDemoDevice::kPhoneSerial);
    }

    void demoDevicesThroughEachRoute()
    {
        QFETCH(QString, route);
        QFETCH(QString, serial);
        // Here the rig is given the path of the real library and no records are written, so the
        // device list comes from the environment variable set below.
        pndtest::Rig rig(zwtest::path("ZW_PLUGSCOUT_LIB"));
        const QString device = rig.folder(QStringLiteral("DEMO"));
        QString error;
        QVERIFY2(route == QLatin1String("phone") ? ZWDemoDevice::writePhone(device, &error)
                                                 : ZWDemoDevice::writeUnit(device, &error),
                 qPrintable(error));
        // Must be set before findUnits or pndConnect asks the library for devices. The entry names
        // no card.
        qputenv("ZW_DEVICE_ROOTS", device.toUtf8());
        const QString identity = device + QStringLiteral("/SYS/USBTRANS/Unit_ID.dat");

        if (route == QLatin1String("restore") || route == QLatin1String("profile")) {
            // This connect still has the generated identity file. It supplies the content for the
            // restore point in one route and leaves the saved profile in the other.
            zepPnd first;
            QVERIFY(first.pndConnect(device));
            if (route == QLatin1String("restore")) {
                devtest::writeFile(device + QStringLiteral("/SYS/RestorePoint.txt"),
                                   first.createRestorePoint(true).toLatin1());
                // The restore point alone decides, whatever the identity file says.
                devtest::writeFile(identity, "Serial Number=0100000000000\r\n");
            } else {
                QVERIFY(QFile::remove(identity));
            }
        }

        zepPnd pnd;
        // The whole list is compared, so the demo folder must be found once and nothing else may
        // appear beside it.
        QCOMPARE(pnd.findUnits(), QStringList{device});
        QVERIFY(pnd.pndConnect(device));
        QCOMPARE(pnd.getSerialNumber(), serial);
        QCOMPARE(pnd.isVantrixDevice(), route == QLatin1String("phone"));
        QVERIFY(!pnd.mapRecords().isEmpty());
        QVERIFY(pnd.isConnected());
        if (route != QLatin1String("phone")) {
            // Class 6: the card storage is the unit's SDMMC folder.
            QCOMPARE(pnd.getSDDrive(), device + QStringLiteral("/SDMMC"));
            // A restore point carries name and number in one text.
            const QString model = QStringLiteral("%1 %2").arg(QLatin1String(ZWDemoDevice::kUnitModelName),
                                                              QLatin1String(ZWDemoDevice::kUnitModelNumber));
            // The text from a restore point ends in one extra blank, while the other routes give
            // just name, blank and number. The comparison is exact, so that trailing blank is part
            // of the expected result.
            QCOMPARE(pnd.getPndModel(), route == QLatin1String("restore") ? model + QLatin1Char(' ') : model);
            // Says most in the profile route, where the file was deleted above and the connect
            // must have written it again.
            QVERIFY(QFile::exists(identity));
        }
    }

    // The real library: a unit folder listed in $ZW_DEVICE_ROOTS is found,
    // connected and identified.
    void endToEndThroughDeviceRoots()
    {
        pndtest::Rig rig(zwtest::path("ZW_PLUGSCOUT_LIB"));
        const QString unit = rig.unit(QStringLiteral("DEMO UNIT"), QStringLiteral("0812000000042"));
        const QString card = rig.folder(QStringLiteral("DEMO CARD"));
        // A "|" separates the unit folder from its card folder within one entry. Both names
        // contain a blank, so the paths must survive it unsplit.
        qputenv("ZW_DEVICE_ROOTS", (unit + QStringLiteral("|") + card).toUtf8());

        zepPnd pnd;
        const QStringList units = pnd.findUnits();
        QVERIFY(units.contains(unit));
        QVERIFY(pnd.pndConnect(unit));
        QCOMPARE(pnd.getSerialNumber(), QStringLiteral("0812000000042"));
        QCOMPARE(pnd.getSDDrive(), card);
        // The library supplies this key and the test cannot know its value, so it checks only that
        // there is one and then uses it to look up the saved profile.
        QVERIFY(!pnd.getPndKey().isEmpty());
        QVERIFY(QFile::exists(zepPnd::profilePath(pnd.getPndKey())));
        QVERIFY(pnd.isConnected());
    }
};

// The .moc include has to follow the class, because Q_OBJECT is used in a .cpp file and the
// generated code needs the full class definition.
ZW_TEST(TestPndConnection)
#include "tst_pndconnection.moc"
