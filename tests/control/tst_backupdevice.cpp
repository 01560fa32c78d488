// Backup and restore of demo units through the control manager: the
// archive in Backups, checked by unzip; a failed backup keeps the previous
// archive; a restore brings back what changed on the unit (diff -r).
// Backups and the archives are the user's alone; what another user plants
// or swaps in there is refused.
#include "ctrltest.h"
#include "zwforeign.h"
#include "zwfatvolume.h"
#include "zwfolderswap.h"
#include "zwtest.h"

#include <QScopeGuard>

#include <sys/stat.h>
#include <unistd.h>

using namespace ctrltest;

namespace {
// Each test builds its own Rig of demo units, gets a manager from it, looks a unit up by serial
// through connected() and passes that DEVINFO to BackupDevice or RestoreDevice. The results are
// judged from outside the manager: unzip, zipinfo and diff run as separate programs through run(),
// and modes are read by lstat. Tests of a restore copy the unit to a "pristine" folder first,
// since diff needs something to compare with. Where a refusal is expected, the unit or the folder
// is checked as well as the return value.
struct Run
{
    int code = -1;
    QByteArray out;
};

// Runs a program to its end and returns its exit code with stdout and stderr merged, so a failed
// check can print what the tool complained of. A program that does not start, crashes or takes
// longer than 120 seconds gives -1, which no check for code 0 accepts.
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

// Finds the unit by its serial in the manager's current list. An unknown serial gives a default
// DEVINFO with an empty sDrv, which is why the first test checks sDrv before it goes on.
ZWUserProfile::DEVINFO connected(ZWCtrlMgr &mgr, const QString &serial)
{
    for (const ZWUserProfile::DEVINFO &d : mgr.GetDevList()) {
        if (d.sSn == serial)
            return d;
    }
    return {};
}

// lstat looks at the name itself, so a link is not followed to its target. The mask drops the file
// type bits: a plain file's 0100600 becomes 0600. A missing path gives -1, which equals no real
// mode.
int modeOf(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// An archive another user made for the unit: the identity of `serial`,
// and Display.set holding "THEIRS".
bool theirArchive(const QString &path, const QString &serial)
{
    // Under python3 -c, argv[0] is "-c" itself, so the path is argv[1] and the serial argv[2]. The
    // doubled backslashes leave \r\n for Python to turn into the line end. Mode 'w' starts a new
    // archive even where one exists.
    const QString program = QStringLiteral(
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    z.writestr('SYS/USBTRANS/Unit_ID.dat', 'Serial Number=' + sys.argv[2] + '\\r\\n')\n"
        "    z.writestr('APP/Display.set', 'THEIRS')\n");
    return run(QStringLiteral("python3"), {QStringLiteral("-c"), program, path, serial}).code == 0;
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
        // Backups must not exist yet, so that the first BackupDevice below is shown to make the
        // folder itself.
        QVERIFY(!QFileInfo::exists(rig.path(QStringLiteral("Backups"))));

        QVERIFY(mgr->BackupDevice(da));
        QVERIFY(mgr->BackupDevice(db));
        for (const ZWUserProfile::DEVINFO &d : {da, db}) {
            const QString archive = rig.path(QStringLiteral("Backups/%1.mbk").arg(d.nPid));
            QCOMPARE(mgr->backupPath(d), archive);
            // unzip -t reads every entry and checks its CRC without writing anything, so a
            // truncated or damaged archive gives a code other than 0.
            const Run test = run(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive});
            QVERIFY2(test.code == 0, test.out.constData());
            QVERIFY(run(QStringLiteral("zipinfo"), {QStringLiteral("-1"), archive}).out.contains("SYS/USBTRANS/Unit_ID.dat"));
        }
        // Nothing but the archives is left in the folder.
        QStringList left = QDir(rig.path(QStringLiteral("Backups"))).entryList(QDir::Files | QDir::Hidden);
        // Both lists are sorted the same way before the comparison, so the order in which the
        // folder is read does not matter. Hidden files are listed too, so a leftover with a
        // leading dot would show.
        left.sort();
        QStringList wanted{QStringLiteral("%1.mbk").arg(da.nPid), QStringLiteral("%1.mbk").arg(db.nPid)};
        // The archive is named after nPid, not after the serial. Should both units have the same
        // nPid, they share one name, and the wanted list must shrink from two entries to one.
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

        // Only sDrv changes. nPid stays, so the failing backup aims at the same archive name as
        // the good one, and the checksum taken before can show whether that file was touched.
        d.sDrv = rig.units.filePath(QStringLiteral("gone"));
        QVERIFY(!mgr->BackupDevice(d));
        QCOMPARE(md5sum(archive), before);
        // One entry, hidden ones counted, means the failed run left no partial archive beside the
        // good one.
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
        // The copy is taken after the backup and before any change, so it holds the state the
        // restore has to reach. It lies outside the unit's folder, or diff would find it inside
        // the unit.
        const QString pristine = rig.units.filePath(QStringLiteral("pristine"));
        QCOMPARE(run(QStringLiteral("cp"), {QStringLiteral("-a"), unit, pristine}).code, 0);

        // Change and remove files the backup holds.
        const QStringList held = QString::fromUtf8(run(QStringLiteral("zipinfo"), {QStringLiteral("-1"), mgr->backupPath(d)}).out)
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        int changed = 0;
        for (const QString &name : held) {
            // Folder entries end in a slash and have no content to change. Unit_ID files stay as
            // they are because the unit's serial is kept there; .set and .tmp files are left out
            // of this check too.
            if (name.endsWith(QLatin1Char('/')) || name.contains(QLatin1String("Unit_ID"), Qt::CaseInsensitive)
                || name.contains(QLatin1String(".set"), Qt::CaseInsensitive)
                || name.contains(QLatin1String(".tmp"), Qt::CaseInsensitive))
                continue;
            // The two kinds of damage alternate: file 0 is overwritten, file 1 removed, file 2
            // overwritten, and so on. The restore must both replace content and create missing
            // files.
            if (changed % 2)
                QVERIFY(QFile::remove(unit + QLatin1Char('/') + name));
            else
                QVERIFY(writeFile(unit + QLatin1Char('/') + name, "changed"));
            ++changed;
        }
        // With fewer than two files the removal branch would never have run.
        QVERIFY(changed >= 2);
        // The damage must be visible to diff first; otherwise the equal result after the restore
        // would prove nothing.
        QVERIFY(run(QStringLiteral("diff"), {QStringLiteral("-r"), pristine, unit}).code != 0);

        QVERIFY(mgr->RestoreDevice(d, mgr->backupPath(d)));
        const Run diff = run(QStringLiteral("diff"), {QStringLiteral("-r"), pristine, unit});
        QVERIFY2(diff.code == 0, diff.out.constData());
    }

