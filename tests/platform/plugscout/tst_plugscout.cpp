// libplugscout.so: the mount-table reader, unit detection over a made-up
// sysfs tree and mount table, the device-roots folders, and the three entry
// points of the built library loaded by file name.
#include "zwtest.h"
#include "zwtestfiles.h"

#include "PlugScanner.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <cstring>

namespace {

// Returns what zwWriteFile returns. The callers below ignore it, so a tree that could not be
// written shows up later as a missing or wrong record rather than at the write.
bool writeFile(const QString &path, const QByteArray &content)
{
    return zwWriteFile(path, content);
}

// Record fields are C strings, so the text ends at the first null byte. A zeroed field gives an
// empty string, which compares equal to QString() in the checks below.
QString text(const char *field)
{
    return QString::fromUtf8(field);
}

// A machine with one navigation unit on USB (unit LUN and card LUN), a USB
// stick without identity files, and a fixed disk that holds identity files.
struct FakeMachine
{
    // The whole machine lives in this folder and is deleted with it, so a FakeMachine has to
    // outlive each scan that reads its mount table or sysfs tree.
    QTemporaryDir dir;
    QString sys;
    QString unit, card, stick, fixed;

    // The partition numbers given to disk() here have to match those in standardMounts(), because
    // they are the only tie between a mount line and a disk. For example, 8:17 leads to sdb1 and
    // so to the unit's USB folder.
    FakeMachine()
    {
        sys = dir.filePath(QStringLiteral("sys"));
        // Both sdb and sdc hang below this one USB folder, with different LUNs (6:0:0:0 and
        // 6:0:0:1). That common parent is what makes the second volume the card of the first.
        const QString usb = sys + QStringLiteral("/devices/pci0000:00/usb1/1-2");
        writeFile(usb + QStringLiteral("/idVendor"), "0e8d\n");
        writeFile(usb + QStringLiteral("/serial"), "UNITSERIAL01\n");
        disk(usb + QStringLiteral("/1-2:1.0/host6/target6:0:0/6:0:0:0/block/sdb"), "1", QStringLiteral("8:17"));
        disk(usb + QStringLiteral("/1-2:1.0/host6/target6:0:0/6:0:0:1/block/sdc"), "1", QStringLiteral("8:33"));
        // The stick is removable and on USB like the unit, but it has no serial file here and no
        // identity files on its volume.
        const QString stickUsb = sys + QStringLiteral("/devices/pci0000:00/usb1/1-3");
        writeFile(stickUsb + QStringLiteral("/idVendor"), "0951\n");
        disk(stickUsb + QStringLiteral("/1-3:1.0/host7/target7:0:0/7:0:0:0/block/sdd"), "1", QStringLiteral("8:49"));
        // The fixed disk has removable set to 0 and no USB folder above it, while its volume does
        // hold an identity file. A scan that went by files alone would report it.
        disk(sys + QStringLiteral("/devices/pci0000:00/virtio1/block/vda"), "0", QStringLiteral("254:1"));

        unit = dir.filePath(QStringLiteral("media/MY UNIT"));
        card = dir.filePath(QStringLiteral("media/CARD"));
        stick = dir.filePath(QStringLiteral("media/STICK"));
        fixed = dir.filePath(QStringLiteral("data"));
        // FAT names: any case.
        writeFile(unit + QStringLiteral("/sys/usbtrans/UNIT_ID.DAT"), "Serial Number=0780123\r\n");
        // The card gets a MAP folder but no identity file, so it can enter a record only through
        // its unit.
        QDir().mkpath(card + QStringLiteral("/MAP"));
        QDir().mkpath(stick + QStringLiteral("/photos"));
        writeFile(fixed + QStringLiteral("/SYS/USBTRANS/Unit_ID.dat"), "Serial Number=0780999\r\n");
    }

