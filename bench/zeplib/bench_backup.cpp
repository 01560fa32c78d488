// bench_zeplib_backup [folder]: zepPnd::saveBackup of a unit-sized tree
// (about 300 MiB in 3,000 files across APP, UDS, USR and SYS/USBTRANS)
// against zip -r -6 of the same folders, and zepPnd::restoreBackup of the
// archive against unzip -o of it, best of three each in this run (goals: at
// most 1.1 times zip's time, 1.3 times unzip's). The tree is made in the
// folder given, or in the temporary folder, and removed afterwards.
// restoreBackup ends with one sync of the unit's file system, so that what
// it reports restored is on the unit; unzip -o leaves that to the system.
// Its ratio is printed against "unzip -o, then sync -f" (the same sync of
// the same file system: like with like) and against unzip -o alone. On a
// shared machine the sync also writes what other programs left unwritten.
#include "BenchFiles.h"
#include "pndfixture.h"
#include "zepPnd.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>

namespace {

bool tool(const QString &folder, const QString &program, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString work = benchWorkFolder(app.arguments().value(1), "zw_bench_backup");
    const QString unit = work + QStringLiteral("/UNIT");

    if (!makeUnitTree(unit, 2500, 60 << 10, 40, 500)) {
        out << "cannot write the tree in " << work << "\n";
        return 1;
    }

    devtest::PndFields fields;
    fields.connected = true;
    fields.unitDrive = unit;
    zepPnd pnd;
    fields.load(pnd);

    const QString zipped = work + QStringLiteral("/zip.zip");
    const QString backup = work + QStringLiteral("/unit.mbk");
    double zipTime = 1e300, backupTime = 1e300, unzipTime = 1e300, unzipSyncTime = 1e300, restoreTime = 1e300;
    for (int round = 0; round < 3; ++round) {
        QFile::remove(zipped);
        QElapsedTimer timer;
        timer.start();
        if (!tool(unit, QStringLiteral("zip"),
                  {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-6"), zipped, QStringLiteral("APP"),
                   QStringLiteral("UDS"), QStringLiteral("USR"), QStringLiteral("SYS/USBTRANS")})) {
            out << "zip failed\n";
            return 1;
        }
        zipTime = qMin(zipTime, timer.nsecsElapsed() / 1e9);

        timer.restart();
        if (!pnd.saveBackup(backup)) {
            out << "saveBackup failed: " << pnd.lastError() << "\n";
            return 1;
        }
        backupTime = qMin(backupTime, timer.nsecsElapsed() / 1e9);

        timer.restart();
        if (!tool(unit, QStringLiteral("unzip"), {QStringLiteral("-qo"), backup})) {
            out << "unzip failed\n";
            return 1;
        }
        unzipTime = qMin(unzipTime, timer.nsecsElapsed() / 1e9);
        tool(unit, QStringLiteral("sync"), {QStringLiteral("-f"), unit});
        unzipSyncTime = qMin(unzipSyncTime, timer.nsecsElapsed() / 1e9);

        timer.restart();
        if (!pnd.restoreBackup(backup)) {
            out << "restoreBackup failed: " << pnd.lastError() << "\n";
            return 1;
        }
        restoreTime = qMin(restoreTime, timer.nsecsElapsed() / 1e9);
    }
    QDir(work).removeRecursively();

    out << "zip -r -6      " << QString::number(zipTime, 'f', 3) << " s\n";
    out << "saveBackup     " << QString::number(backupTime, 'f', 3) << " s\n";
    out << "unzip -o       " << QString::number(unzipTime, 'f', 3) << " s\n";
    out << "unzip -o+sync  " << QString::number(unzipSyncTime, 'f', 3) << " s\n";
    out << "restoreBackup  " << QString::number(restoreTime, 'f', 3) << " s (synced)\n";
    out << "ratio saveBackup/zip " << QString::number(backupTime / zipTime, 'f', 2) << " (goal <= 1.10)\n";
    out << "ratio restoreBackup/(unzip -o+sync) " << QString::number(restoreTime / unzipSyncTime, 'f', 2)
        << " (goal <= 1.30)\n";
    out << "ratio restoreBackup/unzip -o (sync not in unzip's figure) "
        << QString::number(restoreTime / unzipTime, 'f', 2) << "\n";
    return 0;
}
