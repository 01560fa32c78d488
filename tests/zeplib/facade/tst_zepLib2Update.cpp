// Update operations of the facade: renewal of the command threads, the
// steps of DownloadUpdates and InstallUpdates with their traces and device
// values, the refusals, the aborts, unZipFile and encrypt.
#include "facadetest.h"
#include "zwtest.h"

#include "WebStandIn.h"
#include "zepCmdProcessor.h"
#include "zepLib2.h"

#include <QPointer>
#include <QProcess>

using facadetest::envelope;
using facadetest::Recorder;
using facadetest::Rig;

namespace {

// A download line a download-only run lists (nothing listens there).
QString httpLine()
{
    // The tests that expect DownloadUpdates to start a run put this line in their key, because a
    // key without a link is refused before the thread starts (see keyWithoutLinksIsRefused). Only
    // %1 is filled in here, and <wintemp> goes into the key as it stands.
    return QStringLiteral("http|http://127.0.0.1:%1/update.zip|<wintemp>/update.zip").arg(WebStandIn::closedPort());
}

// The envelope with one character of its cipher text changed: its digest
// no longer matches.
QString damaged(const QString &key)
{
    // The key must be at least eight characters long, or the index below turns negative. With a
    // key of 100 characters the one at index 92 is changed.
    QString bad = key;
    const int at = bad.size() - 8;
    // The new character differs from the old one in every case: an A becomes a B and anything else
    // becomes an A. Writing a fixed letter would leave the key intact whenever that letter already
    // stood there.
    bad[at] = bad.at(at) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    return bad;
}

// Lets a started run end and its queued reports arrive.
bool updateRunEnds(zepCmdProcessor *thread)
{
    // Waits for isFinished() and not for !isRunning(), because a thread that was never started is
    // not running either and would pass at once. qWaitFor keeps handling events while it waits, so
    // reports queued to this thread arrive meanwhile.
    if (!QTest::qWaitFor([thread] { return thread->isFinished(); }, 20000))
        return false;
    // The wait can return as soon as the thread counts as finished, with its last reports still
    // queued for this thread. Sending them here lets the callers look for code 767 right after
    // this function.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents();
    return true;
}

// The list holds name and text in turn. In the script argv[1] is the zip and the pairs start at
// argv[2], so two pairs give i = 2 and 4. A list of odd length makes the script fail on argv[i +
// 1] and the function returns false. The folder of the zip must exist already, since Python's
// zipfile does not create it. Names go into the archive with their ../ parts, which the "entry
// leaving the folder" row depends on.
bool makeZip(const QString &zip, const QStringList &namesAndTexts)
{
    QStringList args{QStringLiteral("-c"),
                     QStringLiteral("import sys, zipfile\n"
                                    "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                                    "for i in range(2, len(sys.argv), 2): z.writestr(sys.argv[i], sys.argv[i + 1])\n"
                                    "z.close()\n"),
                     zip};
    args += namesAndTexts;
    QProcess py;
    py.start(QStringLiteral("python3"), args);
    // Without python3 on the machine the process never starts and waitForFinished gives false. A
    // script error shows up as a nonzero exit code, so both cases fail the calling test.
    return py.waitForFinished(20000) && py.exitCode() == 0;
}

} // namespace

