// The install wizard over a unit folder found by the real device scan: the
// main archive and its refusals, the device checks in order, the choice and
// run of file groups, the stop at a failing group (with the code of its
// cause: full, read-only, unplugged; else 1262), progress on
// a clock the test sets, and the keep-awake nudges.
#include "zwtest.h"

#include "installfixture.h"
#include "installpackage.h"
#include "zepFailure.h"
#include "zepInstallFileGroup.h"
#include "zepInstallVersion.h"
#include "zepInstallWizard.h"
#include "zepMFCArchive.h"
#include "zwfaultyvolume.h"
#include "zepPnd.h"
#include "zepSpaceCheck.h"
#include "zwKeepAwake.h"

#include <QScopeGuard>

#include <memory>
#include <optional>

using insttest::Fixture;
using pkgtest::Group;
using pkgtest::Package;

namespace {

// A program folder with the device scan library, a unit (and card) folder
// listed as an attached device, and a device object connected to it.
struct Rig
{
    // Declared ahead of the device object and so destroyed after it: the folders outlive the
    // object connected to them.
    Fixture fx;
    zepPnd pnd;
    // Filled while the members are set up, before the constructor body points TMPDIR into the
    // fixture, so it still holds the outer value that the destructor puts back.
    QByteArray savedTmp = qgetenv("TMPDIR");

    // The default serial gives product id 40817, and the identity file written here gives software
    // 5.2. The group and package tests pick their ids and version ranges around these two values.
    explicit Rig(const QString &serial = QStringLiteral("4081712345678"))
    {
        QFile::copy(zwtest::path("ZW_PLUGSCOUT_LIB"), fx.program + QStringLiteral("/libplugscout.so"));
        QDir().mkpath(fx.path(QStringLiteral("tmp")));
        qputenv("TMPDIR", fx.path(QStringLiteral("tmp")).toUtf8());
        // Both folders go into one variable, parted by "|". The environment belongs to the whole
        // process, so only one Rig should be alive at a time.
        qputenv("ZW_DEVICE_ROOTS", (fx.unit + QLatin1Char('|') + fx.sd).toUtf8());
        Fixture::write(fx.unit + QStringLiteral("/SYS/USBTRANS/Unit_ID.dat"),
                       QStringLiteral("[Unit]\r\nSerial Number = %1\r\nFirmware Version = 5.2\r\nModel Name = Roadster\r\n"
                                      "Model Number = X1\r\nOS Version = 6\r\n")
                           .arg(serial)
                           .toLatin1());
        // Connecting comes last because the scan library, the device roots and the identity file
        // have to be in place by then. A test that needs another serial passes it to the
        // constructor instead of rewriting the file later.
        pnd.pndConnect(fx.unit);
    }

    // This body runs before the members are destroyed, so the environment is restored first.
    // qgetenv gives an empty array for an unset variable, hence an empty saved value means TMPDIR
    // is unset again and not set to an empty string.
    ~Rig()
    {
        qunsetenv("ZW_DEVICE_ROOTS");
        if (savedTmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp);
    }

    QString writePackage(const Package &p) const { return writeArchive(p.bytes()); }

    // The archive goes into the package folder because group sources are relative to the folder
    // the archive lies in: source "A" is found as package/A. A second call with the same rig
    // writes to the same path.
    QString writeArchive(const QByteArray &bytes) const
    {
        const QString path = fx.package + QStringLiteral("/main.bin");
        Fixture::write(path, bytes);
        return path;
    }
};

// The first argument of sysmessage is the code and the second the text. Comparing the whole list
// also catches a second message, which a look at the first one alone would miss.
QList<quint32> codes(const QSignalSpy &spy)
{
    QList<quint32> out;
    for (const QList<QVariant> &m : spy)
        out << m.at(0).toUInt();
    return out;
}

// The second argument of TimeRemaining is the stage: 1 when the run starts, 2 for a report during
// copying, 3 at the end. The seconds left and the percentage follow it.
QList<int> wizardRegs(const QSignalSpy &spy)
{
    QList<int> out;
    for (const QList<QVariant> &m : spy)
        out << m.at(1).toInt();
    return out;
}

// Only the name and the two paths are set. A test that wants a product id list, version ranges or
// actions before the copy sets those fields on the returned group.
Group restoreGroup(const QByteArray &name, const QByteArray &source, const QByteArray &destination)
{
    Group g;
    g.name = name;
    g.source = source;
    g.destination = destination;
    return g;
}

} // namespace

// Each test builds its own fixture or rig and its own wizard, so nothing carries over between
// tests or data rows except process-wide state: the environment, the space probe and the
// keep-awake counters.
class TestInstallWizard : public QObject
{
    Q_OBJECT

private slots:
    // Checks the rig itself. If this fails, look at the scan library or the identity file before
    // the other tests. The version "5.2" from the file is given back with two decimals.
    void rigConnects()
    {
        Rig rig;
        QVERIFY(rig.pnd.connectedState());
        QCOMPARE(rig.pnd.getSoftwareVersion(), QStringLiteral("5.20"));
    }

