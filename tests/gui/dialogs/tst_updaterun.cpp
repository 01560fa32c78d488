// One real update through the progress dialog: a small content update that
// the stand-in server serves is downloaded and installed onto a demo unit
// by the manager's own facade instance, the dialog following the real
// library messages and progress; afterwards its files are on the unit.
// Once on the demo folder and once on a real FAT volume. And this
// program's own update: a script downloads the setup archive where the
// dialog then unpacks it and starts the setup program, all in the private
// temporary folder held, also while another user swaps a folder of theirs
// in at its name, and once with the real process starter, whose setup
// program runs. And real runs that fail, each with its cause in the box,
// downloads that cannot fit this computer among them.
#include "ZWUpdatingDlg.h"
#include "ZwUpdateDemo.h"
#include "updatetest.h"
#include "zepKeyContainer.h"
#include "zepUtility.h"
#include "zwProcessStarter.h"
#include "zwfatvolume.h"
#include "zwfaultyvolume.h"
#include "zwfilelimit.h"
#include "zwfolderswap.h"
#include "zwtmpfs.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QProgressBar>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QTimer>

#include <optional>

using namespace updatetest;

class TestUpdateRun : public QObject
{
    Q_OBJECT

    QuietUpdateThread m_quiet;

    // This program's own update: its script downloads the setup archive at
    // `url` to where the dialog unpacks it and starts its setup program.
    static std::unique_ptr<ZWUpdatingDlg> ownUpdateDialog(const QUrl &url)
    {
        const QString script = QStringLiteral("downloadname=ZW-Update\n"
                                              "version=2.6\n"
                                              "http|%1|<wintemp>\\Download\\Zw_Setup.zip\n"
                                              "winmessage|0x2e8|0|Setup ready\n")
                                   .arg(url.toString());
        return std::make_unique<ZWUpdatingDlg>(
            QVector<UPDATEINFO>{job(ZWCtrlMgr::ZW_UPDATE, zepKeyContainer().encode(script), QStringLiteral("Stashwell 2.6"))},
            nullptr);
    }

    void runOn(const QString &unitFolder)
    {
        ZwUpdateDemo demo(unitFolder);
        QVERIFY2(demo.start(), qPrintable(demo.errorString()));
        ActiveProfile profile({device(QLatin1String(ZWDemoDevice::kUnitSerial), QStringLiteral("Roadster R500"))});
        Runner runner;
        QStringList stages; // label_3 as each stage began
        UPDATEINFO info = job(ZWCtrlMgr::CONTENT_UPDATE, demo.key(), QStringLiteral("Demo Lakes (R500) Ver 2013.20"),
                              QLatin1String(ZWDemoDevice::kUnitSerial));
        auto dialog = std::make_unique<ZWUpdatingDlg>(QVector<UPDATEINFO>{info}, nullptr);
        QVERIFY2(runner.shown.isEmpty(), "the download did not start");
        auto *label3 = dialog->findChild<QLabel *>(QStringLiteral("label_3"));
        connect(mgr(), &ZWCtrlMgr::LibraryMessages, dialog.get(), [&](const QString &, quint32 code) {
            if (code == 0x2C0 || code == 0x2D0 || code == 0x2E0)
                stages << QString::number(code, 16);
        });
        connect(mgr(), &ZWCtrlMgr::DownloadTimeRemaining, dialog.get(), [&](int reg) {
            if (reg == 1)
                stages << label3->text();
        });
        connect(mgr(), &ZWCtrlMgr::InstallTimeRemaining, dialog.get(), [&](int reg) {
            if (reg == 1)
                stages << label3->text();
        });
        // Only a safety net: a run that never ends fails the test instead
        // of holding it.
        QTimer::singleShot(180000, dialog.get(), [&] { dialog->done(7); });
        const int result = dialog->exec();
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(dialog->updates().first().nStatus, 9);
        // The completion messages of a content update.
        QCOMPARE(runner.boxTypes(), (QList<int>{ZWMessageBox::NOTICE_TYPE, ZWMessageBox::WAIT_DEVICE_TYPE}));
        QVERIFY(runner.shown.first().text.contains(QStringLiteral("Map update has completed.")));
        // Download, then the install run: download again, unpack, install.
        QVERIFY2(stages.join(QLatin1Char(',')).startsWith(QStringLiteral("2c0,  -Downloading ,2c0,  -Downloading ,2d0,2e0,  -Installing ")),
                 qPrintable(stages.join(QLatin1Char(','))));
        QCOMPARE(ZwUpdateDemo::treeDifference(demo.unitTree(), demo.unitTreeAfterInstall()), QString());
        QCOMPARE(zwReadFile(demo.unitRoot() + QStringLiteral("/MAP/MapLoad.xml")), ZwUpdateDemo::mapLoadAfterInstall());
        dialog.reset();
    }

private slots:
    void contentUpdateInstalls() { runOn(QString()); }