    // The same on a real FAT volume, where names are case-blind.
    void backupAndRestoreOnFat()
    {
        ZW_REQUIRE_FAT();
        Rig rig;
        // Declared after the rig, so it is destroyed before it: the volume is mounted inside
        // rig.units and has to go before the folder that holds it.
        zwtest::FatVolume fat;
        const QString unit = rig.units.filePath(QStringLiteral("FAT"));
        QVERIFY(fat.mount(rig.units.filePath(QStringLiteral("fat.img")), unit, 16 * 1024 * 1024));
        // fusefat refuses names outside its code page: the unit is made
        // beside it, without its Cyrillic name, and copied over.
        const QString scratch = rig.units.filePath(QStringLiteral("scratch"));
        QVERIFY(ZWDemoDevice::writeUnit(scratch));
        QVERIFY(ZWDemoDevice::writeUnitUserFiles(scratch));
        QVERIFY(QFile::remove(scratch + QStringLiteral("/USR/Zo\u00eb \u0414\u043e\u0440\u043e\u0433\u0430.txt")));
        // The trailing "/." copies what is in scratch into the mount point, not a folder named
        // scratch. Plain -r is used, as FAT has no place for the owners and modes that -a would
        // carry over.
        QCOMPARE(run(QStringLiteral("cp"), {QStringLiteral("-r"), scratch + QStringLiteral("/."), unit}).code, 0);
        rig.roots << unit;
        // The mounted unit was not made by addUnit, so its path is added to the colon-separated
        // list by hand. This comes before the manager is made and asked for its devices.
        qputenv("ZW_DEVICE_ROOTS", rig.roots.join(QLatin1Char(':')).toUtf8());
        auto mgr = Rig::manager();
        const ZWUserProfile::DEVINFO d = connected(*mgr, QString::fromLatin1(ZWDemoDevice::kUnitSerial));
        QCOMPARE(d.sDrv, unit);
        QVERIFY(mgr->BackupDevice(d));
        QCOMPARE(run(QStringLiteral("unzip"), {QStringLiteral("-tq"), mgr->backupPath(d)}).code, 0);

        const QString pristine = rig.units.filePath(QStringLiteral("pristine"));
        QCOMPARE(run(QStringLiteral("cp"), {QStringLiteral("-r"), unit, pristine}).code, 0);
        // Three kinds of loss are covered: a file with other content, a missing file and a whole
        // missing folder, which the restore has to make again before it can fill it.
        QVERIFY(writeFile(unit + QStringLiteral("/APP/Display.set"), "edited"));
        QVERIFY(QFile::remove(unit + QStringLiteral("/USR/Favourites.dat")));
        QVERIFY(QDir(unit + QStringLiteral("/UDS/Index")).removeRecursively());
        QVERIFY(run(QStringLiteral("diff"), {QStringLiteral("-r"), pristine, unit}).code != 0);
        QVERIFY(mgr->RestoreDevice(d, mgr->backupPath(d)));
        const Run diff = run(QStringLiteral("diff"), {QStringLiteral("-r"), pristine, unit});
        QVERIFY2(diff.code == 0, diff.out.constData());
        // The manager goes first, while the volume is still mounted and the variable still set.
        // The variable is then removed so that later tests do not look for this mount.
        mgr.reset();
        qunsetenv("ZW_DEVICE_ROOTS");
    }