    // Codes: 1249 is a product id that does not suit, 1250 a software version that does not suit,
    // and 0 stands for a run that succeeds without a message.
    void deviceChecks_data()
    {
        using pkgtest::pid;
        using pkgtest::range;
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<bool>("checkSoftware");
        QTest::addColumn<QList<int>>("software"); // pairs low, high (x100)
        QTest::addColumn<int>("powerMode");
        QTest::addColumn<quint32>("code");

        // An empty id list refuses the device instead of accepting any.
        QTest::newRow("no product ids") << "4081712345678" << QList<int>{} << false << QList<int>{} << 0 << 1249u;
        // A package id suits when its digits occur anywhere in the device's id: 81 is found inside
        // 40817, and so is 0 in the next row. Group ids follow a stricter rule, see
        // groupSelection_data.
        QTest::newRow("81 within 40817") << "4081712345678" << QList<int>{81} << false << QList<int>{} << 0 << 0u;
        QTest::newRow("0 within 40817") << "4081712345678" << QList<int>{0} << false << QList<int>{} << 0 << 0u;
        QTest::newRow("other id") << "4081712345678" << QList<int>{99, 5} << false << QList<int>{} << 0 << 1249u;
        // The first five characters "0783A" are no number, so the device id is 0 and not 783.
        // Package id 783 is not contained in "0", while package id 0 in the next row is.
        QTest::newRow("demo serial gives id 0") << "0783A1B2C3D4" << QList<int>{783} << false << QList<int>{} << 0 << 1249u;
        QTest::newRow("demo serial suits 0") << "0783A1B2C3D4" << QList<int>{0} << false << QList<int>{} << 0 << 0u;
        QTest::newRow("software not checked, no list") << "4081712345678" << QList<int>{40817} << false << QList<int>{} << 0 << 0u;
        // The same empty version list passes in the row above because the check is off. With the
        // check on, an empty list accepts no version.
        QTest::newRow("software checked, no list") << "4081712345678" << QList<int>{40817} << true << QList<int>{} << 0 << 1250u;
        // Bounds are versions times 100, so the unit's 5.2 counts as 520: above 100 to 500, but
        // inside 500 to 530 in the next row, where one fitting range is enough.
        QTest::newRow("software out of range") << "4081712345678" << QList<int>{40817} << true << QList<int>{100, 500} << 0 << 1250u;
        QTest::newRow("one of two ranges accepts") << "4081712345678" << QList<int>{40817} << true << QList<int>{600, 700, 500, 530} << 0 << 0u;
        // Both the id and the software would be refused here. Only 1249 is expected, which pins
        // the order of the checks and that the first refusal ends them.
        QTest::newRow("product id before software") << "4081712345678" << QList<int>{9} << true << QList<int>{} << 2 << 1249u;
        QTest::newRow("power mode 2, full power") << "4081712345678" << QList<int>{0} << true << QList<int>{500, 530} << 2 << 0u;
    }

    void deviceChecks()
    {
        QFETCH(QString, serial);
        QFETCH(QList<int>, ids);
        QFETCH(bool, checkSoftware);
        QFETCH(QList<int>, software);
        QFETCH(int, powerMode);
        QFETCH(quint32, code);

        Rig rig(serial);
        Package p;
        // A fresh Package already has ids that suit the rig, as the tests that leave them alone
        // show. They are cleared so that the row alone decides.
        p.productIds.clear();
        for (int id : ids)
            p.productIds << pkgtest::pid(id);
        for (int i = 0; i + 1 < software.size(); i += 2)
            p.softwareVersions << pkgtest::range(software.at(i), software.at(i + 1));
        p.checkSoftware = checkSoftware;
        p.powerMode = powerMode;
        // One small file is enough to tell from outside whether the groups ran: it appears on the
        // unit only after a run that passed the checks.
        p.groups = {restoreGroup("G", "payload.txt", "\\HDD\\payload.txt")};
        Fixture::write(rig.fx.package + QStringLiteral("/payload.txt"), "payload");

        zepInstallWizard wizard;
        QVERIFY(wizard.setPnd(&rig.pnd));
        QVERIFY(wizard.readMainAcrchive(rig.writePackage(p)));
        // The spies start after the archive is read, so they record the run alone.
        QSignalSpy messages(&wizard, &zepBase::sysmessage);
        QSignalSpy progress(&wizard, &zepInstallWizard::TimeRemaining);
        QCOMPARE(wizard.execute(), code == 0);
        QCOMPARE(codes(messages), code == 0 ? QList<quint32>{} : QList<quint32>{code});
        // A refusal comes before stage 1, so it leaves no progress at all. A run that passes
        // reports its start and its end; this tiny copy is not expected to give a report in
        // between.
        QCOMPARE(wizardRegs(progress), code == 0 ? (QList<int>{1, 3}) : QList<int>{});
        QCOMPARE(QFileInfo::exists(rig.fx.unit + QStringLiteral("/payload.txt")), code == 0);
    }

