// bench_zeplib_md5 [file]: the MD5 of a large file through zepMD5 against
// the md5sum tool, both run three times on the same (cached) file in this
// run; prints the best time of each and their ratio (goal: at most 1.1).
// Without a file argument it writes a 1 GiB file to the temporary folder
// and removes it afterwards.
#include "zepMD5.h"

#include "BenchFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QString path = app.arguments().value(1);
    const bool own = path.isEmpty();
    if (own) {
        path = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/zw_bench_md5.bin");
        out << "writing 1 GiB to " << path << "\n";
        out.flush();
        if (!makeBenchFile(path, qint64(1) << 30, 42)) {
            out << "cannot write " << path << "\n";
            return 1;
        }
    }

    double bestOurs = 1e300;
    double bestTool = 1e300;
    QString ours;
    QString tool;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        QProcess md5sum;
        md5sum.start(QStringLiteral("md5sum"), {path});
        md5sum.waitForFinished(-1);
        bestTool = qMin(bestTool, timer.nsecsElapsed() / 1e9);
        tool = QString::fromLatin1(md5sum.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0);

        zepMD5 md5;
        timer.restart();
        md5.hashFile(path);
        bestOurs = qMin(bestOurs, timer.nsecsElapsed() / 1e9);
        ours = md5.resultHex();
    }
    if (own)
        QFile::remove(path);

    out << "md5sum   " << tool << "  " << QString::number(bestTool, 'f', 3) << " s\n";
    out << "zepMD5   " << ours << "  " << QString::number(bestOurs, 'f', 3) << " s\n";
    out << "ratio zepMD5/md5sum " << QString::number(bestOurs / bestTool, 'f', 2) << " (goal <= 1.10)\n";
    if (ours != tool) {
        out << "DIGESTS DIFFER\n";
        return 1;
    }
    return 0;
}
