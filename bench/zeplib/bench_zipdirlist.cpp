// bench_zeplib_zipdirlist [folder]: zepUnzip::zipDirList of a device-sized
// tree (the folders a backup takes: APP, UDS, USR, SYS/USBTRANS; about
// 300 MiB in 1,500 files) against zip -r -6 of the same tree, best of three
// each in this run (goal: at most 1.1 times zip's time). The tree is made
// in the folder given, or in the temporary folder, and removed afterwards.
#include "BenchFiles.h"
#include "zepUnzip.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString work = benchWorkFolder(app.arguments().value(1), "zw_bench_zipdirlist");
    const QString unit = work + QStringLiteral("/UNIT");

    // A few large databases, many mid-sized user files, small settings.
    if (!makeUnitTree(unit, 1200, 100 << 10, 30, 300)) {
        out << "cannot write the tree in " << work << "\n";
        return 1;
    }

    const QStringList sets{unit + QStringLiteral("/APP|*.set|*.tmp|*.pin"), unit + QStringLiteral("/UDS|*.*"),
                            unit + QStringLiteral("/USR|*.*"), unit + QStringLiteral("/SYS/USBTRANS|*.dat")};
    double tool = 1e300;
    double ours = 1e300;
    for (int round = 0; round < 3; ++round) {
        QFile::remove(work + QStringLiteral("/zip.zip"));
        QElapsedTimer timer;
        timer.start();
        QProcess zip;
        zip.setWorkingDirectory(unit);
        zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-6"),
                                          work + QStringLiteral("/zip.zip"), QStringLiteral("APP"), QStringLiteral("UDS"),
                                          QStringLiteral("USR"), QStringLiteral("SYS/USBTRANS")});
        if (!zip.waitForFinished(-1) || zip.exitCode() != 0) {
            out << "zip failed\n";
            return 1;
        }
        tool = qMin(tool, timer.nsecsElapsed() / 1e9);

        timer.restart();
        zepUnzip unzip;
        if (!unzip.zipDirList(work + QStringLiteral("/ours.zip"), sets, unit + QStringLiteral("/"), QString())) {
            out << "zipDirList failed\n";
            return 1;
        }
        ours = qMin(ours, timer.nsecsElapsed() / 1e9);
    }
    const qint64 zipSize = QFileInfo(work + QStringLiteral("/zip.zip")).size();
    const qint64 ourSize = QFileInfo(work + QStringLiteral("/ours.zip")).size();
    QDir(work).removeRecursively();

    out << "zip -r -6   " << QString::number(tool, 'f', 3) << " s, " << zipSize << " bytes\n";
    out << "zipDirList  " << QString::number(ours, 'f', 3) << " s, " << ourSize << " bytes\n";
    out << "ratio zipDirList/zip " << QString::number(ours / tool, 'f', 2) << " (goal <= 1.10)\n";
    return 0;
}