    // The id comes from the first five characters read as one number. "5A770" is no number and
    // gives 0, not 5; "00042" gives 42, so leading zeros do no harm and what follows the fifth
    // character does not matter. An empty serial gives 0.
    void staticChecks()
    {
        QCOMPARE(zepInstallWizard::productIdOf(QStringLiteral("4081712345678")), 40817);
        QCOMPARE(zepInstallWizard::productIdOf(QStringLiteral("5A770123")), 0);
        QCOMPARE(zepInstallWizard::productIdOf(QStringLiteral("")), 0);
        QCOMPARE(zepInstallWizard::productIdOf(QStringLiteral("00042abc")), 42);
    }

    // Mode 1 refuses 66 and accepts 67, mode 2 accepts 100 but not 99, and modes 0 and 3 accept
    // the values given here, even an empty one. A text that is no number, such as "AC", does not
    // pass mode 1.
    void power_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("power");
        QTest::addColumn<bool>("suits");
        QTest::newRow("mode 1, 66") << 1 << "66" << false;
        QTest::newRow("mode 1, 67") << 1 << "67" << true;
        QTest::newRow("mode 1, no number") << 1 << "AC" << false;
        QTest::newRow("mode 2, 100") << 2 << "100" << true;
        QTest::newRow("mode 2, 99") << 2 << "99" << false;
        QTest::newRow("mode 3, 0") << 3 << "0" << true;
        QTest::newRow("mode 0, empty") << 0 << "" << true;
    }

    void power()
    {
        QFETCH(int, mode);
        QFETCH(QString, power);
        QFETCH(bool, suits);
        QCOMPARE(zepInstallWizard::powerSuits(mode, power), suits);
    }

    // A group's ids are a comma-separated list, and one part that the device id starts with is
    // enough: 40817 starts with 40, 77025 with 77. Contrast the package ids, where a match
    // anywhere inside the device id counts.
    void groupSelection_data()
    {
        QTest::addColumn<QByteArray>("productIds");
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("checkVersion");
        QTest::addColumn<bool>("selected");

        QTest::newRow("first part") << QByteArray("40,77") << "40817" << false << true;
        QTest::newRow("second part") << QByteArray("40,77") << "77025" << false << true;
        // 54077 ends in 77 but starts with neither part, so the group is left out.
        QTest::newRow("substring is not a prefix") << QByteArray("40,77") << "54077" << false << false;
        QTest::newRow("part longer than the id") << QByteArray("408170") << "40817" << false << false;
        // An empty part is the start of any id. An empty list, two commas in a row or a trailing
        // comma therefore select the group for a device that the other parts would leave out.
        QTest::newRow("empty list") << QByteArray("") << "54077" << false << true;
        QTest::newRow("empty middle part") << QByteArray("40,,77") << "54077" << false << true;
        QTest::newRow("trailing comma") << QByteArray("40,") << "54077" << false << true;
        // Parts are not trimmed: " 77" with its blank is not how 77025 starts.
        QTest::newRow("blank is no wildcard") << QByteArray("40, 77") << "77025" << false << false;
        // A group needs all its version ranges to accept. 520 lies within 500 to 530 but not
        // within 600 to 700, so the group is refused; the next row shows the same ranges ignored
        // when the check is off.
        QTest::newRow("versions: one refuses") << QByteArray("40") << "40817" << true << false;
        QTest::newRow("versions unchecked") << QByteArray("40") << "40817" << false << true;
    }

    void groupSelection()
    {
        QFETCH(QByteArray, productIds);
        QFETCH(QString, device);
        QFETCH(bool, checkVersion);
        QFETCH(bool, selected);

        Fixture fx;
        Group g;
        g.checkProductId = true;
        g.productIds = productIds;
        g.checkVersion = checkVersion;
        g.versions = {pkgtest::range(500, 530), pkgtest::range(600, 700)};
        // The group is written to an archive and read back, because ReadData is how a group gets
        // its fields. The row thus also covers how the list and the ranges are stored.
        pkgtest::Archive a;
        pkgtest::writeGroup(a, g);
        Fixture::write(fx.path(QStringLiteral("g.bin")), a.bytes);
        zepMFCArchive archive(fx.path(QStringLiteral("g.bin")));
        zepInstallFileGroup group;
        group.ReadData(archive);
        zepInstallWizard wizard;
        QCOMPARE(wizard.groupSelected(&group, device, 5.2, true), selected);
        // The same two records pass the package's own software check.
        QVERIFY(zepInstallWizard::softwareSuits(group.versions(), 5.2));
    }

    void runsSuitableGroupsInOrder()
    {
        Rig rig;
        Fixture::write(rig.fx.package + QStringLiteral("/A/a.txt"), "aaa");
        Fixture::write(rig.fx.package + QStringLiteral("/B/b.txt"), "bb");
        Fixture::write(rig.fx.package + QStringLiteral("/C/c.txt"), "c");
        Package p;
        // "77" is not how 40817 starts, so this middle group is left out while its neighbours run.
        // That shows that skipping a group does not end the run.
        Group other = restoreGroup("Other", "B", "\\HDD\\B");
        other.checkProductId = true;
        other.productIds = "77";
        // "\HDD" leads to the unit folder and "\SDMMC Card" to the card folder, as the files
        // checked after the run show.
        p.groups = {restoreGroup("First", "A", "\\HDD\\A"), other, restoreGroup("Last", "C", "\\SDMMC Card\\C")};

        zepInstallWizard wizard;
        wizard.setPnd(&rig.pnd);
        QVERIFY(wizard.readMainAcrchive(rig.writePackage(p)));
        QCOMPARE(wizard.fileGroups().size(), 3);
        QCOMPARE(wizard.packageFolder(), rig.fx.package);
        // 3 bytes of A and 1 byte of C. The 2 bytes of B are not counted, although B is still
        // among the three groups listed. Counting it would leave the percentage short of 100 at
        // the end.
        QCOMPARE(wizard.getTotalCopySize(), quint64(4));
        QSignalSpy trace(&wizard, &zepBase::log);
        QVERIFY(wizard.execute());
        QCOMPARE(Fixture::read(rig.fx.unit + QStringLiteral("/A/a.txt")), QByteArray("aaa"));
        QVERIFY(!QFileInfo::exists(rig.fx.unit + QStringLiteral("/B")));
        QCOMPARE(Fixture::read(rig.fx.sd + QStringLiteral("/C/c.txt")), QByteArray("c"));
        const QString all = insttest::traceBodies(trace).join(QLatin1Char('\n'));
        QVERIFY(all.contains(QStringLiteral(" NOT Processing Group: Other...")));
        QVERIFY(all.contains(QStringLiteral("  Group has different PID than PND: 77...")));
        QVERIFY(all.indexOf(QStringLiteral(" Processing Group: First...")) < all.indexOf(QStringLiteral(" Processing Group: Last...")));
        QVERIFY(all.contains(QStringLiteral("Total Copy size is: 4 Bytes")));
    }

    // Before any group runs, what the suitable groups write is checked
    // against the free space of the unit, the card and the computer (here
    // as a probe reports it), the files they delete or replace counted as
    // going in their order. Too little: a full unit or a full computer,
    // with how much is needed and free, and nothing is written.
    void freeSpace_data()
    {
        QTest::addColumn<QByteArray>("destination");  // of the group's copy of A/new.img
        QTest::addColumn<int>("oldInTheWay");       // 0: none, 1: A/new.img there, 2: A/old.img deleted first,
                                                    // 3: A/old.img backed up to the computer first
        QTest::addColumn<qint64>("unitFree");
        QTest::addColumn<qint64>("cardFree");
        QTest::addColumn<qint64>("computerFree");
        QTest::addColumn<QString>("lacking");       // the folder reported short of room; empty: fits
        // 300 KiB is exactly 75 blocks of 4096 bytes, so rounding up to whole blocks adds nothing
        // and the limits below are exact to the byte.
        const qint64 size = 300 * 1024;
        const qint64 margin = qint64(zepSpaceCheck::kMargin);
        const qint64 plenty = 1024 * 1024 * 1024;
        // The need is the file plus the margin, and free space equal to it is enough. The next row
        // has one byte less and is refused.
        QTest::newRow("fits") << QByteArray("\\HDD\\A") << 0 << size + margin << plenty << plenty << QString();
        QTest::newRow("the unit lacks the room")
            << QByteArray("\\HDD\\A") << 0 << size + margin - 1 << plenty << plenty << "unit/A";
        // The card has room for the file itself but not for the margin on top.
        QTest::newRow("the card lacks the room") << QByteArray("\\SDMMC Card\\A") << 0 << plenty << size << plenty << "sd/A";
        QTest::newRow("over an old copy of the same name")
            << QByteArray("\\HDD\\A") << 1 << size + margin << plenty << plenty << QString();
        // The old file does not pay for the new one: with one block less than the full need the
        // run is refused, although replacing would free 300 KiB in the end. Room has to be there
        // while both exist.
        QTest::newRow("over an old copy, a block short")
            << QByteArray("\\HDD\\A") << 1 << size + margin - 4096 << plenty << plenty << "unit/A";
        // Here the old file goes before the copy starts, so its 300 KiB count as free by then and
        // the margin alone is enough.
        QTest::newRow("after the old map is deleted") << QByteArray("\\HDD\\A") << 2 << margin << plenty << plenty << QString();
        // The backup is written to the package folder, so the computer's free space is what runs
        // short, by one byte. The message names that folder and the code is the computer's, not
        // the unit's.
        QTest::newRow("the computer lacks the room for a backup")
            << QByteArray("\\HDD\\A") << 3 << plenty << plenty << size + margin - 1 << "package";
    }
    void freeSpace()
    {
        QFETCH(QByteArray, destination);
        QFETCH(int, oldInTheWay);
        QFETCH(qint64, unitFree);
        QFETCH(qint64, cardFree);
        QFETCH(qint64, computerFree);
        QFETCH(QString, lacking);
        Rig rig;
        const qint64 size = 300 * 1024;
        Fixture::write(rig.fx.package + QStringLiteral("/A/new.img"), Fixture::pattern(size));
        if (oldInTheWay == 1)
            Fixture::write(rig.fx.unit + QStringLiteral("/A/new.img"), QByteArray(size, 'o'));
        if (oldInTheWay >= 2)
            Fixture::write(rig.fx.unit + QStringLiteral("/A/old.img"), QByteArray(size, 'o'));
        Package p;
        Group group = restoreGroup("Map", "A", destination);
        if (oldInTheWay == 2)
            group.pre = {{zepInstallAction::Delete, "\\HDD\\A\\old.img", ""}};
        if (oldInTheWay == 3)
            group.pre = {{zepInstallAction::Backup, "\\HDD\\A\\old.img", "old.img"}};
        p.groups = {group};
        // The probe replaces the real volume query. It tells unit and card by the start of the
        // path and takes anything else as the computer; the 4096 is the block size that the
        // block-short row relies on.
        zepSpaceCheck::setProbe([&](const QString &path, zepSpaceCheck::Volume &volume) {
            if (path.startsWith(rig.fx.unit))
                volume = {1, quint64(unitFree), 4096};
            else if (path.startsWith(rig.fx.sd))
                volume = {2, quint64(cardFree), 4096};
            else
                volume = {3, quint64(computerFree), 4096};
            return true;
        });
        // The probe holds references to locals of this function. The guard is declared after them
        // and so clears the probe before they are gone, also when a failed QVERIFY leaves the
        // function early.
        const auto reset = qScopeGuard([] { zepSpaceCheck::setProbe({}); });
        // Listed after the old files are laid out and before the run, so that the comparison at
        // the end shows both lost and added files.
        const QStringList unitBefore = insttest::listTree(rig.fx.unit);
        const QStringList cardBefore = insttest::listTree(rig.fx.sd);
        zepInstallWizard wizard;
        wizard.setPnd(&rig.pnd);
        QVERIFY(wizard.readMainAcrchive(rig.writePackage(p)));
        QSignalSpy messages(&wizard, &zepBase::sysmessage);
        QSignalSpy progress(&wizard, &zepInstallWizard::TimeRemaining);
        QCOMPARE(wizard.execute(), lacking.isEmpty());
        if (lacking.isEmpty()) {
            QVERIFY(messages.isEmpty());
            return;
        }
        const bool computer = lacking == QLatin1String("package");
        QCOMPARE(codes(messages),
                 QList<quint32>{quint32(computer ? zepFailure::kComputerFull : zepFailure::kDeviceFull)});
        const QString text = messages.first().at(1).toString();
        // For the unit and the card the folder in the message is followed at once by a colon. For
        // the computer only the beginning of the path is compared.
        const QString where = computer ? rig.fx.package : rig.fx.path(lacking) + QLatin1Char(':');
        QVERIFY2(text.startsWith(QStringLiteral("ERROR: Not enough space on %1").arg(where)), qPrintable(text));
        // Started at -1 so that a number left unread fails the comparisons below: no free space in
        // the table is negative, and -1 is not greater than any of them.
        qint64 needed = -1;
        qint64 free = -1;
        QVERIFY2(zepFailure::readShortage(text, &needed, &free), qPrintable(text));
        QCOMPARE(free, computer ? computerFree : lacking.startsWith("sd") ? cardFree : unitFree);
        QVERIFY(needed > free);
        // The space check comes before stage 1, so a refused run never reports a start.
        QVERIFY(progress.isEmpty());
        QCOMPARE(insttest::listTree(rig.fx.unit), unitBefore);
        QCOMPARE(insttest::listTree(rig.fx.sd), cardBefore);
    }

    // The code names the failed write's cause: a full unit (a file size
    // limit in a child process stands in for it), a read-only unit, a unit
    // pulled out mid-copy; another failure (a folder in the way) is 1262.
    void failingGroupStopsTheRun_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QString>("text"); // what the message text starts with
        // The text starts with the error of the failed step itself. Only the unplugged case puts
        // the connection message in front and keeps the first error in brackets behind it.
        QTest::newRow("other failure") << "other" << 1262u << "Could not open";
        QTest::newRow("full") << "full" << quint32(zepFailure::kDeviceFull) << "Action.FileCopy Write Error: ";
        QTest::newRow("read-only") << "read-only" << quint32(zepFailure::kDeviceReadOnly) << "Could not open";
        QTest::newRow("unplugged") << "unplugged" << quint32(zepFailure::kNotConnected)
                                   << "ERROR: Pnd Device is not connected to USB Port! (Could not open";
    }

    void failingGroupStopsTheRun()
    {
        QFETCH(QString, fault);
        QFETCH(quint32, code);
        QFETCH(QString, text);

        Rig rig;
        Fixture::write(rig.fx.package + QStringLiteral("/A/a.txt"), "a");
        // Four chunks, so that a limit of two chunks lets the copy begin and then fails it
        // partway, with a partial file to clean up.
        Fixture::write(rig.fx.package + QStringLiteral("/B/big.bin"), Fixture::pattern(4 * zepInstallAction::CopyChunk));
        Fixture::write(rig.fx.package + QStringLiteral("/C/c.txt"), "c");
        // Writing a file below B/big.bin makes big.bin a folder on the unit, so the copy cannot
        // open a file of that name.
        if (fault == QLatin1String("other"))
            Fixture::write(rig.fx.unit + QStringLiteral("/B/big.bin/in-the-way"), "x");
        Package p;
        p.groups = {restoreGroup("First", "A", "\\HDD\\A"), restoreGroup("Second", "B", "\\HDD\\B"),
                    restoreGroup("Third", "C", "\\HDD\\C")};
        // Written before the child starts, so the file size limit cannot touch the archive itself.
        const QString archive = rig.writePackage(p);

        // QVERIFY returns without a value and cannot be used in a function that returns a number.
        // Each step that fails therefore gives its own result, 20 to 25, and the parent compares
        // it with 0.
        const int result = insttest::inChildWithFileLimit(fault == QLatin1String("full") ? 2 * zepInstallAction::CopyChunk
                                                                                         : RLIM_INFINITY, [&] {
            zepInstallWizard wizard;
            wizard.setPnd(&rig.pnd);
            if (!wizard.readMainAcrchive(archive))
                return 20;
            // The fault is set up only after the archive has been read, and it lasts until the
            // child's function ends. It is aimed at B or at big.bin, so that the first group still
            // gets through and the second one fails.
            std::optional<zwtest::FaultyVolume> volume;
            if (fault == QLatin1String("read-only"))
                volume.emplace(rig.fx.unit + QStringLiteral("/B"), zwtest::FaultyVolume::ReadOnly);
            else if (fault == QLatin1String("unplugged"))
                volume.emplace(rig.fx.unit, zwtest::FaultyVolume::Unplugged, QStringLiteral("big.bin"));
            QSignalSpy messages(&wizard, &zepBase::sysmessage);
            QSignalSpy progress(&wizard, &zepInstallWizard::TimeRemaining);
            QSignalSpy trace(&wizard, &zepBase::log);
            if (wizard.execute())
                return 21;
            if (codes(messages) != QList<quint32>{code})
                return 22;
            if (!messages.constFirst().at(1).toString().startsWith(text))
                return 25;
            // Stage 1 without stage 3: a run that stops at a group does not report an end.
            if (wizardRegs(progress) != QList<int>{1})
                return 23;
            if (insttest::traceBodies(trace).join(QLatin1Char('\n')).contains(QLatin1String("Third")))
                return 24;
            return 0;
        });
        QCOMPARE(result, 0);
        // What the first group copied stays on the unit; a failing group does not undo the ones
        // before it.
        QVERIFY(QFileInfo::exists(rig.fx.unit + QStringLiteral("/A/a.txt")));
        QVERIFY(!QFileInfo::exists(rig.fx.unit + QStringLiteral("/C")));
        // No partial copy of big.bin may be left behind. Hidden files are listed too, so a
        // leftover under a hidden name would also be noticed.
        if (fault != QLatin1String("other"))
            QCOMPARE(QDir(rig.fx.unit + QStringLiteral("/B")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A unit gone before the run: told as such, not as a package for
    // another product.
    void unitGoneBeforeTheRun()
    {
        Rig rig;
        Package p;
        p.groups = {restoreGroup("First", "A", "\\HDD\\A")};
        const QString archive = rig.writePackage(p);
        zepInstallWizard wizard;
        wizard.setPnd(&rig.pnd);
        QVERIFY(wizard.readMainAcrchive(archive));
        // The folder goes only after the device was connected and the archive read, so the wizard
        // still holds a device object that was fine a moment ago. Without a look at the connection
        // first, this could end as 1249.
        QVERIFY(QDir(rig.fx.unit).removeRecursively());
        QSignalSpy messages(&wizard, &zepBase::sysmessage);
        QVERIFY(!wizard.execute());
        QCOMPARE(codes(messages), QList<quint32>{zepFailure::kNotConnected});
        QCOMPARE(messages.constFirst().at(1).toString(), QStringLiteral("ERROR: Pnd Device is not connected to USB Port!"));
    }

    void refusesBadArchives_data()
    {
        // Zero or more keeps that many bytes, less than -1 takes that many off the end, and -1
        // leaves the archive whole. So 10 keeps ten bytes and -3 drops the last three.
        QTest::addColumn<int>("cut");
        QTest::addColumn<quint16>("unknown");
        QTest::addColumn<QString>("error");
        QTest::newRow("cut in the header") << 10 << quint16(0) << ">%1 is damaged: it ends before its last element";
        QTest::newRow("cut in a version list") << 150 << quint16(0) << ">%1 is damaged: it ends before its last element";
        QTest::newRow("cut in the last group") << -3 << quint16(0) << ">%1 is damaged: it ends before its last element";
        QTest::newRow("empty file") << 0 << quint16(0) << ">%1 is damaged: it ends before its last element";
        // This archive is complete; it is refused for its two unknown records alone, and the
        // message gives their number.
        QTest::newRow("records before the groups") << -1 << quint16(2)
                                                   << ">%1 holds 2 records of an unknown kind before its file groups; the archive cannot be read";
    }

    void refusesBadArchives()
    {
        QFETCH(int, cut);
        QFETCH(quint16, unknown);
        QFETCH(QString, error);

        Rig rig;
        Package p;
        p.unknownCount = unknown;
        // Both groups carry an action aimed at everything on the unit. If groups from a refused
        // archive were run after all, the identity file checked at the end would be at stake.
        Group g = restoreGroup("G", "", "\\HDD\\ALL");
        g.pre = {{2, "\\HDD\\*", ""}};
        p.groups = {g, g};
        QByteArray bytes = p.bytes();
        if (cut >= 0)
            bytes.truncate(cut);
        else if (cut < -1)
            bytes.chop(-cut);
        const QString path = rig.writeArchive(bytes);

        zepInstallWizard wizard;
        wizard.setPnd(&rig.pnd);
        QVERIFY(!wizard.readMainAcrchive(path));
        QCOMPARE(wizard.lastError(), error.arg(path));
        // With the last group cut, the ids and the first group had been readable. The lists must
        // be empty all the same, so that a refused archive leaves nothing half loaded.
        QCOMPARE(wizard.fileGroups().size(), 0);
        QCOMPARE(wizard.productIds().size(), 0);
        // Nothing is installed from what was read.
        QSignalSpy messages(&wizard, &zepBase::sysmessage);
        QVERIFY(!wizard.execute());
        // The emptied id list is what stops the run here: no ids suit no device, as in the first
        // row of deviceChecks_data.
        QCOMPARE(codes(messages), QList<quint32>{1249u});
        QVERIFY(QFileInfo::exists(rig.fx.unit + QStringLiteral("/SYS/USBTRANS/Unit_ID.dat")));
    }

    void missingArchiveAndDevice()
    {
        Fixture fx;
        zepInstallWizard wizard;
        const QString path = fx.package + QStringLiteral("/none.bin");
        QVERIFY(!wizard.readMainAcrchive(path));
        QCOMPARE(wizard.lastError(), QStringLiteral(">%1 does NOT exist").arg(path));
        QSignalSpy messages(&wizard, &zepBase::sysmessage);
        // No device was set and no ids were read. 1248 instead of 1249 shows that the device is
        // asked for first.
        QVERIFY(!wizard.execute());
        QCOMPARE(codes(messages), QList<quint32>{1248u});
        QCOMPARE(messages.at(0).at(1).toString(), QStringLiteral("m_Pnd has NOT been initialized!"));
    }

    void noGroupSelected()
    {
        Rig rig;
        Package p;
        Group g = restoreGroup("G", "A", "\\HDD\\A");
        g.checkProductId = true;
        // 40817 does not start with 9, so no group is left to run. This counts as success, and the
        // source folder A, which was never made, is not missed.
        g.productIds = "9";
        p.groups = {g};
        zepInstallWizard wizard;
        wizard.setPnd(&rig.pnd);
        QVERIFY(wizard.readMainAcrchive(rig.writePackage(p)));
        QSignalSpy progress(&wizard, &zepInstallWizard::TimeRemaining);
        QVERIFY(wizard.execute());
        QCOMPARE(progress.size(), 2);
        QCOMPARE(progress.at(0), (QList<QVariant>{QStringLiteral("zepInstallWizard"), 1, 0, 0}));
        // With nothing to copy the end still reports 100 percent and no time left, so a progress
        // display reaches its end.
        QCOMPARE(progress.at(1), (QList<QVariant>{QStringLiteral("zepInstallWizard"), 3, 0, 100}));
    }

    void estimate_data()
    {
        QTest::addColumn<quint64>("copied");
        QTest::addColumn<quint64>("total");
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<quint64>("remaining");
        QTest::addColumn<quint64>("percent");

        // 5,000,000 bytes in 10 s are 500,000 a second; the 15,000,000 left take 30 s, and a
        // quarter is done.
        QTest::newRow("a quarter after 10 s") << quint64(5000000) << quint64(20000000) << qint64(10000) << quint64(30) << quint64(25);
        // A total of 0 gives 100 percent and no division by zero.
        QTest::newRow("nothing predicted") << quint64(5000) << quint64(0) << qint64(10000) << quint64(0) << quint64(100);
        // 5 bytes in 10 s come to a rate of 0 in whole numbers. The time left is then given as 0
        // instead of dividing by that rate, while the percentage is still worked out.
        QTest::newRow("no rate yet") << quint64(5) << quint64(100) << qint64(10000) << quint64(0) << quint64(5);
        // The numbers are unsigned, so 200 - 300 would wrap to a huge rest. The time left stays 0
        // and the percentage stops at 100.
        QTest::newRow("more than predicted") << quint64(300) << quint64(200) << qint64(7000) << quint64(0) << quint64(100);
        // Before a full second has passed no time is predicted, but half of the bytes still gives
        // 50 percent.
        QTest::newRow("under a second") << quint64(300) << quint64(600) << qint64(999) << quint64(0) << quint64(50);
    }

    void estimate()
    {
        QFETCH(quint64, copied);
        QFETCH(quint64, total);
        QFETCH(qint64, elapsed);
        QFETCH(quint64, remaining);
        QFETCH(quint64, percent);
        const zepInstallWizard::Estimate e = zepInstallWizard::estimate(copied, total, elapsed);
        QCOMPARE(e.remaining, remaining);
        QCOMPARE(e.percent, percent);
    }

    void progressTimingAndNudges()
    {
        Rig rig;
        Fixture::write(rig.fx.package + QStringLiteral("/A/a.bin"), QByteArray(20000, 'a'));
        Package p;
        p.groups = {restoreGroup("G", "A", "\\HDD\\A")};
        qint64 clock = 0;
        // The wizard reads the time through this reference, so the test moves time by assigning to
        // clock. It is created at 0, the moment from which the first nudge is counted.
        zepInstallWizard wizard([&clock] { return clock; });
        wizard.setPnd(&rig.pnd);
        QVERIFY(wizard.readMainAcrchive(rig.writePackage(p)));
        clock = 1000;
        QVERIFY(wizard.execute()); // copying starts at 1000 ms
        QSignalSpy progress(&wizard, &zepInstallWizard::TimeRemaining);
        // The counters belong to the process and may already have moved, so the test compares with
        // their values at this point.
        const std::uint64_t nudges = zwKeepAwakeCount();
        const std::int64_t dx = zwKeepAwakeDx();

        // (time, reported)
        const QList<QPair<qint64, bool>> steps{{5000, false}, {7000, false}, {7001, true}, {8000, false},
                                                {9002, true}, {31001, true}, {61002, true}};
        for (const auto &step : steps) {
            clock = step.first;
            const qsizetype before = progress.size();
            // Each call adds 2000 bytes to the copied sum, whether it reports or not. At the first
            // report the sum is 20000 + 3 * 2000 = 26000 of 20000.
            wizard.onProgressUpdate(2000, 0, 0);
            QCOMPARE(progress.size() - before, qsizetype(step.second ? 1 : 0));
        }
        // 20000 bytes sized, 20000 + 7 * 2000 copied: never past 100 %.
        QCOMPARE(progress.at(0), (QList<QVariant>{QStringLiteral("zepInstallWizard"), 2, 0, 100}));
        QCOMPARE(wizard.copiedBytes(), quint64(20000 + 7 * 2000));
        // Nudges more than 30 s apart from the wizard's creation: at 31001
        // and 61002 ms, first (+1, +1) then (-1, -1).
        QCOMPARE(zwKeepAwakeCount(), nudges + 2);
        QCOMPARE(zwKeepAwakeDx(), dx);
    }
};

ZW_TEST(TestInstallWizard)
#include "tst_installwizard.moc"