// Each test declares its Rig first, then the facade, then the Recorder. Destruction goes the other
// way round, so the rig outlives the facade that works on its folders. Tests that start a run let
// it end through updateRunEnds before they return.
class TestZepLib2Update : public QObject
{
    Q_OBJECT

private slots:
    void emptyKey()
    {
        Rig rig;
        zepLib2 lib;
        Recorder rec(&lib);
        // A QPointer turns null when its object is deleted, so these two show whether a start
        // replaced the thread object. Comparing plain addresses would not do, since a new object
        // may get the address of the old one.
        QPointer<zepCmdProcessor> oldDownload = lib.downloadThread();
        QPointer<zepCmdProcessor> oldInstall = lib.installThread();
        QVERIFY(!lib.DownloadUpdates(QString()));
        QVERIFY(oldDownload.isNull());
        // Neither running nor finished is the state of a thread that was never started. Testing
        // isRunning() alone would also pass for a thread that had been started by mistake and had
        // already ended.
        QVERIFY(!lib.downloadThread()->isRunning() && !lib.downloadThread()->isFinished());
        QStringList lines = rec.lines();
        QVERIFY(facadetest::inOrder(lines, {">DownloadUpdates-**** DownloadUpdates()",
                                            ">DownloadUpdates-ERROR: No downloadkey!!", ">DownloadUpdates-Return=false"}));
        // The two operations report an empty key differently: DownloadUpdates writes a plain trace
        // line beginning "ERROR: ", while InstallUpdates further down writes an error entry of the
        // form "ERROR:(0) - ". Searching for "ERROR:(" tells them apart.
        QVERIFY(lines.filter(QStringLiteral("ERROR:(")).isEmpty());

        rec.clear();
        QVERIFY(!lib.InstallUpdates(QString()));
        QVERIFY(oldInstall.isNull());
        QVERIFY(!lib.installThread()->isRunning() && !lib.installThread()->isFinished());
        lines = rec.lines();
        QVERIFY2(facadetest::inOrder(lines, {">InstallUpdates-**** InstallUpdates()",
                                             ">InstallUpdates-----------------Download Key---------------",
                                             ">InstallUpdates-ERROR:(0) - No downloadkey!!",
                                             ">InstallUpdates-Return=false"}),
                 qPrintable(lines.join('\n')));
        // The recorder was cleared before InstallUpdates, so this speaks for the install refusal
        // alone.
        QVERIFY(rec.signalsOnly().isEmpty());
    }

    // Neither start operation starts a thread on a key that does not open.
    void keyThatDoesNotOpen()
    {
        Rig rig;
        zepLib2 lib;
        Recorder rec(&lib);
        const QString key = damaged(envelope(QStringLiteral("downloadname=Maps\n%1\n# padding padding padding padding\n").arg(httpLine())));
        QVERIFY(!lib.DownloadUpdates(key));
        QVERIFY(!lib.downloadThread()->isRunning() && !lib.downloadThread()->isFinished());
        QString missing;
        // Decoding runs through encrypt(), which is why its name stands in the trace of the
        // failure. The failed decoding yields an empty script, so the heading is followed by a
        // line with nothing after the operation's name, and the start is refused.
        QVERIFY2(facadetest::inOrder(rec.lines(), {">DownloadUpdates-encrypt().Exception : unknown",
                                                   ">DownloadUpdates----- Decoded Download Script ----",
                                                   ">DownloadUpdates-", ">DownloadUpdates-Return=false"},
                                     &missing),
                 qPrintable(missing + "\n" + rec.lines().join('\n')));
        rec.clear();
        QVERIFY(!lib.InstallUpdates(key));
        QVERIFY(!lib.installThread()->isRunning() && !lib.installThread()->isFinished());
        QVERIFY(rec.lines().contains(QStringLiteral(">InstallUpdates-Return=false")));
        QVERIFY(!lib.InstallUpdates(QStringLiteral("not an envelope")));
    }

    void keyWithoutLinksIsRefused()
    {
        Rig rig;
        zepLib2 lib;
        Recorder rec(&lib);
        // This key opens and carries a name and a serial number, but its script is just an empty
        // #ifexist block. The refusal therefore comes from the missing link and not from the
        // decoding.
        QVERIFY(!lib.DownloadUpdates(envelope(QStringLiteral("downloadname=Maps\nserialnumber=0783A\n#ifexist|<unit>SYS\n#endif\n"))));
        QVERIFY(!lib.downloadThread()->isRunning() && !lib.downloadThread()->isFinished());
        QVERIFY(facadetest::inOrder(rec.lines(), {">DownloadUpdates-No links found to download",
                                                  ">DownloadUpdates-Return=false"}));
    }

