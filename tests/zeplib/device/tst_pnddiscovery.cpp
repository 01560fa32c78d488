// Device discovery: the scan through libplugscout.so (missing library or
// entry point, class table, unit/card order, scan table limit, unterminated
// records), the order test of a record's volumes and volume sizes.
#include "zwtest.h"

#include "pndrig.h"
#include "zepPnd.h"
#include "zepUsbDeviceLibrary.h"

#include <QStorageInfo>

// Feeds hand-written device records to zepPnd and checks the units it lists, the traces it logs
// and the state it is left in. A scanning test first builds a Rig with folders and records, then a
// fresh zepPnd, then the signal spies, because a spy sees only what is emitted after it is made.
// The volume and size tests call their zepPnd method directly and write no records. Functions
// ending in _data fill the table from which the test of the same name fetches one row per run, by
// column name.
class TestPndDiscovery : public QObject
{
    Q_OBJECT

private slots:
    // Without the library, or with one that lacks an entry point, no device
    // is found, and neither listing nor connecting fails louder than a trace.
    void noLibraryNoDevice_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("traceLine");
        QTest::newRow("no library") << QString() << QStringLiteral("Can't Load 'plugscout.dll' module");
        QTest::newRow("no UDDevice") << zwtest::path("ZW_FAKE_PLUGSCOUT_NODEVICE_LIB")
                                     << QStringLiteral(" -No Valid USB VID/PID");
    }

    void noLibraryNoDevice()
    {
        QFETCH(QString, library);
        QFETCH(QString, traceLine);
        pndtest::Rig rig(library);
        const QString unit = rig.unit(QStringLiteral("UNIT"));
        // The fields are class, unit path, card path and serial; an empty third field means no
        // card. The record is a good one of class 4, so an empty result must come from the library
        // and not from a lack of devices.
        rig.records({QStringLiteral("4|%1||SER1").arg(unit)});

        zepPnd pnd;
        QSignalSpy log(&pnd, &zepBase::log);
        QSignalSpy messages(&pnd, &zepBase::sysmessage);
        QCOMPARE(pnd.findUnits(), QStringList());
        QVERIFY(devtest::bodies(log).join(QLatin1Char('\n')).contains(traceLine));
        QVERIFY(!pnd.pndConnect(unit));
        QVERIFY(!pnd.connectedState());
        // The spy has been listening since before the scan, so this covers both findUnits and the
        // refused pndConnect.
        QCOMPARE(messages.count(), 0);
    }

    // Which classes are listed, and the trace line each one gets.
    void classTable_data()
    {
        QTest::addColumn<int>("usbClass");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("traceLine");
        QTest::newRow("4 unit") << 4 << true << QStringLiteral("   -(Detected) Zephrane GPS Product - Supported");
        QTest::newRow("5 special") << 5 << true << QStringLiteral("   -(Detected) Special Zephrane GPS Product - Supported");
        QTest::newRow("6 special sdmmc") << 6 << true << QStringLiteral("   -(Detected) Special Zephrane GPS Product - Supported");
        QTest::newRow("0 tessik") << 0 << false << QStringLiteral("   -(Detected) Tessik Product - not supported");
        QTest::newRow("1 ulvor") << 1 << false << QStringLiteral("   -(Detected) Ulvor Product - not supported");
        QTest::newRow("2 datatraveler") << 2 << false << QStringLiteral("   -(Detected) DataTraveler product - not supported");
        // Only the tail of the trace is checked here, so the product name in front of it is left
        // open.
        QTest::newRow("3 other line") << 3 << false << QStringLiteral("not supported");
        QTest::newRow("7 unknown") << 7 << false << QStringLiteral(" -usbIdIndex=7");
        QTest::newRow("-1 unknown") << -1 << false << QStringLiteral(" -usbIdIndex=-1");
    }

    void classTable()
    {
        QFETCH(int, usbClass);
        QFETCH(bool, listed);
        QFETCH(QString, traceLine);
        pndtest::Rig rig;
        const QString unit = rig.unit(QStringLiteral("UNIT"));
        rig.records({QStringLiteral("%1|%2||SER1").arg(usbClass).arg(unit)});

        zepPnd pnd;
        QSignalSpy log(&pnd, &zepBase::log);
        const QStringList units = pnd.findUnits();
        QCOMPARE(units, listed ? QStringList{unit} : QStringList());
        // No pndConnect is called: findUnits alone sets the connected state when it lists a unit,
        // and leaves it false for an unsupported class.
        QCOMPARE(pnd.connectedState(), listed);
        const QStringList lines = devtest::bodies(log);
        // The table holds only part of each line, so a substring match is used, and the whole log
        // is printed when nothing matches.
        QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.contains(traceLine); }),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        // These two classes get one more line, compared whole this time. Class 4 is not checked
        // for its absence.
        if (usbClass == 5 || usbClass == 6)
            QVERIFY(lines.contains(QStringLiteral(">findUnits-    -%1=NO SD SLOT on this DEVICE").arg(unit)));
    }

    // Two units in the library's order; unsupported devices between them are
    // left out.
    void unitsInLibraryOrder()
    {
        pndtest::Rig rig;
        const QString a = rig.unit(QStringLiteral("A"));
        const QString b = rig.unit(QStringLiteral("B"));
        const QString stick = rig.folder(QStringLiteral("STICK"));
        const QString card = rig.folder(QStringLiteral("CARD"));
        // The library's order is B, STICK, A, so a list sorted by name would give A, B and fail
        // below. Passing both paths to one arg call keeps a percent sign in the first path from
        // being taken for a marker.
        rig.records({QStringLiteral("4|%1|%2|SER-B").arg(b, card), QStringLiteral("2|%1||SER-S").arg(stick),
                     QStringLiteral("5|%1||SER-A").arg(a)});
        zepPnd pnd;
        QSignalSpy log(&pnd, &zepBase::log);
        QCOMPARE(pnd.findUnits(), (QStringList{b, a}));
        QVERIFY(devtest::bodies(log).contains(QStringLiteral(">findUnits-findUnits()- Found 2 PND devices")));
    }

    // The library reported the volumes the wrong way round: the volume with
    // the system files (or the phone profile) on the card side is taken as
    // the unit.
    void swappedVolumes_data()
    {
        QTest::addColumn<QString>("systemFile");
        QTest::newRow("car unit") << QStringLiteral("SYS/USBTRANS/Unit_ID.dat");
        // The case differs from the row above, so on a case-sensitive file system the lookup must
        // ignore case to find the file.
        QTest::newRow("car unit, FAT case") << QStringLiteral("sys/usbtrans/UNIT_ID.DAT");
        QTest::newRow("phone") << QStringLiteral("Android/data/com.dravik.Vantrix/files/DeviceProfile.xml");
    }

    void swappedVolumes()
    {
        QFETCH(QString, systemFile);
        pndtest::Rig rig;
        const QString system = rig.folder(QStringLiteral("SYSTEM"));
        const QString storage = rig.folder(QStringLiteral("STORAGE"));
        devtest::writeFile(system + QLatin1Char('/') + systemFile, "x");
        // An identity file on the card side counts only with an APP folder beside it, so the car
        // unit rows need this folder. The phone profile counts without it.
        QDir().mkpath(system + QStringLiteral("/app"));
        // STORAGE is put in the unit field and SYSTEM in the card field, so getting SYSTEM back
        // proves the swap.
        rig.records({QStringLiteral("4|%1|%2|SER1").arg(storage, system)});
        zepPnd pnd;
        QCOMPARE(pnd.findUnits(), QStringList{system});
    }

    void isValidPndDrive_data()
    {
        QTest::addColumn<QString>("unitFiles");
        QTest::addColumn<QString>("cardFiles");
        QTest::addColumn<bool>("emptyCard");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("emptyUnit");
        QTest::newRow("both empty") << QString() << QString() << true << false << true;
        QTest::newRow("unit holds system files") << QStringLiteral("APP/x,SYS/USBTRANS/Unit_ID.dat") << QString() << false << true << false;
        QTest::newRow("card holds system files") << QString() << QStringLiteral("APP/x,SYS/USBTRANS/Unit_ID.dat") << false << false << false;
        // The counterpart of the row above: without APP the identity file is not enough to call
        // the card the unit, so the given order stays valid.
        QTest::newRow("card: identity file but no APP") << QString() << QStringLiteral("SYS/USBTRANS/Unit_ID.dat") << false << true << false;
        QTest::newRow("card holds phone profile") << QString()
                                                  << QStringLiteral("Android/data/com.dravik.Vantrix/files/DeviceProfile.xml")
                                                  << false << false << false;
        // Two existing but empty folders give no sign of a wrong order, which is accepted, unlike
        // two empty paths in the first row.
        QTest::newRow("neither holds anything") << QString() << QString() << false << true << false;
        QTest::newRow("unit only, no card") << QStringLiteral("APP/x") << QString() << true << true << false;
    }

    void isValidPndDrive()
    {
        QFETCH(QString, unitFiles);
        QFETCH(QString, cardFiles);
        QFETCH(bool, emptyCard);
        QFETCH(bool, valid);
        QFETCH(bool, emptyUnit);
        pndtest::Rig rig;
        // An empty path stands for a volume that is absent, which is not the same as a folder with
        // nothing in it. A row with an absent volume must list no files for it, or they would be
        // written under the root folder.
        const QString unit = emptyUnit ? QString() : rig.folder(QStringLiteral("U"));
        const QString card = emptyCard ? QString() : rig.folder(QStringLiteral("C"));
        // Splitting an empty text would otherwise give one empty name, and the loop would try to
        // write a file at the folder's own path.
        for (const QString &f : unitFiles.split(QLatin1Char(','), Qt::SkipEmptyParts))
            devtest::writeFile(unit + QLatin1Char('/') + f, "x");
        for (const QString &f : cardFiles.split(QLatin1Char(','), Qt::SkipEmptyParts))
            devtest::writeFile(card + QLatin1Char('/') + f, "x");
        zepPnd pnd;
        QCOMPARE(pnd.isValidPndDrive(unit, card), valid);
    }

    // More devices than the scan table holds: only the first ten are read.
    void scanTableLimit()
    {
        pndtest::Rig rig;
        QStringList lines;
        QStringList expected;
        for (int i = 0; i < 13; ++i) {
            const QString unit = rig.unit(QStringLiteral("U%1").arg(i));
            lines << QStringLiteral("4|%1||SER%2").arg(unit).arg(i);
            // With a table of ten, U0 to U9 are expected, while U10 to U12 are reported but never
            // listed.
            if (i < zepPnd::ScanTableSize)
                expected << unit;
        }
        rig.records(lines);
        zepPnd pnd;
        QSignalSpy log(&pnd, &zepBase::log);
        QCOMPARE(pnd.findUnits(), expected);
        QVERIFY(devtest::bodies(log).join(QLatin1Char('\n')).contains(QStringLiteral("13 devices reported")));
        // The connection scans the same way and finds a unit of the table.
        QVERIFY(pnd.pndConnect(expected.last()));
        // U12 has a folder and a record like the others, but it lies past the table's end, so
        // connecting to it must fail.
        QVERIFY(!pnd.pndConnect(rig.devices.filePath(QStringLiteral("U12"))));
    }

    // A record whose texts run to the end of their fields is read no further
    // than each field (ASan watches).
    void unterminatedRecord()
    {
        pndtest::Rig rig;
        rig.records({QStringLiteral("unterminated")});
        zepPnd pnd;
        const QStringList units = pnd.findUnits();
        QCOMPARE(units.size(), 1);
        // The path must be exactly as long as its field: a shorter text would mean a lost last
        // character, a longer one a read into the next field.
        QCOMPARE(units.first(), QString(UD_PATH_SIZE, QLatin1Char('A')));
    }

    void getDriveSize()
    {
        pndtest::Rig rig;
        const QString unit = rig.folder(QStringLiteral("UNIT"));
        zepPnd pnd;
        // Starting at -1 makes the checks fail if the call leaves an output untouched.
        double total = -1;
        double free = -1;
        QVERIFY(pnd.getDriveSize(unit, total, free));
        const QStorageInfo judge(unit);
        QCOMPARE(qint64(total), judge.bytesTotal());
        // Free space can change between two readings, so it is only checked against a range, while
        // the total must match exactly.
        QVERIFY(free > 0 && free <= total);

        QSignalSpy log(&pnd, &zepBase::log);
        QVERIFY(!pnd.getDriveSize(QString(), total, free));
        QCOMPARE(total, 0.0);
        QCOMPARE(free, 0.0);
        QVERIFY(devtest::bodies(log).contains(QStringLiteral(">getDriveSize-directory Name is empty!")));
        // The failed call above left both at zero, so they are set again to prove that this
        // failure clears them too.
        total = free = -1;
        QVERIFY(!pnd.getDriveSize(rig.devices.filePath(QStringLiteral("missing")), total, free));
        QCOMPARE(total, 0.0);
        QCOMPARE(free, 0.0);
    }

    void orderVolumesByInstance_data()
    {
        QTest::addColumn<int>("usbClass");
        QTest::addColumn<QString>("unitInstance");
        QTest::addColumn<QString>("cardInstance");
        QTest::addColumn<bool>("swapped");
        // The third part between the # signs is ABC&0 against abc&0, equal when case is ignored;
        // the differing x and y after it do not count.
        QTest::newRow("same third part") << 4 << QStringLiteral("USBSTOR#Disk#ABC&0#x") << QStringLiteral("usbstor#disk#abc&0#y") << false;
        QTest::newRow("third parts differ") << 4 << QStringLiteral("A#B#one") << QStringLiteral("A#B#two") << true;
        QTest::newRow("short texts compared whole") << 4 << QStringLiteral("one") << QStringLiteral("ONE") << false;
        // The same texts as in the swapped row, so only the class can make the difference.
        QTest::newRow("class 5 left alone") << 5 << QStringLiteral("A#B#one") << QStringLiteral("A#B#two") << false;
    }

    void orderVolumesByInstance()
    {
        QFETCH(int, usbClass);
        QFETCH(QString, unitInstance);
        QFETCH(QString, cardInstance);
        QFETCH(bool, swapped);
        zepUsbDevice device;
        device.usbIdIndex = usbClass;
        device.unitPath = QStringLiteral("/media/u/UNIT");
        device.cardPath = QStringLiteral("/media/u/CARD");
        device.unitInstance = unitInstance;
        device.cardInstance = cardInstance;
        zepPnd pnd;
        // The call returns true whether or not it swaps, so a swap shows only in the paths.
        QVERIFY(pnd.orderVolumesByInstance(device));
        QCOMPARE(device.unitPath, swapped ? QStringLiteral("/media/u/CARD") : QStringLiteral("/media/u/UNIT"));
    }
};

// The class with Q_OBJECT is declared in a source file, so its moc output has to be included after
// it.
ZW_TEST(TestPndDiscovery)
#include "tst_pnddiscovery.moc"
