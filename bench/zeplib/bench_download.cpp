// bench_zeplib_download [MiB]: a 512 MiB (or MiB) download from the stand-in
// file store through zepHttp::getAmazonFile (MD5 computed while the data
// arrives) against the least any download that checks its MD5 can take:
// max(`curl -o`, `md5sum` of the same file), each a process of its own.
// Twice: on an idle machine, and on a loaded one, where every measured
// process runs on the same cores beside busy loops (bench/BenchLoad.h; the
// stand-in server runs elsewhere). Five rounds each, the sides taking turns
// (each going first in turn); the best and the median round of each count.
// Goals: time at most 1.2 x max(curl -o, md5sum) loaded, peak resident
// memory at most 2 x curl's. The files live in the temporary folder and are
// removed after.
#include "WebStandIn.h"
#include "zepHttp.h"

#include "BenchFiles.h"
#include "../BenchLoad.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kRounds = 5;

double seconds(const timeval &t)
{
    return double(t.tv_sec) + double(t.tv_usec) * 1e-6;
}

// Child modes, each printing "<peak KiB> <cpu seconds> <md5 or ->":
//   ours URL FILE    getAmazonFile in this process
//   tool COMMAND     the shell command, its processes' peak and time
int child(const QStringList &args)
{
    QTextStream out(stdout);
    rusage usage {};
    if (args.value(1) == QLatin1String("ours")) {
        zepHttp http;
        if (!http.getAmazonFile(args.value(2), args.value(3)))
            return 1;
        getrusage(RUSAGE_SELF, &usage);
        out << usage.ru_maxrss << ' ' << seconds(usage.ru_utime) + seconds(usage.ru_stime) << " -\n";
        return 0;
    }
    QProcess shell;
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), args.value(2)});
    if (!shell.waitForFinished(-1) || shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        return 1;
    const QByteArray digest = shell.readAllStandardOutput().left(32);
    getrusage(RUSAGE_CHILDREN, &usage);
    out << usage.ru_maxrss << ' ' << seconds(usage.ru_utime) + seconds(usage.ru_stime) << ' '
        << (digest.isEmpty() ? QByteArray("-") : digest) << "\n";
    return 0;
}

struct Round
{
    double seconds = -1;
    long peakKiB = 0;
    double cpu = 0;
    QByteArray digest;
};

