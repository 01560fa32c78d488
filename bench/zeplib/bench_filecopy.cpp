// bench_zeplib_filecopy [file]: zepInstallAction::FileCopy of a large file
// against the cp tool as it copies by default (inside the kernel,
// copy_file_range, where the file system allows it), onto the same folder
// in this run: five rounds, the two taking turns (each going first in
// turn); prints the best and the median of each and their ratio (goal: at
// most 1.05). Neither figure includes reaching the disk: FileCopy leaves
// the sync to the end of the install (one sync of the device's volumes), as
// cp leaves it to the system; the same rounds with a sync of the copy after
// each ("cp, then sync" against "FileCopy, then sync") are printed too.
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

#include <algorithm>
#include <vector>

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

    constexpr int kRounds = 5;
    std::vector<double> tool, ours, toolSynced, oursSynced;
    bool ok = true;
    for (int round = 0; round < kRounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            QElapsedTimer timer;
            if ((round + turn) % 2 == 0) {
                QFile::remove(toolCopy);
                timer.start();
                // --sparse=never: no look for holes, a plain copy, as ours.
                QProcess::execute(QStringLiteral("cp"), {QStringLiteral("--sparse=never"), path, toolCopy});
                tool.push_back(timer.nsecsElapsed() / 1e9);
                QProcess::execute(QStringLiteral("sync"), {toolCopy});
                toolSynced.push_back(timer.nsecsElapsed() / 1e9);
            } else {
                // Onto no file, as cp: replacing a large file costs its removal.
                QFile::remove(ourCopy);
                zepInstallAction action;
                timer.start();
                ok = action.FileCopy(path, ourCopy, true) && ok;
                ours.push_back(timer.nsecsElapsed() / 1e9);
                QProcess::execute(QStringLiteral("sync"), {ourCopy});
                oursSynced.push_back(timer.nsecsElapsed() / 1e9);
            }
        }
    }
    const bool same = QProcess::execute(QStringLiteral("cmp"), {QStringLiteral("-s"), path, ourCopy}) == 0;
    QFile::remove(toolCopy);
    QFile::remove(ourCopy);
    if (own)
        QFile::remove(path);

    const auto line = [&](const char *what, const std::vector<double> &v) {
        out << what << " median " << QString::number(benchMedian(v), 'f', 3) << " s, best "
            << QString::number(*std::min_element(v.begin(), v.end()), 'f', 3) << " s\n";
    };
    line("cp            ", tool);
    line("FileCopy      ", ours);
    line("cp+sync       ", toolSynced);
    line("FileCopy+sync ", oursSynced);
    out << "ratio FileCopy/cp (page cache, no sync): median " << QString::number(benchMedian(ours) / benchMedian(tool), 'f', 2)
        << ", best " << QString::number(*std::min_element(ours.begin(), ours.end()) / *std::min_element(tool.begin(), tool.end()), 'f', 2)
        << " (goal <= 1.05)\n";
    out << "ratio (FileCopy+sync)/(cp+sync) (on disk): median "
        << QString::number(benchMedian(oursSynced) / benchMedian(toolSynced), 'f', 2) << "\n";
    if (!ok || !same) {
        out << "COPY FAILED OR DIFFERS\n";
        return 1;
    }
    return 0;
}
