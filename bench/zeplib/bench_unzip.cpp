// bench_zeplib_unzip [folder]: zepUnzip::unzip against Info-ZIP's unzip on
// the same archives in this run, five rounds each, the two taking turns
// (each going first in turn); the best and the median round count:
//   one 1 GiB file (goal: at most 1.3 times unzip's time),
//   20,000 small files in 200 folders (goal: at most 1.3 times).
// Ours includes opening and listing the archive. The archives are made
// with zip -r (not timed) in the folder given, or in the temporary folder,
// and removed afterwards.
#include "zepUnzip.h"

#include "BenchFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

QTextStream out(stdout);

// Half random, half repeated text: deflate has work on both kinds.
QByteArray block(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    const int half = size / 2;
    gen.fillRange(reinterpret_cast<quint32 *>(bytes.data()), half / 4);
    const QByteArray text("map tile 0042 vendor 7 region EU detailed_map ");
    for (int i = half; i < size; ++i)
        bytes[i] = text.at(i % text.size());
    return bytes;
}

bool run(const QString &program, const QStringList &args, const QString &dir)
{
    QProcess tool;
    tool.setWorkingDirectory(dir);
    tool.start(program, args);
    return tool.waitForFinished(-1) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

struct Times
{
    std::vector<double> tool, ours;
};

// The rounds of unzip and zepUnzip; false on a failure.
bool measure(const QString &archive, const QString &work, Times *times)
{
    constexpr int kRounds = 5;
    const QString a = work + QStringLiteral("/out-unzip");
    const QString b = work + QStringLiteral("/out-zepUnzip");
    for (int round = 0; round < kRounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            // Only the side about to run starts afresh: the last round's two
            // trees are compared.
            const bool tool = (round + turn) % 2 == 0;
            QDir(tool ? a : b).removeRecursively();
            QElapsedTimer timer;
            timer.start();
            if (tool) {
                if (!run(QStringLiteral("unzip"), {QStringLiteral("-q"), archive, QStringLiteral("-d"), a}, work))
                    return false;
                times->tool.push_back(timer.nsecsElapsed() / 1e9);
            } else {
                zepUnzip unzip;
                if (!unzip.setZipFile(archive) || !unzip.unzip(b)) {
                    out << "zepUnzip: " << unzip.errorString() << "\n";
                    return false;
                }
                times->ours.push_back(timer.nsecsElapsed() / 1e9);
            }
        }
    }
    const bool same = run(QStringLiteral("diff"), {QStringLiteral("-rq"), a, b}, work);
    QDir(a).removeRecursively();
    QDir(b).removeRecursively();
    if (!same)
        out << "EXTRACTED TREES DIFFER\n";
    return same;
}

void print(const char *what, const Times &t, double goal)
{
    const double tool = benchMedian(t.tool), ours = benchMedian(t.ours);
    const double bestTool = *std::min_element(t.tool.begin(), t.tool.end());
    const double bestOurs = *std::min_element(t.ours.begin(), t.ours.end());
    out << what << ": unzip median " << QString::number(tool, 'f', 3) << " s (best "
        << QString::number(bestTool, 'f', 3) << "), zepUnzip median " << QString::number(ours, 'f', 3)
        << " s (best " << QString::number(bestOurs, 'f', 3) << "), ratio " << QString::number(ours / tool, 'f', 2)
        << " (best " << QString::number(bestOurs / bestTool, 'f', 2) << "; goal <= " << QString::number(goal, 'f', 2)
        << ")\n";
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString base = app.arguments().value(1);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    const QString work = base + QStringLiteral("/zw_bench_unzip");
    QDir(work).removeRecursively();
    QDir().mkpath(work + QStringLiteral("/big"));

    out << "writing 1 GiB to " << work << "\n";
    out.flush();
    {
        QFile file(work + QStringLiteral("/big/map.img"));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        for (int i = 0; i < 1024; ++i) {
            if (file.write(block(1 << 20, quint32(i))) != (1 << 20))
                return 1;
        }
    }
    for (int f = 0; f < 200; ++f) {
        const QString folder = work + QStringLiteral("/small/d%1").arg(f);
        QDir().mkpath(folder);
        for (int i = 0; i < 100; ++i) {
            QFile file(folder + QStringLiteral("/f%1.dat").arg(i));
            if (!file.open(QIODevice::WriteOnly) || file.write(block(512 + (i * 37) % 2048, quint32(f * 100 + i))) < 0)
                return 1;
        }
    }
    if (!run(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("big.zip"), QStringLiteral("big")}, work)
        || !run(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("small.zip"), QStringLiteral("small")}, work)) {
        out << "zip failed\n";
        return 1;
    }
    QDir(work + QStringLiteral("/big")).removeRecursively();
    QDir(work + QStringLiteral("/small")).removeRecursively();

    int rc = 0;
    Times big, small;
    if (measure(work + QStringLiteral("/big.zip"), work, &big))
        print("1 GiB file      ", big, 1.3);
    else
        rc = 1;
    if (measure(work + QStringLiteral("/small.zip"), work, &small))
        print("20,000 files    ", small, 1.3);
    else
        rc = 1;
    QDir(work).removeRecursively();
    return rc;
}