Round runChild(const QStringList &args, bool loaded)
{
    QProcess p;
    QElapsedTimer timer;
    timer.start();
    if (loaded)
        p.start(QStringLiteral("taskset"), bench::pinned(QCoreApplication::applicationFilePath(), args));
    else
        p.start(QCoreApplication::applicationFilePath(), args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    const double seconds = timer.nsecsElapsed() / 1e9;
    const QList<QByteArray> fields = p.readAllStandardOutput().trimmed().split(' ');
    return {seconds, fields.value(0).toLong(), fields.value(1).toDouble(), fields.value(2)};
}

QString quoted(const QString &path)
{
    return QLatin1Char('\'') + QString(path).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().value(1) == QLatin1String("ours") || app.arguments().value(1) == QLatin1String("tool"))
        return child(app.arguments());

    QTextStream out(stdout);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        out << "no temporary folder\n";
        return 1;
    }
    const QString source = dir.filePath(QStringLiteral("store.bin"));
    const QString viaCurl = dir.filePath(QStringLiteral("curl.bin"));
    const QString viaZep = dir.filePath(QStringLiteral("zep.bin"));
    const qint64 mib = app.arguments().value(1, QStringLiteral("512")).toLongLong();
    out << "writing " << mib << " MiB to " << source << "\n";
    out.flush();
    if (mib <= 0 || !makeBenchFile(source, mib << 20)) {
        out << "cannot write " << source << "\n";
        return 1;
    }

    WebStandIn web;
    if (!web.start()) {
        out << web.errorString() << "\n";
        return 1;
    }
    web.setRoute(QStringLiteral("/store.bin"), WebStandIn::Reply::fileStore(source));
    const QString url = web.url(QStringLiteral("/store.bin")).toString();
    // The server hashes the file once for its ETag; keep that out of the rounds.
    {
        QProcess head;
        head.start(QStringLiteral("curl"), {QStringLiteral("-sfI"), url});
        head.waitForFinished(-1);
    }

    const QString curlOnly = QStringLiteral("curl -sf -o %1 %2").arg(quoted(viaCurl), quoted(url));
    const QString md5Only = QStringLiteral("md5sum %1").arg(quoted(source));
    out << "rounds of curl -o, md5sum and getAmazonFile, each process on its own\n";
    out.flush();
    for (const bool loaded : {false, true}) {
        std::unique_ptr<bench::Load> load;
        if (loaded)
            load = std::make_unique<bench::Load>();
        std::vector<double> tCurl, tOurs, tMd5, tFloor, cCurl, cOurs, cMd5;
        long peakCurl = 0, peakOurs = 0;
        QByteArray toolDigest;
        for (int round = 0; round < kRounds; ++round) {
            Round curl, ours, md5;
            for (int turn = 0; turn < 3; ++turn) {
                switch ((round + turn) % 3) {
                case 0:
                    QFile::remove(viaCurl);
                    curl = runChild({QStringLiteral("tool"), curlOnly}, loaded);
                    QFile::remove(viaCurl);
                    break;
                case 1:
                    md5 = runChild({QStringLiteral("tool"), md5Only}, loaded);
                    break;
                default:
                    QFile::remove(viaZep);
                    ours = runChild({QStringLiteral("ours"), url, viaZep}, loaded);
                    QFile::remove(viaZep);
                    break;
                }
            }
            if (curl.seconds < 0 || ours.seconds < 0 || md5.seconds < 0) {
                out << "a download failed\n";
                return 1;
            }
            tCurl.push_back(curl.seconds);
            tOurs.push_back(ours.seconds);
            tMd5.push_back(md5.seconds);
            tFloor.push_back(qMax(curl.seconds, md5.seconds));
            cCurl.push_back(curl.cpu);
            cOurs.push_back(ours.cpu);
            cMd5.push_back(md5.cpu);
            peakCurl = qMax(peakCurl, curl.peakKiB);
            peakOurs = qMax(peakOurs, ours.peakKiB);
            toolDigest = md5.digest;
        }
        const auto best = [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); };
        out << (loaded ? QStringLiteral("loaded (%1):\n").arg(load->describe()) : QStringLiteral("idle:\n"));
        out << QStringLiteral("  curl -o:       best %1 s, median %2 s, cpu %3 s, peak %4 MiB\n")
                   .arg(best(tCurl), 0, 'f', 3)
                   .arg(benchMedian(tCurl), 0, 'f', 3)
                   .arg(benchMedian(cCurl), 0, 'f', 3)
                   .arg(peakCurl / 1024.0, 0, 'f', 1);
        out << QStringLiteral("  md5sum:        best %1 s, median %2 s, cpu %3 s (md5 %4)\n")
                   .arg(best(tMd5), 0, 'f', 3)
                   .arg(benchMedian(tMd5), 0, 'f', 3)
                   .arg(benchMedian(cMd5), 0, 'f', 3)
                   .arg(QString::fromLatin1(toolDigest));
        out << QStringLiteral("  getAmazonFile: best %1 s, median %2 s, cpu %3 s, peak %4 MiB\n")
                   .arg(best(tOurs), 0, 'f', 3)
                   .arg(benchMedian(tOurs), 0, 'f', 3)
                   .arg(benchMedian(cOurs), 0, 'f', 3)
                   .arg(peakOurs / 1024.0, 0, 'f', 1);
        out << QStringLiteral("  ratio to max(curl -o, md5sum): median %1, best %2 (goal <= 1.2 loaded); "
                              "peak memory to curl's %3 (goal <= 2)\n")
                   .arg(benchMedian(tOurs) / benchMedian(tFloor), 0, 'f', 2)
                   .arg(best(tOurs) / best(tFloor), 0, 'f', 2)
                   .arg(double(peakOurs) / peakCurl, 0, 'f', 2);
        out.flush();
    }
    return 0;
}