    void deviceValuesFromKey_data()
    {
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("software");
        QTest::addColumn<QString>("map");
        // A map version without a unit version gives the software version the fixed value 999.99.
        QTest::newRow("mapversion") << "serialnumber=0783K\nmapversion=2014.10" << "0783K" << "999.99" << "2014.10";
        // The version line wins over mapversion although mapversion comes later in the key:
        // 2015.20 is kept and 2014.10 is not.
        QTest::newRow("version after mapversion") << "serialnumber=0783K\nversion=2015.20\nmapversion=2014.10"
                                                  << "0783K" << "999.99" << "2015.20";
        // A unitversion sets the software version to 5.20 and puts the map version at 0.00, in
        // spite of the mapversion line before it.
        QTest::newRow("unitversion last") << "serialnumber=0783K\nmapversion=2014.10\nunitversion=5.20"
                                          << "0783K" << "5.20" << "0.00";
        QTest::newRow("no serial") << "version=2015.20" << "" << "999.99" << "2015.20";
        // With a serial number but none of the three version lines nothing is taken over, so even
        // the serial number stays empty.
        QTest::newRow("none of them") << "serialnumber=0783K" << "" << "" << "";
    }
    // Without a connected device the key's values become the device's.
    void deviceValuesFromKey()
    {
        QFETCH(QString, values);
        QFETCH(QString, serial);
        QFETCH(QString, software);
        QFETCH(QString, map);
        Rig rig;
        zepLib2 lib;
        Recorder rec(&lib);
        QVERIFY(lib.DownloadUpdates(envelope(QStringLiteral("downloadname=Maps\n%1\n%2\n").arg(values, httpLine()))));
        QVERIFY(rec.lines().contains(QStringLiteral(">DownloadUpdates-PND object is not connected....reading encrypted key!")));
        QVERIFY(rec.lines().contains(QStringLiteral(">DownloadUpdates-Return=true")));
        QCOMPARE(lib.getSerialNumber(), serial);
        QCOMPARE(lib.getSoftwareVersion(), software);
        if (map.isEmpty())
            QCOMPARE(lib.getMapVersion(), QString());
        else
            QCOMPARE(lib.getMapVersion(), map);
        // The run has to end before the facade goes out of scope at the end of the test, and 767
        // is sent only at that end.
        QVERIFY(updateRunEnds(lib.downloadThread()));
        // The link leads to a port where nothing listens, and 767 arrives all the same. The code
        // tells that the run has ended, not that the download worked.
        QVERIFY(rec.codes().contains(767));
    }

    // A connected device keeps its own values; the next start on the idle
    // thread runs on a fresh thread object.
    void connectedDeviceKeepsItsValues()
    {
        Rig rig;
        const QString unit = rig.addUnit(QStringLiteral("UNIT"));
        zepLib2 lib;
        // Connecting before the recorder exists keeps the traces of pndConnect out of the lines
        // checked below.
        QVERIFY(lib.pndConnect(unit));
        Recorder rec(&lib);
        const QString key = envelope(QStringLiteral("serialnumber=0783K\nmapversion=1.00\n%1\n").arg(httpLine()));
        QVERIFY(lib.DownloadUpdates(key));
        QVERIFY(!rec.lines().contains(QStringLiteral(">DownloadUpdates-PND object is not connected....reading encrypted key!")));
        QCOMPARE(lib.getSerialNumber(), QString::fromLatin1(ZWDemoDevice::kUnitSerial));
        QVERIFY(updateRunEnds(lib.downloadThread()));
        // Taken after the first run has ended: the finished thread object still exists at this
        // point, and the second DownloadUpdates must delete it. A finished thread does not count
        // as running, so that start is not refused.
        QPointer<zepCmdProcessor> first = lib.downloadThread();
        QVERIFY(lib.DownloadUpdates(key));
        QVERIFY(first.isNull());
        QVERIFY(updateRunEnds(lib.downloadThread()));
        // The recorder was not cleared between the runs, so two ends must give exactly two codes.
        // A third would mean that one end was reported twice.
        QCOMPARE(rec.codes().count(767), 2);
    }

    void selfUpdateRemovesInstallerFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("self");
        // The name is compared with its case: only "ZW-Update" counts as this program's own
        // update, while "zw-update" is handled like any other name and both files stay.
        QTest::newRow("ZW-Update") << "ZW-Update" << true;
        QTest::newRow("lower case") << "zw-update" << false;
        QTest::newRow("other") << "Maps" << false;
    }
    void selfUpdateRemovesInstallerFiles()
    {
        QFETCH(QString, name);
        QFETCH(bool, self);
        Rig rig;
        const QString dmg = rig.tempFolder() + QStringLiteral("/Download/Zw_Install.dmg");
        // The setup program lies where the update dialog unpacks it.
        const QString exe = rig.tempFolder() + QStringLiteral("/Download/Zw_Setup.exe");
        QVERIFY(Rig::write(dmg, "old dmg"));
        QVERIFY(Rig::write(exe, "old exe"));
        QFile::setPermissions(rig.tempFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        zepLib2 lib;
        Recorder rec(&lib);
        QVERIFY(lib.DownloadUpdates(envelope(QStringLiteral("downloadname=%1\n%2\n").arg(name, httpLine()))));
        // Checked before the run is waited for, so the files must be gone by the time
        // DownloadUpdates returns.
        QCOMPARE(QFile::exists(dmg), !self);
        QCOMPARE(QFile::exists(exe), !self);
        const QStringList lines = rec.lines();
        QCOMPARE(lines.contains(QStringLiteral(">DownloadUpdates--->Downloading Stashwell Update")), self);
        if (self) {
            // The old installer files are deleted before the values of the key are read, first the
            // dmg and then the exe.
            QVERIFY(facadetest::inOrder(lines, {QStringLiteral(">DownloadUpdates- -Deleted %1!").arg(dmg),
                                                QStringLiteral(">DownloadUpdates- -Deleted %1!").arg(exe),
                                                QStringLiteral(">DownloadUpdates-PND object is not connected....reading encrypted key!")}));
        }
        QVERIFY(updateRunEnds(lib.downloadThread()));
    }

    // A key of this program installs with the fixed values, no device needed.
    void selfUpdateInstallsWithoutDevice()
    {
        Rig rig;
        zepLib2 lib;
        Recorder rec(&lib);
        // The rig lists no unit here. The same script under the name "Maps" would be refused, as
        // the row "no unit listed" of installNeedsAUnitThatConnects shows.
        QVERIFY(lib.InstallUpdates(envelope(QStringLiteral("downloadname=ZW-Update\nstatus\n"))));
        QCOMPARE(lib.getSerialNumber(), QStringLiteral("1111111111111"));
        QCOMPARE(lib.getSoftwareVersion(), QStringLiteral("999.99"));
        QVERIFY(updateRunEnds(lib.installThread()));
        const QStringList lines = rec.lines();
        QVERIFY(lines.contains(QStringLiteral(">InstallUpdates-Download Key is for Stashwell Update")));
        // The serial number and version announced by the run must be the fixed values set at the
        // start, and the announcement must come exactly once.
        QVERIFY2(lines.filter(QStringLiteral("Preparing to update PND 1111111111111 with version 999.99")).size() == 1,
                 qPrintable(lines.join('\n')));
        QVERIFY(lines.contains(QStringLiteral(">InstallUpdates-Return=true")));
        QVERIFY(rec.codes().contains(767));
    }

    void installNeedsAUnitThatConnects_data()
    {
        QTest::addColumn<QStringList>("roots"); // "unit": a demo unit, else a folder without one
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("error");
        QTest::newRow("no unit listed") << QStringList{} << false << "No PND's found on USB Ports-b!!";
        QTest::newRow("none connects") << QStringList{"empty"} << false << "";
        // The folder without a unit is listed first, so a start that gave up after the first
        // failed connection would be refused here.
        QTest::newRow("first that connects") << QStringList{"empty", "unit"} << true << "";
    }
    void installNeedsAUnitThatConnects()
    {
        QFETCH(QStringList, roots);
        QFETCH(bool, started);
        QFETCH(QString, error);
        Rig rig;
        QString unit;
        for (const QString &r : roots) {
            if (r == QLatin1String("unit"))
                unit = rig.addUnit(QStringLiteral("UNIT"));
            else
                rig.listRoot(rig.path(r));
        }
        zepLib2 lib;
        Recorder rec(&lib);
        QCOMPARE(lib.InstallUpdates(envelope(QStringLiteral("downloadname=Maps\nstatus\n"))), started);
        const QStringList lines = rec.lines();
        // Expected in every row, refused ones included: the script is decoded before a device is
        // looked for.
        QVERIFY(lines.contains(QStringLiteral(">InstallUpdates----- Decoded Download Script ----")));
        // Just the row without any listed unit names an error text. For "none connects" the test
        // asks for the refusal and an unstarted thread, without fixing what else is traced.
        if (!error.isEmpty())
            QVERIFY(lines.contains(QStringLiteral(">InstallUpdates-ERROR:(0) - ") + error));
        QVERIFY(lines.contains(started ? QStringLiteral(">InstallUpdates-Return=true")
                                       : QStringLiteral(">InstallUpdates-Return=false")));
        if (started) {
            QCOMPARE(lib.getPndVolume(), unit);
            QVERIFY(updateRunEnds(lib.installThread()));
            QVERIFY2(!rec.lines().filter(QStringLiteral("Preparing to update PND %1").arg(QLatin1String(ZWDemoDevice::kUnitSerial))).isEmpty(),
                     qPrintable(rec.lines().join('\n')));
        } else {
            QVERIFY(!lib.installThread()->isRunning() && !lib.installThread()->isFinished());
        }
    }

    void abortOnIdleThreads()
    {
        Rig rig;
        zepLib2 lib;
        Recorder rec(&lib);
        lib.abortDownload();
        lib.abortInstall();
        QStringList bodies;
        // Lines with rows of stars or carets only frame the trace and are dropped. What remains
        // must be the entry and result lines alone: with no run under way neither the "shutting
        // down" nor the "Complete" line may appear.
        for (const QString &l : rec.lines())
            if (!l.contains(QLatin1String("*****")) && !l.contains(QLatin1String("^^^^^")))
                bodies << l;
        QCOMPARE(bodies, (QStringList{">abortDownload-**** abortDownload()", ">abortDownload-Return=",
                                      ">abortInstall-**** abortInstall()", ">abortInstall-Return="}));
    }

    void unZipFile()
    {
        Rig rig;
        zepLib2 lib;
        Recorder rec(&lib);
        const QString zip = rig.path(QStringLiteral("pkg.zip"));
        QVERIFY(makeZip(zip, {"Update/Zw_Setup.exe", "setup", "readme.txt", "hello"}));
        const QString dest = rig.path(QStringLiteral("out"));
        // The zip path is given with backslashes and the target with a trailing "/./". The trace
        // below must show both in their plain form, which proves that they were normalized before
        // use.
        QVERIFY(lib.unZipFile(QString(zip).replace(QLatin1Char('/'), QLatin1Char('\\')), dest + QStringLiteral("/./")));
        QCOMPARE(Rig::read(dest + QStringLiteral("/Update/Zw_Setup.exe")), QByteArray("setup"));
        QCOMPARE(Rig::read(dest + QStringLiteral("/readme.txt")), QByteArray("hello"));
        QVERIFY(facadetest::inOrder(rec.lines(), {QStringLiteral(">unZipFile-**** unZipFile(%1, %2)").arg(zip, dest),
                                                  ">unZipFile-Return=1"}));
        // Progress of the unzip object reaches nobody.
        QVERIFY(rec.signalsOnly().isEmpty());
    }

    void unZipFileFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("not a zip") << "garbage";
        QTest::newRow("entry leaving the folder") << "escape";
    }
    void unZipFileFailures()
    {
        QFETCH(QString, kind);
        Rig rig;
        zepLib2 lib;
        Recorder rec(&lib);
        // For the row "missing" neither the file nor its folder is created.
        const QString zip = rig.path(QStringLiteral("in/pkg.zip"));
        if (kind == QLatin1String("garbage"))
            QVERIFY(Rig::write(zip, QByteArray(300, 'x')));
        if (kind == QLatin1String("escape")) {
            // makeZip cannot write into a folder that does not exist, so it is made first.
            QDir().mkpath(rig.path(QStringLiteral("in")));
            QVERIFY(makeZip(zip, {"ok.txt", "fine", "../../evil.txt", "bad"}));
        }
        const QString dest = rig.path(QStringLiteral("out/deep"));
        QVERIFY(!lib.unZipFile(zip, dest));
        // Seen from out/deep, the entry ../../evil.txt leads to evil.txt directly in the rig's
        // folder. That is the one place where the file would turn up if the entry were unpacked as
        // named.
        QVERIFY(!QFile::exists(rig.path(QStringLiteral("evil.txt"))));
        const QStringList lines = rec.lines();
        // An archive with a leaving entry opens normally and fails later, so only the start of the
        // message is compared. A missing file and 300 bytes of x both fail on opening, with the
        // same text.
        if (kind == QLatin1String("escape"))
            QVERIFY2(!lines.filter(QStringLiteral(">unZipFile-ERROR:(0) -   cmd_UNZIP Error: ")).isEmpty(), qPrintable(lines.join('\n')));
        else
            QVERIFY2(lines.contains(QStringLiteral(">unZipFile-ERROR:(0) -   cmd_UNZIP Error: could not open %1").arg(zip)),
                     qPrintable(lines.join('\n')));
        QVERIFY(lines.contains(QStringLiteral(">unZipFile-Return=0")));
    }

    void encrypt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << "downloadname=Maps\nhttp|a|b\n";
        // Eleven characters that take 14 bytes in UTF-8. The euro sign does not exist in Latin-1,
        // so a round trip through that encoding would lose it.
        QTest::newRow("utf-8") << QString::fromUtf8("S\xc3\xa3o Paulo \xe2\x82\xac");
        QTest::newRow("one byte") << "x";
        QTest::newRow("eight bytes") << "12345678";
    }
    void encrypt()
    {
        QFETCH(QString, text);
        Rig rig;
        zepLib2 lib;
        Recorder rec(&lib);
        // The flag selects the direction: false turns text into a key, true turns a key back into
        // text.
        const QString key = lib.encrypt(text, false);
        QVERIFY(!key.isEmpty() && key != text);
        QCOMPARE(lib.encrypt(key, true), text);
        QVERIFY(rec.traces.isEmpty()); // no entry or result trace
    }

    void encryptFailures()
    {
        Rig rig;
        zepLib2 lib;
        Recorder rec(&lib);
        QCOMPARE(lib.encrypt(damaged(envelope(QStringLiteral("a text long enough to span several blocks"))), true), QString());
        QCOMPARE(lib.encrypt(QStringLiteral("short"), true), QString());
        // A failed decoding returns an empty string and leaves one trace line. Called directly,
        // encrypt() writes it under "-not initialized-", because no operation has set its name
        // yet; inside DownloadUpdates the same message stands under that operation, as
        // keyThatDoesNotOpen shows.
        QCOMPARE(rec.lines(), (QStringList{">-not initialized--encrypt().Exception : unknown",
                                           ">-not initialized--encrypt().Exception : unknown"}));
    }
};

ZW_TEST(TestZepLib2Update)
#include "tst_zepLib2Update.moc"