    // A real update that fails says why: onto a unit that refuses writes,
    // cut by pulling the unit out while the maps are copied, stopped by the
    // script's room check for the maps (the 0x443 update scripts send), and
    // its download onto a full computer (a file size limit stands in).
    void failuresNameTheirCause_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        const QString P = QStringLiteral("<p align=center><font size=4>");
        QTest::newRow("read-only unit") << "read-only" << int(ZWMessageBox::NOTICE_TYPE)
                                        << P + "<br><br>Your device is read-only: nothing can be written to it. "
                                               "Check that it is not write-protected and try again.";
        QTest::newRow("unit pulled out") << "unplugged" << int(ZWMessageBox::RETRY_CONNECT_TYPE)
                                         << P + P + "Device update has been interrupted. Please check that your "
                                                    "device is connected and try again.";
        QTest::newRow("no room for the maps") << "no room" << int(ZWMessageBox::NOTICE_TYPE)
                                              << P + "<br><br>There is not enough space on your device.";
        QTest::newRow("full computer") << "computer full" << int(ZWMessageBox::NOTICE_TYPE)
                                       << P + "<br><br>There is not enough space on this computer. Free some space "
                                              "and try again.";
    }
    void failuresNameTheirCause()
    {
        QFETCH(QString, fault);
        QFETCH(int, type);
        QFETCH(QString, text);
        ZwUpdateDemo demo;
        QVERIFY2(demo.start(), qPrintable(demo.errorString()));
        ActiveProfile profile({device(QLatin1String(ZWDemoDevice::kUnitSerial), QStringLiteral("Roadster R500"))});
        Runner runner;
        runner.answer({0});
        QString key = demo.key();
        if (fault == QLatin1String("no room")) {
            // As the map scripts check: far more room than any unit has.
            QString script = ZwUpdateDemo::script(demo.packageUrl());
            script.replace(QStringLiteral("#ifcheckmapdrivesize|<unit>|-1000\nwinmessage|0x4e0|0|Not enough space on the unit"),
                           QStringLiteral("#ifcheckmapdrivesize|<unit>|1e18\nwinmessage|0x443|0|Not enough space for the maps"));
            QVERIFY(script.contains(QLatin1String("0x443")));
            key = zepKeyContainer().encode(script);
        }
        std::optional<zwtest::FaultyVolume> volume;
        if (fault == QLatin1String("read-only"))
            volume.emplace(demo.unitRoot(), zwtest::FaultyVolume::ReadOnly);
        else if (fault == QLatin1String("unplugged"))
            volume.emplace(demo.unitRoot(), zwtest::FaultyVolume::Unplugged, QStringLiteral("DemoLakes.imi"));
        std::optional<zwtest::FileLimit> limit;
        if (fault == QLatin1String("computer full"))
            limit.emplace(16 * 1024);
        auto dialog = std::make_unique<ZWUpdatingDlg>(
            QVector<UPDATEINFO>{job(ZWCtrlMgr::CONTENT_UPDATE, key, QStringLiteral("Demo Lakes (R500) Ver 2013.20"),
                                    QLatin1String(ZWDemoDevice::kUnitSerial))},
            nullptr);
        // Only a safety net: a run that never ends fails the test instead
        // of holding it.
        QTimer::singleShot(120000, dialog.get(), [&] { dialog->done(7); });
        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
        limit.reset();
        // A download the full computer cut short is gone, not left to fill it.
        if (fault == QLatin1String("computer full"))
            QVERIFY(!QFile::exists(demo.tempFolder() + QStringLiteral("/DemoMaps.zip")));
        QCOMPARE(runner.shown.size(), 1);
        // Type and text together: a wrong box says what it showed.
        QCOMPARE(QStringLiteral("%1|%2").arg(runner.shown.first().type).arg(runner.shown.first().text),
                 QStringLiteral("%1|%2").arg(type).arg(text));
        if (volume && fault == QLatin1String("unplugged"))
            QVERIFY(volume->unplugged());
        dialog.reset();
    }

    // The script names the folder by <wintemp>; the dialog takes it from
    // the manager. Both must be the same folder for the setup to start.
    void ownUpdateThroughItsScript_data()
    {
        QTest::addColumn<bool>("swapped");
        QTest::newRow("as it is") << false;
        QTest::newRow("another user's folder swapped in meanwhile") << true;
    }
    void ownUpdateThroughItsScript()
    {
        QFETCH(bool, swapped);
        QTemporaryDir staging;
        const QByteArray setup = "MZ the setup program of the next version";
        const QString zip = staging.filePath(QStringLiteral("Zw_Setup.zip"));
        QVERIFY(makeZip(zip, {{QStringLiteral("Zw_Setup.exe"), setup}}));
        Web web;
        QVERIFY(web.server.setRoute(QStringLiteral("/files/Zw_Setup.zip"), WebStandIn::Reply::fileStore(zip)));
        const QString folder = ZWCtrlMgr::selfUpdateFolder();
        QDir(folder).removeRecursively();
        // A TMPDIR others may write: another user's folder, with a setup
        // program of theirs, is swapped in at the private folder's name
        // over and over by a helper thread while the update runs.
        std::optional<zwtest::FolderSwapper> swapper;
        if (swapped) {
            swapper.emplace(zepUtility::privateTempFolderPath());
            QVERIFY(zwWriteFile(swapper->theirs + QStringLiteral("/Download/Zw_Setup.exe"), "theirs"));
            swapper->giveAway();
            swapper->start();
        }
        Setting start(QStringLiteral("StartDownloadedSetup"), QStringLiteral("true"));
        zwRecordingProcessStarter starter;
        mgr()->setProcessStarter(&starter);
        int quits = 0;
        ZWUpdatingDlg::setQuitHandler([&] { ++quits; });
        ActiveProfile profile({});
        Runner runner;

        auto dialog = ownUpdateDialog(web.server.url(QStringLiteral("/files/Zw_Setup.zip")));
        QTimer::singleShot(60000, dialog.get(), [&] { dialog->done(7); });
        QCOMPARE(dialog->exec(), int(QDialog::Accepted));
        if (swapper) {
            QVERIFY(swapper->stop() > 0);
            // Their folder holds what they put there, and nothing of ours.
            QCOMPARE(zwtest::tree(swapper->theirs), QStringList{QStringLiteral("Download/Zw_Setup.exe")});
            QCOMPARE(zwReadFile(swapper->theirs + QStringLiteral("/Download/Zw_Setup.exe")), QByteArray("theirs"));
        }
        QVERIFY2(runner.shown.isEmpty(), qPrintable(runner.shown.value(0).text));
        QCOMPARE(starter.starts.size(), 1);
        // Started in the folder held, by a name relative to it: the setup
        // program unpacked there from the download.
        QCOMPARE(starter.starts.first().program, QStringLiteral("./Zw_Setup.exe"));
        QCOMPARE(starter.starts.first().workingDir, folder);
        QCOMPARE(zwReadFile(folder + QStringLiteral("/Zw_Setup.exe")), setup);
        QTRY_COMPARE_WITH_TIMEOUT(quits, 1, 10000);
        dialog.reset();
        ZWUpdatingDlg::setQuitHandler({});
        mgr()->setProcessStarter(nullptr);
        QDir(folder).removeRecursively();
    }

    // A download that cannot fit this computer, through the real dialog:
    // announced larger than the disk (10^15 bytes) it is refused before its
    // transfer, with the space box; on a small disk of the computer (a
    // 64 MiB tmpfs as TMPDIR, where the test runs as root) the same for
    // more than the disk holds, and a server that sends more than it
    // announced is cut off at what it announced. No partial file stays,
    // and the disk keeps its room.
    void downloadThatCannotFit_data()
    {
        QTest::addColumn<bool>("smallDisk");
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<bool>("spaceBox");
        QTest::newRow("10^15 bytes announced") << false << qint64(1000000000000000LL) << true;
        QTest::newRow("more than the small disk holds") << true << qint64(128) * 1024 * 1024 << true;
        QTest::newRow("more sent than announced, on the small disk") << true << qint64(8) * 1024 * 1024 << false;
    }
    void downloadThatCannotFit()
    {
        QFETCH(bool, smallDisk);
        QFETCH(qint64, announced);
        QFETCH(bool, spaceBox);
        QTemporaryDir disk;
        zwtest::Tmpfs tmpfs;
        const QByteArray savedTemp = qgetenv("TMPDIR");
        const auto restoreTemp = qScopeGuard([savedTemp] { qputenv("TMPDIR", savedTemp); });
        if (smallDisk) {
            QString reason;
            if (::geteuid() != 0 || !tmpfs.mount(disk.filePath(QStringLiteral("small")), 64 << 20, &reason))
                QSKIP(qPrintable(reason.isEmpty() ? QStringLiteral("a tmpfs of its own needs root") : reason));
            qputenv("TMPDIR", QFile::encodeName(tmpfs.path()));
        }
        // The HEAD announces; the GET sends a piece over and over, without end.
        const QByteArray piece(64 * 1024, 'x');
        const QByteArray etag = "\"" + QCryptographicHash::hash(piece, QCryptographicHash::Md5).toHex() + "\"";
        Web web;
        WebStandIn::Reply head = WebStandIn::Reply::text(QByteArray());
        head.withLength = false;
        head.headers = {{"ETag", etag}, {"Content-Length", QByteArray::number(announced)}};
        WebStandIn::Reply endless = WebStandIn::Reply::text(piece);
        endless.repeat = 1000000000000000LL / piece.size();
        endless.headers = {{"ETag", etag}};
        QVERIFY(web.server.setRoute(QStringLiteral("/files/Zw_Setup.zip"), head, QStringLiteral("HEAD")));
        QVERIFY(web.server.setRoute(QStringLiteral("/files/Zw_Setup.zip"), endless, QStringLiteral("GET")));
        const QString folder = ZWCtrlMgr::selfUpdateFolder();
        QVERIFY(!folder.isEmpty());
        ActiveProfile profile({});
        Runner runner;
        runner.answer({0});
        auto dialog = ownUpdateDialog(web.server.url(QStringLiteral("/files/Zw_Setup.zip")));
        QTimer::singleShot(120000, dialog.get(), [&] { dialog->done(7); });
        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
        QCOMPARE(runner.shown.size(), 1);
        if (spaceBox)
            QCOMPARE(runner.shown.first().text, QStringLiteral("<p align=center><font size=4><br><br>There is not enough "
                                                               "space on this computer. Free some space and try again."));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/Zw_Setup.zip")));
        int gets = 0;
        for (const WebStandIn::Request &request : web.server.requests()) {
            gets += request.method == "GET";
            QVERIFY2(request.method != "GET" || request.sent < 32 * 1024 * 1024, qPrintable(QString::number(request.sent)));
        }
        QCOMPARE(gets, spaceBox ? 0 : 1);
        if (smallDisk) {
            QStorageInfo room(tmpfs.path());
            QVERIFY2(room.bytesAvailable() > 48 * 1024 * 1024, qPrintable(QString::number(room.bytesAvailable())));
        }
        dialog.reset();
    }

    // This program's own update with the real process starter: the setup
    // program unpacked from the download (mode 0644 in the archive, as a
    // Windows zip has none) is made a program and starts, in the folder
    // held, with the switches of the language: it writes where it ran and
    // what it was given.
    void ownUpdateStartsItsSetup()
    {
        QTemporaryDir staging;
        const QString marker = staging.filePath(QStringLiteral("setup-ran"));
        const QByteArray setup = "#!/bin/sh\nprintf '%s|' \"$(pwd -P)\" \"$@\" > '" + QFile::encodeName(marker) + "'\n";
        const QString zip = staging.filePath(QStringLiteral("Zw_Setup.zip"));
        QVERIFY(makeZip(zip, {{QStringLiteral("Zw_Setup.exe"), setup}}));
        // As unzip tells: no one may run it as it comes.
        QProcess listing;
        listing.start(QStringLiteral("unzip"), {QStringLiteral("-Z"), zip});
        QVERIFY(listing.waitForFinished(30000));
        QVERIFY2(listing.readAllStandardOutput().contains("-rw-r--r--"), "the archive's setup program is no program");
        Web web;
        QVERIFY(web.server.setRoute(QStringLiteral("/files/Zw_Setup.zip"), WebStandIn::Reply::fileStore(zip)));
        const QString folder = ZWCtrlMgr::selfUpdateFolder();
        QDir(folder).removeRecursively();
        Setting start(QStringLiteral("StartDownloadedSetup"), QStringLiteral("true"));
        mgr()->setProcessStarter(nullptr);
        int quits = 0;
        ZWUpdatingDlg::setQuitHandler([&] { ++quits; });
        const auto unquit = qScopeGuard([] { ZWUpdatingDlg::setQuitHandler({}); });
        ActiveProfile profile({});
        Runner runner;
        auto dialog = ownUpdateDialog(web.server.url(QStringLiteral("/files/Zw_Setup.zip")));
        QTimer::singleShot(60000, dialog.get(), [&] { dialog->done(7); });
        QCOMPARE(dialog->exec(), int(QDialog::Accepted));
        QVERIFY2(runner.shown.isEmpty(), qPrintable(runner.shown.value(0).text));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker) && zwReadFile(marker).endsWith('|'), 20000);
        const QString held = QFileInfo(folder).canonicalFilePath();
        QCOMPARE(QString::fromUtf8(zwReadFile(marker)), QStringLiteral("%1|/z\"\"ZwTray\" /L0009\"|").arg(held));
        QCOMPARE(QFileInfo(folder + QStringLiteral("/Zw_Setup.exe")).permissions() & 0x7777,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
                     | QFileDevice::WriteUser | QFileDevice::ExeUser);
        QTRY_COMPARE_WITH_TIMEOUT(quits, 1, 10000);
        dialog.reset();
        QDir(folder).removeRecursively();
    }

    void contentUpdateInstallsOnFat()
    {
        ZW_REQUIRE_FAT();
        QTemporaryDir images;
        zwtest::FatVolume fat;
        QVERIFY(fat.mount(images.filePath(QStringLiteral("unit.img")), images.filePath(QStringLiteral("fat")), 16 << 20));
        runOn(fat.path());
    }
};

ZW_TEST(TestUpdateRun)
#include "tst_updaterun.moc"