    // Builds one disk with one partition. With a path ending in block/sdb and the numbers 8:17 it
    // writes sdb/removable and sdb/sdb1/partition, then links dev/block/8:17 to the sdb1 folder.
    void disk(const QString &path, const QByteArray &removable, const QString &partNumbers)
    {
        writeFile(path + QStringLiteral("/removable"), removable + "\n");
        const QString part = path + QStringLiteral("/") + QFileInfo(path).fileName() + QStringLiteral("1");
        writeFile(part + QStringLiteral("/partition"), "1\n");
        // QFile::link does not create parent folders, so dev/block has to exist before the link is
        // made.
        QDir().mkpath(sys + QStringLiteral("/dev/block"));
        // The link points at the partition folder inside the device tree. Once it is resolved, the
        // parent folder is the disk with its removable file, and the USB folder with idVendor lies
        // further up.
        QFile::link(part, sys + QStringLiteral("/dev/block/") + partNumbers);
    }

    // Each call writes the same file name, so a machine has one mount table at a time, and the
    // returned path stands for the latest one.
    QString mountInfo(const QByteArray &lines)
    {
        const QString path = dir.filePath(QStringLiteral("mountinfo"));
        writeFile(path, lines);
        return path;
    }

    // Writes blanks the way the kernel does in mountinfo: "MY UNIT" becomes "MY\040UNIT". Without
    // this the blank would end the mount point field early. Only blanks are handled, so test
    // folder names must not hold tabs, line feeds or backslashes.
    static QByteArray escaped(const QString &path)
    {
        return path.toUtf8().replace(" ", "\\040");
    }

    // The lines differ on purpose: some carry an optional "shared:N" field before the "-" and some
    // do not, proc has numbers without a link in dev/block, and the last line has /MAP as its root
    // instead of "/".
    QByteArray standardMounts()
    {
        return "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
               "30 1 254:1 / " + escaped(fixed) + " rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
               "31 1 8:17 / " + escaped(unit) + " rw,nosuid shared:7 - vfat /dev/sdb1 rw,uid=1000\n"
               "32 1 8:33 / " + escaped(card) + " rw,nosuid shared:8 - vfat /dev/sdc1 rw\n"
               "33 1 8:49 / " + escaped(stick) + " rw,nosuid - vfat /dev/sdd1 rw\n"
               // the unit again, bind-mounted and as a sub-folder
               "34 1 8:17 / " + escaped(dir.filePath(QStringLiteral("again"))) + " rw - vfat /dev/sdb1 rw\n"
               "35 1 8:17 /MAP " + escaped(dir.filePath(QStringLiteral("sub"))) + " rw - vfat /dev/sdb1 rw\n";
    }
};

} // namespace

