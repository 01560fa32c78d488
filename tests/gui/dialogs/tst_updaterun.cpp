// One real update through the progress dialog: a small content update that
// the stand-in server serves is downloaded and installed onto a demo unit
// by the manager's own facade instance, the dialog following the real
// library messages and progress; afterwards its files are on the unit.
// Once on the demo folder and once on a real FAT volume. And this
// program's own update: a script downloads the setup archive where the
// dialog then unpacks it and starts the setup program.
#include "ZWUpdatingDlg.h"
#include "ZwUpdateDemo.h"
#include "updatetest.h"
#include "zepKeyContainer.h"
#include "zwProcessStarter.h"
#include "zwfatvolume.h"

#include <QProgressBar>
#include <QTimer>

using namespace updatetest;

class TestUpdateRun : public QObject
{
    Q_OBJECT

    QuietUpdateThread m_quiet;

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

    // The script names the folder by <wintemp>; the dialog takes it from
    // the manager. Both must be the same folder for the setup to start.
    void ownUpdateThroughItsScript()
    {
        QTemporaryDir staging;
        const QByteArray setup = "MZ the setup program of the next version";
        const QString zip = staging.filePath(QStringLiteral("Zw_Setup.zip"));
        QVERIFY(makeZip(zip, {{QStringLiteral("Zw_Setup.exe"), setup}}));
        Web web;
        QVERIFY(web.server.setRoute(QStringLiteral("/files/Zw_Setup.zip"), WebStandIn::Reply::fileStore(zip)));
        const QString script = QStringLiteral("downloadname=ZW-Update\n"
                                              "version=2.6\n"
                                              "http|%1|<wintemp>\\Download\\Zw_Setup.zip\n"
                                              "winmessage|0x2e8|0|Setup ready\n")
                                   .arg(web.server.url(QStringLiteral("/files/Zw_Setup.zip")).toString());
        const QString folder = ZWCtrlMgr::selfUpdateFolder();
        QDir(folder).removeRecursively();
        Setting start(QStringLiteral("StartDownloadedSetup"), QStringLiteral("true"));
        zwRecordingProcessStarter starter;
        mgr()->setProcessStarter(&starter);
        int quits = 0;
        ZWUpdatingDlg::setQuitHandler([&] { ++quits; });
        ActiveProfile profile({});
        Runner runner;

        auto dialog = std::make_unique<ZWUpdatingDlg>(
            QVector<UPDATEINFO>{job(ZWCtrlMgr::ZW_UPDATE, zepKeyContainer().encode(script), QStringLiteral("Stashwell 2.6"))},
            nullptr);
        QTimer::singleShot(60000, dialog.get(), [&] { dialog->done(7); });
        QCOMPARE(dialog->exec(), int(QDialog::Accepted));
        QVERIFY(runner.shown.isEmpty());
        QCOMPARE(starter.starts.size(), 1);
        QCOMPARE(starter.starts.first().program, folder + QStringLiteral("/Zw_Setup.exe"));
        QCOMPARE(zwReadFile(folder + QStringLiteral("/Zw_Setup.exe")), setup);
        QTRY_COMPARE_WITH_TIMEOUT(quits, 1, 10000);
        dialog.reset();
        ZWUpdatingDlg::setQuitHandler({});
        mgr()->setProcessStarter(nullptr);
        QDir(folder).removeRecursively();
    }

    void contentUpdateInstallsOnFat()
    {
        QString reason;
        bool missingTools = false;
        if (!zwtest::FatVolume::available(&reason, &missingTools)) {
            if (!missingTools)
                QSKIP(qPrintable(reason));
            QFAIL(qPrintable(reason));
        }
        QTemporaryDir images;
        zwtest::FatVolume fat;
        QVERIFY(fat.mount(images.filePath(QStringLiteral("unit.img")), images.filePath(QStringLiteral("fat")), 16 << 20));
        runOn(fat.path());
    }
};

ZW_TEST(TestUpdateRun)
#include "tst_updaterun.moc"