    // Qt Test calls this after each test function and each data row, also when a failed check left
    // the test early, so no setting of this global carries over into the next one.
    void cleanup() { zwOwnerSeam = nullptr; }

    // Backups is made and used as data/ is: 0700 whatever the umask, an
    // earlier version's folder open to all tightened, the archive 0600.
    void backupsArePrivate_data()
    {
        QTest::addColumn<bool>("earlier");
        QTest::newRow("no Backups yet") << false;
        QTest::newRow("an earlier version's Backups, open to all") << true;
    }
    void backupsArePrivate()
    {
        QFETCH(bool, earlier);
        Rig rig;
        rig.addUnit(QStringLiteral("A"), QStringLiteral("0783AAAA0001"));
        auto mgr = Rig::manager();
        const ZWUserProfile::DEVINFO d = connected(*mgr, QStringLiteral("0783AAAA0001"));
        // With umask 0 nothing trims the modes asked for at creation, so 0700 and 0600 can only
        // come from the backup code. The umask belongs to the whole process, and the guard puts it
        // back even when a check returns early.
        const mode_t saved = ::umask(0);
        const auto restore = qScopeGuard([saved] { ::umask(saved); });
        const QString backups = rig.path(QStringLiteral("Backups"));
        if (earlier) {
            QVERIFY(QDir().mkpath(backups));
            QVERIFY(writeFile(mgr->backupPath(d), "an earlier archive"));
            // Confirms the starting point: under umask 0 the folder really is open to all, so the
            // 0700 checked later is a change.
            QCOMPARE(modeOf(backups), 0777);
        }
        QVERIFY(mgr->BackupDevice(d));
        QCOMPARE(modeOf(backups), 0700);
        QCOMPARE(modeOf(mgr->backupPath(d)), 0600);
        // In the "earlier" row a text file stood at this name. That unzip accepts it now shows the
        // archive was replaced.
        QCOMPARE(run(QStringLiteral("unzip"), {QStringLiteral("-tq"), mgr->backupPath(d)}).code, 0);
        QCOMPARE(QDir(backups).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("%1.mbk").arg(d.nPid)});
    }

    // What another user planted at Backups in a shared program folder (a
    // link to a folder of theirs, their folder open to all) or a file there
    // refuses the backup: nothing is written there or through it.
    void backupFolderRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a link to another user's folder") << "link";
        QTest::newRow("another user's folder, open to all") << "foreign";
        QTest::newRow("a file") << "file";
    }
    void backupFolderRefused()
    {
        QFETCH(QString, kind);
        Rig rig;
        rig.addUnit(QStringLiteral("A"), QStringLiteral("0783AAAA0001"));
        auto mgr = Rig::manager();
        const ZWUserProfile::DEVINFO d = connected(*mgr, QStringLiteral("0783AAAA0001"));
        const QString backups = rig.path(QStringLiteral("Backups"));
        QTemporaryDir theirs;
        // Qt's flags use one hex digit each for owner, user, group and others, so 0x7777 is mode
        // 0777 on disk.
        QVERIFY(QFile::setPermissions(theirs.path(), QFileDevice::Permissions(0x7777)));
        // The rig empties the program folder through links: the plant goes first.
        const auto unplant = qScopeGuard([backups] {
            // Order matters. remove() takes away a file or the link itself but fails on a folder,
            // which is left to removeRecursively(). The other way round, the removal could go
            // through the link into the other folder.
            QFile::remove(backups);
            QDir(backups).removeRecursively();
        });
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(theirs.path(), backups));
            // The linked folder is given away, not the link, so this row has a target that belongs
            // to someone else.
            zwtest::giveToAnother(theirs.path());
        } else if (kind == QLatin1String("foreign")) {
            QVERIFY(QDir().mkpath(backups));
            QVERIFY(QFile::setPermissions(backups, QFileDevice::Permissions(0x7777)));
            zwtest::giveToAnother(backups);
        } else {
            QVERIFY(writeFile(backups, "x"));
        }
        quint32 cause = 0;
        QVERIFY(!mgr->BackupDevice(d, &cause));
        QCOMPARE(cause, quint32(ZWCtrlMgr::FailBackupFolder));
        // For the link row this shows that nothing was written through the link. In the other rows
        // the folder is not involved and stays empty anyway.
        QVERIFY(QDir(theirs.path()).isEmpty());
        if (kind == QLatin1String("foreign")) {
            QVERIFY(QDir(backups).isEmpty());
            // A refused folder must not be tightened either: its mode is still the 0777 it was
            // planted with.
            QCOMPARE(modeOf(backups), 0777);
        } else if (kind == QLatin1String("file")) {
            QCOMPARE(readFile(backups), QByteArray("x"));
        }
    }

    // A restore reads only a plain file of the user's: another user's
    // archive put at the backup's name, a link or a FIFO there is refused,
    // and the unit stays as it was. So is an archive with an entry that
    // cannot go onto the unit.
    void restoreRefusesWhatIsNotTheUsers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<quint32>("cause");
        QTest::newRow("another user's archive") << "foreign" << quint32(ZWCtrlMgr::FailBackupNotOwn);
        QTest::newRow("a link to the user's archive") << "link" << quint32(ZWCtrlMgr::FailBackupNotOwn);
        QTest::newRow("a FIFO") << "fifo" << quint32(ZWCtrlMgr::FailBackupNotOwn);
        QTest::newRow("an entry leading out of the unit") << "unsafe" << quint32(ZWCtrlMgr::FailUnsafeEntry);
    }
    void restoreRefusesWhatIsNotTheUsers()
    {
        QFETCH(QString, kind);
        QFETCH(quint32, cause);
        Rig rig;
        const QString unit = rig.addUnit(QStringLiteral("A"), QStringLiteral("0783AAAA0001"));
        QVERIFY(ZWDemoDevice::writeUnitUserFiles(unit));
        auto mgr = Rig::manager();
        const ZWUserProfile::DEVINFO d = connected(*mgr, QStringLiteral("0783AAAA0001"));
        QVERIFY(mgr->BackupDevice(d));
        const QString archive = mgr->backupPath(d);
        const QString mine = rig.path(QStringLiteral("Backups/mine.mbk"));
        if (kind == QLatin1String("foreign")) {
            QVERIFY(QFile::remove(archive));
            QVERIFY(theirArchive(archive, d.sSn));
            zwtest::giveToAnother(archive);
        } else if (kind == QLatin1String("link")) {
            QVERIFY(QFile::rename(archive, mine));
            // The target is the user's own good archive, so only the link at the backup's name can
            // be the reason for the refusal.
            QVERIFY(QFile::link(mine, archive));
        } else if (kind == QLatin1String("fifo")) {
            QVERIFY(QFile::remove(archive));
            // Opening a FIFO for reading normally waits for a writer, and none comes here. A
            // restore that simply opened the name would hang instead of failing.
            QCOMPARE(::mkfifo(QFile::encodeName(archive).constData(), 0600), 0);
        } else {
            QVERIFY(QFile::remove(archive));
            QVERIFY(theirArchive(archive, d.sSn));
            // Mode 'a' adds the entry to an otherwise usable archive with the right serial. It is
            // not given to another user, so the ownership check passes and the entry's name is
            // what gets refused. From the unit's folder, "../outside.txt" would land beside it,
            // where the last check looks.
            QCOMPARE(run(QStringLiteral("python3"),
                         {QStringLiteral("-c"),
                          QStringLiteral("import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'a') as z:\n"
                                         "    z.writestr('../outside.txt', 'x')\n"),
                          archive})
                         .code,
                     0);
        }
        const QString pristine = rig.units.filePath(QStringLiteral("pristine"));
        QCOMPARE(run(QStringLiteral("cp"), {QStringLiteral("-a"), unit, pristine}).code, 0);
        quint32 failure = 0;
        QVERIFY(!mgr->RestoreDevice(d, archive, &failure));
        QCOMPARE(failure, cause);
        const Run diff = run(QStringLiteral("diff"), {QStringLiteral("-r"), pristine, unit});
        QVERIFY2(diff.code == 0, diff.out.constData());
        QVERIFY(!QFileInfo::exists(rig.units.filePath(QStringLiteral("outside.txt"))));
    }

    // Another user swaps an archive of theirs in at the backup's name and
    // back, over and over (a helper thread), while restores run: a restore
    // restores the user's archive or refuses, never theirs.
    void restoreWhileTheArchiveIsSwapped()
    {
        Rig rig;
        const QString unit = rig.addUnit(QStringLiteral("A"), QStringLiteral("0783AAAA0001"));
        auto mgr = Rig::manager();
        const ZWUserProfile::DEVINFO d = connected(*mgr, QStringLiteral("0783AAAA0001"));
        // Written before the backup, so the archive holds "ours". The three possible contents then
        // tell the source apart: "ours" from the archive, "changed" from the loop, "THEIRS" from
        // the swapped file.
        QVERIFY(writeFile(unit + QStringLiteral("/APP/Display.set"), "ours"));
        QVERIFY(mgr->BackupDevice(d));
        zwtest::FolderSwapper swapper(mgr->backupPath(d));
        // The other archive carries the same serial, so the unit's identity alone cannot rule it
        // out. It has to be complete and given away before the thread starts swapping.
        QVERIFY(theirArchive(swapper.theirs, d.sSn));
        zwtest::giveToAnother(swapper.theirs);
        swapper.start();
        for (int i = 0; i < 20; ++i) {
            // Set again in each round; otherwise "ours" left by an earlier success would hide a
            // later restore that did nothing.
            QVERIFY(writeFile(unit + QStringLiteral("/APP/Display.set"), "changed"));
            quint32 failure = 0;
            const bool ok = mgr->RestoreDevice(d, mgr->backupPath(d), &failure);
            // Two refusals are accepted: the file found was not the user's, or no file was at the
            // name at that moment. Another cause fails the test and is printed in hex.
            QVERIFY2(ok || failure == ZWCtrlMgr::FailBackupNotOwn || failure == ZWCtrlMgr::FailNoBackup,
                     qPrintable(QString::number(failure, 16)));
            // Success must give "ours", and a refusal must leave "changed". "THEIRS" fails in both
            // cases, as does a refusal that had already written something.
            QCOMPARE(readFile(unit + QStringLiteral("/APP/Display.set")), ok ? QByteArray("ours") : QByteArray("changed"));
        }
        // Without at least one swap the rounds above would only have repeated a plain restore.
        QVERIFY(swapper.stop() > 0);
    }

    // The archive column is a name under the program folder, except "good", which stands for the
    // real backup. "Backups" is the folder the backup has just made, so that path exists but is no
    // file.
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
        // A zip begins with the letters PK, so a look at those two bytes alone would take this
        // file for an archive.
        QVERIFY(writeFile(rig.path(QStringLiteral("junk.mbk")), "PK not really"));
        const QString path = archive == QLatin1String("good") ? mgr->backupPath(d) : rig.path(archive);
        // The archive is good here, so the missing unit is the only thing left that can make the
        // restore fail.
        if (!reachable)
            d.sDrv = rig.units.filePath(QStringLiteral("gone"));
        QVERIFY(!mgr->RestoreDevice(d, path));
    }
};

ZW_TEST(TestCtrlBackup)
#include "tst_backupdevice.moc"
