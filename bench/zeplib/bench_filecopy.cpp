// bench_zeplib_filecopy [file]: zepInstallAction::FileCopy of a large file
// against the cp tool, both run three times onto the same folder in this
// run; prints the best time of each and their ratio (goal: at most 1.1).
// Neither figure includes reaching the disk: FileCopy leaves the sync to the
// end of the install (one sync of the device's volumes), as cp leaves it to
// the system. The figures with a sync of the copy after each ("cp, then
// sync" against "FileCopy, then sync") are printed too.
// Without a file argument it writes a 1 GiB file to the temporary folder
// and removes it (and the copies) afterwards.
#include "zepInstallAction.h"

#include "BenchFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QString path = app.arguments().value(1);
    const bool own = path.isEmpty();
    const QString temp = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    if (own) {
        path = temp + QStringLiteral("/zw_bench_copy.bin");
        out << "writing 1 GiB to " << path << "\n";
        out.flush();
        if (!makeBenchFile(path, qint64(1) << 30, 7)) {
            out << "cannot write " << path << "\n";
            return 1;
        }
    }
    const QString toolCopy = temp + QStringLiteral("/zw_bench_copy.cp");
    const QString ourCopy = temp + QStringLiteral("/zw_bench_copy.ours");

    double bestOurs = 1e300;
    double bestTool = 1e300;
    double bestSynced = 1e300;
    double bestOursSynced = 1e300;
    bool ok = true;
    for (int round = 0; round < 3; ++round) {
        QFile::remove(toolCopy);
        QElapsedTimer timer;
        timer.start();
        // --reflink=never and no sparse detection: a plain byte copy, as ours.
        QProcess::execute(QStringLiteral("cp"), {QStringLiteral("--reflink=never"), QStringLiteral("--sparse=never"), path, toolCopy});
        bestTool = qMin(bestTool, timer.nsecsElapsed() / 1e9);
        QProcess::execute(QStringLiteral("sync"), {toolCopy});
        bestSynced = qMin(bestSynced, timer.nsecsElapsed() / 1e9);

        // Onto no file, as cp: replacing a large file costs its removal.
        QFile::remove(ourCopy);
        zepInstallAction action;
        timer.restart();
        ok = action.FileCopy(path, ourCopy, true) && ok;
        bestOurs = qMin(bestOurs, timer.nsecsElapsed() / 1e9);
        QProcess::execute(QStringLiteral("sync"), {ourCopy});
        bestOursSynced = qMin(bestOursSynced, timer.nsecsElapsed() / 1e9);
    }
    const bool same = QProcess::execute(QStringLiteral("cmp"), {QStringLiteral("-s"), path, ourCopy}) == 0;
    QFile::remove(toolCopy);
    QFile::remove(ourCopy);
    if (own)
        QFile::remove(path);

    out << "cp             " << QString::number(bestTool, 'f', 3) << " s\n";
    out << "FileCopy       " << QString::number(bestOurs, 'f', 3) << " s\n";
    out << "cp+sync        " << QString::number(bestSynced, 'f', 3) << " s\n";
    out << "FileCopy+sync  " << QString::number(bestOursSynced, 'f', 3) << " s\n";
    out << "ratio FileCopy/cp (page cache, no sync) " << QString::number(bestOurs / bestTool, 'f', 2)
        << " (goal <= 1.10)\n";
    out << "ratio (FileCopy+sync)/(cp+sync) (on disk) " << QString::number(bestOursSynced / bestSynced, 'f', 2)
        << " (goal <= 1.10)\n";
    if (!ok || !same) {
        out << "COPY FAILED OR DIFFERS\n";
        return 1;
    }
    return 0;
}
