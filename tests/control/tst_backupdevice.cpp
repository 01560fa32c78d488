// Backup and restore of demo units through the control manager: the
// archive in Backups, checked by unzip; a failed backup keeps the previous
// archive; a restore brings back what changed on the unit (diff -r).
#include "ctrltest.h"
#include "zwfatvolume.h"
#include "zwtest.h"

using namespace ctrltest;

namespace {
struct Run
{
    int code = -1;
    QByteArray out;
};

Run run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    Run r;
    if (p.waitForStarted() && p.waitForFinished(120000))
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAll();
    return r;
}

ZWUserProfile::DEVINFO connected(ZWCtrlMgr &mgr, const QString &serial)
{
    for (const ZWUserProfile::DEVINFO &d : mgr.GetDevList()) {
        if (d.sSn == serial)
            return d;
    }
    return {};
}
} // namespace

class TestCtrlBackup : public QObject
{
    Q_OBJECT

private slots:
    void backupTwoUnits()
    {
        Rig rig;
        const QString a = rig.addUnit(QStringLiteral("A"), QStringLiteral("0783AAAA0001"));
        const QString b = rig.addUnit(QStringLiteral("B"), QStringLiteral("0790BBBB0002"));
        QVERIFY(ZWDemoDevice::writeUnitUserFiles(a));
        QVERIFY(ZWDemoDevice::writeUnitUserFiles(b));
        auto mgr = Rig::manager();
        const ZWUserProfile::DEVINFO da = connected(*mgr, QStringLiteral("0783AAAA0001"));
        const ZWUserProfile::DEVINFO db = connected(*mgr, QStringLiteral("0790BBBB0002"));
        QVERIFY(!da.sDrv.isEmpty());
        QVERIFY(!db.sDrv.isEmpty());
        QVERIFY(!QFileInfo::exists(rig.path(QStringLiteral("Backups"))));

        QVERIFY(mgr->BackupDevice(da));
        QVERIFY(mgr->BackupDevice(db));
        for (const ZWUserProfile::DEVINFO &d : {da, db}) {
            const QString archive = rig.path(QStringLiteral("Backups/%1.mbk").arg(d.nPid));
            QCOMPARE(mgr->backupPath(d), archive);
            const Run test = run(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive});
            QVERIFY2(test.code == 0, test.out.constData());
            QVERIFY(run(QStringLiteral("zipinfo"), {QStringLiteral("-1"), archive}).out.contains("SYS/USBTRANS/Unit_ID.dat"));
        }
        // Nothing but the archives is left in the folder.
        QStringList left = QDir(rig.path(QStringLiteral("Backups"))).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QStringList wanted{QStringLiteral("%1.mbk").arg(da.nPid), QStringLiteral("%1.mbk").arg(db.nPid)};
        wanted.removeDuplicates();
        wanted.sort();
        QCOMPARE(left, wanted);
    }

    // A unit that cannot be reached leaves the previous backup as it was.
    void failedBackupKeepsThePreviousOne()
    {
        Rig rig;
        rig.addUnit(QStringLiteral("A"), QStringLiteral("0783AAAA0001"));
        auto mgr = Rig::manager();
        ZWUserProfile::DEVINFO d = connected(*mgr, QStringLiteral("0783AAAA0001"));
        QVERIFY(mgr->BackupDevice(d));
        const QString archive = mgr->backupPath(d);
        const QByteArray before = md5sum(archive);

        d.sDrv = rig.units.filePath(QStringLiteral("gone"));
        QVERIFY(!mgr->BackupDevice(d));
        QCOMPARE(md5sum(archive), before);
        QCOMPARE(QDir(rig.path(QStringLiteral("Backups"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void restoreBringsBackTheChangedFiles()
    {
        Rig rig;
        const QString unit = rig.addUnit(QStringLiteral("A"), QStringLiteral("0783AAAA0001"));
        QVERIFY(ZWDemoDevice::writeUnitUserFiles(unit));
        auto mgr = Rig::manager();
        const ZWUserProfile::DEVINFO d = connected(*mgr, QStringLiteral("0783AAAA0001"));
        QVERIFY(mgr->BackupDevice(d));
        const QString pristine = rig.units.filePath(QStringLiteral("pristine"));
        QCOMPARE(run(QStringLiteral("cp"), {QStringLiteral("-a"), unit, pristine}).code, 0);

        // Change and remove files the backup holds.
        const QStringList held = QString::fromUtf8(run(QStringLiteral("zipinfo"), {QStringLiteral("-1"), mgr->backupPath(d)}).out)
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        int changed = 0;
        for (const QString &name : held) {
            if (name.endsWith(QLatin1Char('/')) || name.contains(QLatin1String("Unit_ID"), Qt::CaseInsensitive)
                || name.contains(QLatin1String(".set"), Qt::CaseInsensitive)
                || name.contains(QLatin1String(".tmp"), Qt::CaseInsensitive))
                continue;
            if (changed % 2)
                QVERIFY(QFile::remove(unit + QLatin1Char('/') + name));
            else
                QVERIFY(writeFile(unit + QLatin1Char('/') + name, "changed"));
            ++changed;
        }
        QVERIFY(changed >= 2);
        QVERIFY(run(QStringLiteral("diff"), {QStringLiteral("-r"), pristine, unit}).code != 0);

        QVERIFY(mgr->RestoreDevice(d, mgr->backupPath(d)));
        const Run diff = run(QStringLiteral("diff"), {QStringLiteral("-r"), pristine, unit});
        QVERIFY2(diff.code == 0, diff.out.constData());
    }

    // The same on a real FAT volume, where names are case-blind.
    void backupAndRestoreOnFat()
    {
        QString reason;
        bool missingTools = false;
        if (!zwtest::FatVolume::available(&reason, &missingTools)) {
            if (missingTools)
                QFAIL(qPrintable(reason));
            QSKIP(qPrintable(reason));
        }
        Rig rig;
        zwtest::FatVolume fat;
        const QString unit = rig.units.filePath(QStringLiteral("FAT"));
        QVERIFY(fat.mount(rig.units.filePath(QStringLiteral("fat.img")), unit, 16 * 1024 * 1024));
        // fusefat refuses names outside its code page: the unit is made
        // beside it, without its Cyrillic name, and copied over.
        const QString scratch = rig.units.filePath(QStringLiteral("scratch"));
        QVERIFY(ZWDemoDevice::writeUnit(scratch));
        QVERIFY(ZWDemoDevice::writeUnitUserFiles(scratch));
        QVERIFY(QFile::remove(scratch + QStringLiteral("/USR/Zo\u00eb \u0414\u043e\u0440\u043e\u0433\u0430.txt")));
        QCOMPARE(run(QStringLiteral("cp"), {QStringLiteral("-r"), scratch + QStringLiteral("/."), unit}).code, 0);
        rig.roots << unit;
        qputenv("ZW_DEVICE_ROOTS", rig.roots.join(QLatin1Char(':')).toUtf8());
        auto mgr = Rig::manager();
        const ZWUserProfile::DEVINFO d = connected(*mgr, QString::fromLatin1(ZWDemoDevice::kUnitSerial));
        QCOMPARE(d.sDrv, unit);
        QVERIFY(mgr->BackupDevice(d));
        QCOMPARE(run(QStringLiteral("unzip"), {QStringLiteral("-tq"), mgr->backupPath(d)}).code, 0);

        const QString pristine = rig.units.filePath(QStringLiteral("pristine"));
        QCOMPARE(run(QStringLiteral("cp"), {QStringLiteral("-r"), unit, pristine}).code, 0);
        QVERIFY(writeFile(unit + QStringLiteral("/APP/Display.set"), "edited"));
        QVERIFY(QFile::remove(unit + QStringLiteral("/USR/Favourites.dat")));
        QVERIFY(QDir(unit + QStringLiteral("/UDS/Index")).removeRecursively());
        QVERIFY(run(QStringLiteral("diff"), {QStringLiteral("-r"), pristine, unit}).code != 0);
        QVERIFY(mgr->RestoreDevice(d, mgr->backupPath(d)));
        const Run diff = run(QStringLiteral("diff"), {QStringLiteral("-r"), pristine, unit});
        QVERIFY2(diff.code == 0, diff.out.constData());
        mgr.reset();
        qunsetenv("ZW_DEVICE_ROOTS");
    }

    void restoreFailures_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("no backup file") << "none.mbk" << true;
        QTest::newRow("a folder") << "Backups" << true;
        QTest::newRow("not a zip") << "junk.mbk" << true;
        QTest::newRow("unit gone") << "good" << false;
    }

    void restoreFailures()
    {
        QFETCH(QString, archive);
        QFETCH(bool, reachable);
        Rig rig;
        rig.addUnit(QStringLiteral("A"), QStringLiteral("0783AAAA0001"));
        auto mgr = Rig::manager();
        ZWUserProfile::DEVINFO d = connected(*mgr, QStringLiteral("0783AAAA0001"));
        QVERIFY(mgr->BackupDevice(d));
        QVERIFY(writeFile(rig.path(QStringLiteral("junk.mbk")), "PK not really"));
        const QString path = archive == QLatin1String("good") ? mgr->backupPath(d) : rig.path(archive);
        if (!reachable)
            d.sDrv = rig.units.filePath(QStringLiteral("gone"));
        QVERIFY(!mgr->RestoreDevice(d, path));
    }
};

ZW_TEST(TestCtrlBackup)
#include "tst_backupdevice.moc"