// Qt Test runs a slot once per row of the slot with the same name plus "_data", and gives each row
// a fresh pair of QFETCH values.
class TestPlugScout : public QObject
{
    Q_OBJECT

private slots:
    // Each row is one mount line and its fields joined by '|'. An empty expected text means that
    // the line must yield no entry at all.
    void parseMountInfo_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("expected"); // major:minor|root|mount point|type|source, or empty
        QTest::newRow("plain") << QByteArray("36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw,errors=continue")
                               << QStringLiteral("98:0|/mnt1|/mnt2|ext3|/dev/root");
        // With no optional fields the "-" follows the options directly, so type and source have to
        // be found from the separator and not by counting fields from the start.
        QTest::newRow("no optional fields") << QByteArray("31 1 8:17 / /media/u/UNIT rw - vfat /dev/sdb1 rw")
                                            << QStringLiteral("8:17|/|/media/u/UNIT|vfat|/dev/sdb1");
        // The escapes are octal: \040 is 32, a blank, and \134 is 92, a backslash. The doubled
        // backslashes belong to the C++ literals, not to the line.
        QTest::newRow("escaped blank and backslash")
            << QByteArray("31 1 8:17 / /media/u/MY\\040UNIT\\134x rw - vfat /dev/sdb1 rw")
            << QStringLiteral("8:17|/|/media/u/MY UNIT\\x|vfat|/dev/sdb1");
        QTest::newRow("no separator") << QByteArray("31 1 8:17 / /media/u rw vfat /dev/sdb1 rw") << QString();
        QTest::newRow("bad numbers") << QByteArray("31 1 8-17 / /media/u rw - vfat /dev/sdb1 rw") << QString();
        // The separator is there but type and source are not, so finding "-" is not enough to
        // accept a line.
        QTest::newRow("cut short") << QByteArray("31 1 8:17 / /media/u rw -") << QString();
        QTest::newRow("empty") << QByteArray() << QString();
        // An escape needs three digits. "\04" has two, so it stays in the mount point as it
        // stands, and the line is still accepted.
        QTest::newRow("trailing escape") << QByteArray("31 1 8:17 / /m\\04 rw - vfat src rw")
                                         << QStringLiteral("8:17|/|/m\\04|vfat|src");
    }

    void parseMountInfo()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, expected);
        // The rows have no line feed at their end, so a last line without one has to be parsed
        // too.
        const auto entries = PlugScanner::parseMountInfo(line.toStdString());
        if (expected.isEmpty()) {
            QCOMPARE(int(entries.size()), 0);
            return;
        }
        QCOMPARE(int(entries.size()), 1);
        const auto &e = entries.front();
        // The two numbers fill %1 and %2 first. The four strings then go in with one arg() call,
        // so a '%' inside a path would not be taken for a further placeholder.
        QCOMPARE(QStringLiteral("%1:%2|%3|%4|%5|%6")
                     .arg(e.major)
                     .arg(e.minor)
                     .arg(QString::fromStdString(e.root), QString::fromStdString(e.mountPoint),
                          QString::fromStdString(e.fsType), QString::fromStdString(e.source)),
                 expected);
    }

    // Only the removable unit volume with identity files is reported, with
    // the other volume of its USB device as the card; once, despite the bind
    // mount.
    void mountedUnitWithCard()
    {
        FakeMachine machine;
        QVERIFY(machine.dir.isValid());
        // Both sources are passed in, so the real mounts of the test machine play no part. The
        // null list given to scan() means no device-roots folders.
        const PlugScanner scanner(machine.mountInfo(machine.standardMounts()).toStdString(), machine.sys.toStdString());
        const auto records = scanner.scan(nullptr);
        // One record comes out of seven mount lines: proc, the fixed disk and the stick drop out,
        // the card joins the unit, and the two further lines for 8:17 add nothing.
        QCOMPARE(int(records.size()), 1);
        const UDDEVICEINFO &r = records.front();
        // In a record, volume[1] is the unit and volume[2] the card.
        QCOMPARE(text(r.volume[1].rootPath), machine.unit);
        QCOMPARE(text(r.volume[2].rootPath), machine.card);
        QCOMPARE(text(r.usbSerial), QStringLiteral("UNITSERIAL01"));
        QCOMPARE(r.usbIdIndex, int32_t(UD_CLASS_UNIT));
        // The third '#' part of an instance is the USB serial, '&' and the partition name, which
        // tells the two volumes of one device apart. value(2) gives an empty string when there are
        // fewer parts, so a malformed instance fails the compare instead of stopping the test.
        QCOMPARE(text(r.volume[1].instance).split(QLatin1Char('#')).value(2), QStringLiteral("UNITSERIAL01&sdb1"));
        QCOMPARE(text(r.volume[2].instance).split(QLatin1Char('#')).value(2), QStringLiteral("UNITSERIAL01&sdc1"));
    }

    // The card LUN unmounted: the unit alone; an SDMMC folder makes it a
    // class 6 unit.
    void mountedUnitWithoutCard_data()
    {
        QTest::addColumn<bool>("sdmmcFolder");
        QTest::addColumn<int>("expectedClass");
        QTest::newRow("no folder") << false << int(UD_CLASS_UNIT);
        QTest::newRow("sdmmc folder") << true << int(UD_CLASS_SPECIAL_SDMMC);
    }

    void mountedUnitWithoutCard()
    {
        QFETCH(bool, sdmmcFolder);
        QFETCH(int, expectedClass);
        FakeMachine machine;
        // The folder is made in mixed case while deviceRoots() uses "SDMMC", so the class must not
        // depend on the spelling.
        if (sdmmcFolder)
            QDir().mkpath(machine.unit + QStringLiteral("/SdMmc"));
        // Only the unit's line is in the table. The sysfs tree still holds sdc, so a card that is
        // present but not mounted must leave volume[2] empty.
        const QByteArray mounts = "31 1 8:17 / " + FakeMachine::escaped(machine.unit) + " rw - vfat /dev/sdb1 rw\n";
        const PlugScanner scanner(machine.mountInfo(mounts).toStdString(), machine.sys.toStdString());
        const auto records = scanner.scan(nullptr);
        QCOMPARE(int(records.size()), 1);
        QCOMPARE(text(records.front().volume[2].rootPath), QString());
        QCOMPARE(int(records.front().usbIdIndex), expectedClass);
    }

    // Device-roots folders, after the mounted units, in their order; missing
    // folders and repeats left out; "unit|card" names a card folder.
    void deviceRoots()
    {
        FakeMachine machine;
        QTemporaryDir roots;
        const QString a = roots.filePath(QStringLiteral("a"));
        const QString b = roots.filePath(QStringLiteral("b"));
        const QString c = roots.filePath(QStringLiteral("c"));
        const QString s = roots.filePath(QStringLiteral("s"));
        for (const QString &folder : {a, b, c})
            QDir().mkpath(folder);
        QDir().mkpath(s + QStringLiteral("/SDMMC"));
        // Seven items give three records: a, then b with card c, then s. "missing" does not exist,
        // "a/" is a again despite its slash, machine.unit is already reported as a mounted unit,
        // and the last item is empty. With the mounted unit in front that makes four.
        const QString list = QStringList{a, b + QStringLiteral("|") + c, roots.filePath(QStringLiteral("missing")),
                                         a + QStringLiteral("/"), machine.unit, s, QString()}
                                 .join(QLatin1Char(':'));
        const PlugScanner scanner(machine.mountInfo(machine.standardMounts()).toStdString(), machine.sys.toStdString());
        // The byte array from toUtf8() lives until the end of this statement, so the pointer is
        // valid for the length of the scan only.
        const auto records = scanner.scan(list.toUtf8().constData());
        QCOMPARE(int(records.size()), 4);
        QCOMPARE(text(records[0].volume[1].rootPath), machine.unit);
        QCOMPARE(text(records[1].volume[1].rootPath), a);
        QCOMPARE(text(records[1].volume[2].rootPath), QString());
        QCOMPARE(records[1].usbIdIndex, int32_t(UD_CLASS_UNIT));
        QCOMPARE(text(records[2].volume[1].rootPath), b);
        QCOMPARE(text(records[2].volume[2].rootPath), c);
        QCOMPARE(text(records[3].volume[1].rootPath), s);
        QCOMPARE(records[3].usbIdIndex, int32_t(UD_CLASS_SPECIAL_SDMMC));

        // Serial texts are stable per folder and differ between folders.
        const auto again = scanner.scan(list.toUtf8().constData());
        // Nothing changed between the two scans, so the same index names the same folder in both.
        QCOMPARE(text(again[1].usbSerial), text(records[1].usbSerial));
        QVERIFY(text(records[1].usbSerial) != text(records[2].usbSerial));
        QVERIFY(!text(records[1].usbSerial).isEmpty());
    }

    // A path that does not fit the record's 260 bytes is left out, not cut.
    void pathTooLongLeftOut()
    {
        QTemporaryDir roots;
        // The two names alone make 120 + 1 + 140 = 261 bytes, too many whatever the temporary
        // folder is called. They are split in two because a single name is limited to 255 bytes on
        // common Linux file systems.
        const QString longPath = roots.filePath(QString(120, QLatin1Char('x')) + QStringLiteral("/")
                                                + QString(140, QLatin1Char('y')));
        QVERIFY(QDir().mkpath(longPath));
        const QString ok = roots.filePath(QStringLiteral("ok"));
        QDir().mkpath(ok);
        // Neither path exists, so no mounted unit can turn up, and the scan still has to go
        // through the list.
        const PlugScanner scanner("/nonexistent/mountinfo", "/nonexistent/sys");
        // The long path comes first, so the record for "ok" also shows that leaving one item out
        // does not end the scan.
        const auto records = scanner.scan((longPath + QStringLiteral(":") + ok).toUtf8().constData());
        QCOMPARE(int(records.size()), 1);
        QCOMPARE(text(records.front().volume[1].rootPath), ok);
    }

    void findNoCase()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("Sys/UsbTrans/unit_id.DAT")), "x");
        // The result carries the spelling found on disk, not the one asked for.
        QCOMPARE(QString::fromStdString(PlugScanner::findNoCase(dir.path().toStdString(), "SYS/USBTRANS/Unit_ID.dat")),
                 dir.filePath(QStringLiteral("Sys/UsbTrans/unit_id.DAT")));
        // ".." is refused although the path would lead back to an existing folder. This and a
        // missing part both give an empty string.
        QVERIFY(PlugScanner::findNoCase(dir.path().toStdString(), "SYS/../Sys/UsbTrans").empty());
        QVERIFY(PlugScanner::findNoCase(dir.path().toStdString(), "SYS/none").empty());
        // The file holds just "x", so finding it is enough here and its content does not matter.
        QVERIFY(PlugScanner::hasIdentityFiles(dir.path().toStdString()));
    }

    // The built library, loaded by file name as the device discovery does.
    void exportedEntries()
    {
        QLibrary library(zwtest::path("ZW_PLUGSCOUT_LIB"));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        // resolve() gives an untyped pointer, null when the name is not exported. The cast is not
        // checked, so the function types in the header have to match the library's.
        auto count = reinterpret_cast<UDCountFn>(library.resolve("UDCount"));
        auto device = reinterpret_cast<UDDeviceFn>(library.resolve("UDDevice"));
        auto space = reinterpret_cast<GetFreeSpaceOnVolumeFn>(library.resolve("GetFreeSpaceOnVolume"));
        QVERIFY(count && device && space);

        QTemporaryDir roots;
        const QString a = roots.filePath(QStringLiteral("unitA"));
        const QString b = roots.filePath(QStringLiteral("unitB"));
        QDir().mkpath(a);
        QDir().mkpath(b);
        // The variable is set around count() alone. The device() calls below still find both
        // folders, so they read the list which count() took, and count() has to come first.
        qputenv("ZW_DEVICE_ROOTS", (a + QStringLiteral(":") + b).toUtf8());
        const int n = count();
        qunsetenv("ZW_DEVICE_ROOTS");
        QVERIFY(n >= 2); // a unit plugged into this machine comes first
        UDDEVICEINFO record;
        // Indexes are taken from the end because mounted units precede the folders. With one real
        // unit plugged in, n is 3 and unitA is record 1.
        device(n - 2, &record);
        QCOMPARE(text(record.volume[1].rootPath), a);
        device(n - 1, &record);
        QCOMPARE(text(record.volume[1].rootPath), b);

        // Filled with a non-zero pattern, so the zero class and the empty path below can only come
        // from device() clearing the record for an index past the end.
        std::memset(&record, 0x55, sizeof record);
        device(n, &record);
        QCOMPARE(record.usbIdIndex, 0);
        QCOMPARE(text(record.volume[1].rootPath), QString());
        // These two calls have no result to compare. They pass by returning without a crash.
        device(-1, &record);
        device(0, nullptr);

        uint64_t freeBytes = 1;
        uint64_t totalBytes = 1;
        QCOMPARE(space(a.toUtf8().constData(), &freeBytes, &totalBytes), 1);
        const QStorageInfo judge(a);
        // Only the total is compared for equality, since free space can change between the two
        // queries. It is checked for its range instead.
        QCOMPARE(qint64(totalBytes), judge.bytesTotal());
        QVERIFY(freeBytes > 0 && freeBytes <= totalBytes);
        // Both numbers are non-zero from the successful call, so the zeros show that a failed call
        // resets them.
        QCOMPARE(space("/nonexistent/volume", &freeBytes, &totalBytes), 0);
        QCOMPARE(freeBytes, uint64_t(0));
        QCOMPARE(totalBytes, uint64_t(0));
        QCOMPARE(space(nullptr, &freeBytes, &totalBytes), 0);
        // The three function pointers are dead after this, so no call may follow.
        library.unload();
    }
};

// The class is declared in a .cpp file, so the moc output has to be included at its end for the
// signal and slot tables to be built.
ZW_TEST(TestPlugScout)
#include "tst_plugscout.moc"
