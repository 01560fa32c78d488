// bench_zeplib_download [MiB]: a 512 MiB (or MiB) download from the stand-in
// file store through zepHttp::getAmazonFile (MD5 computed while the data
// arrives) against `curl -o` alone (the headline), and against
// `curl | tee FILE | md5sum` (the same work as ours: the file and its
// digest) on a second line. Each download runs in a process of its own, so
// its peak resident memory is its own; three rounds, the sides taking turns
// (each going first in turn); the fastest and the median round of each
// count. Goals: time at most 1.2 x curl -o, peak memory at most 2 x.
// A last line times `md5sum` over the finished file alone: the least any
// download that checks the file's MD5 can take, on a link as fast as this
// machine's loopback.
// The files live in the temporary folder and are removed after.
#include "WebStandIn.h"
#include "zepHttp.h"

#include "BenchFiles.h"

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

constexpr int kRounds = 3;

long childrenPeakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

// Child modes, each printing "<peak KiB> <md5 or ->":
//   ours URL FILE    getAmazonFile in this process
//   tool COMMAND     the shell command, its processes' peak
int child(const QStringList &args)
{
    QTextStream out(stdout);
    if (args.value(1) == QLatin1String("ours")) {
        zepHttp http;
        if (!http.getAmazonFile(args.value(2), args.value(3)))
            return 1;
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        out << usage.ru_maxrss << " -\n";
        return 0;
    }
    QProcess shell;
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), args.value(2)});
    if (!shell.waitForFinished(-1) || shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        return 1;
    const QByteArray digest = shell.readAllStandardOutput().left(32);
    out << childrenPeakKiB() << ' ' << (digest.isEmpty() ? QByteArray("-") : digest) << "\n";
    return 0;
}

struct Round
{
    double seconds = -1;
    long peakKiB = 0;
    QByteArray digest;
};

Round runChild(const QStringList &args)
{
    QProcess p;
    QElapsedTimer timer;
    timer.start();
    p.start(QCoreApplication::applicationFilePath(), args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    const double seconds = timer.nsecsElapsed() / 1e9;
    const QList<QByteArray> fields = p.readAllStandardOutput().trimmed().split(' ');
    return {seconds, fields.value(0).toLong(), fields.value(1)};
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
    const QString curlTee = QStringLiteral("curl -sf %1 | tee %2 | md5sum").arg(quoted(url), quoted(viaCurl));
    const QString md5Only = QStringLiteral("md5sum %1").arg(quoted(source));
    std::vector<double> tCurl, tTee, tOurs, tMd5;
    long peakCurl = 0, peakTee = 0, peakOurs = 0;
    QByteArray toolDigest;
    for (int round = 0; round < kRounds; ++round) {
        Round curl, tee, ours, md5;
        const auto runCurl = [&] {
            QFile::remove(viaCurl);
            curl = runChild({QStringLiteral("tool"), curlOnly});
            tee = runChild({QStringLiteral("tool"), curlTee});
            QFile::remove(viaCurl);
            md5 = runChild({QStringLiteral("tool"), md5Only});
        };
        const auto runOurs = [&] {
            QFile::remove(viaZep);
            ours = runChild({QStringLiteral("ours"), url, viaZep});
            QFile::remove(viaZep);
        };
        if (round % 2 == 0) {
            runCurl();
            runOurs();
        } else {
            runOurs();
            runCurl();
        }
        if (curl.seconds < 0 || tee.seconds < 0 || ours.seconds < 0 || md5.seconds < 0) {
            out << "a download failed\n";
            return 1;
        }
        tCurl.push_back(curl.seconds);
        tTee.push_back(tee.seconds);
        tOurs.push_back(ours.seconds);
        tMd5.push_back(md5.seconds);
        peakCurl = qMax(peakCurl, curl.peakKiB);
        peakTee = qMax(peakTee, tee.peakKiB);
        peakOurs = qMax(peakOurs, ours.peakKiB);
        toolDigest = tee.digest;
    }
    const double bestCurl = *std::min_element(tCurl.begin(), tCurl.end());
    const double bestTee = *std::min_element(tTee.begin(), tTee.end());
    const double bestOurs = *std::min_element(tOurs.begin(), tOurs.end());
    const double bestMd5 = *std::min_element(tMd5.begin(), tMd5.end());
    out << "md5 " << toolDigest << "\n";
    out << QStringLiteral("curl -o:                 best %1 s, median %2 s, peak %3 MiB\n")
               .arg(bestCurl, 0, 'f', 3)
               .arg(benchMedian(tCurl), 0, 'f', 3)
               .arg(peakCurl / 1024.0, 0, 'f', 1);
    out << QStringLiteral("getAmazonFile:           best %1 s, median %2 s, peak %3 MiB\n")
               .arg(bestOurs, 0, 'f', 3)
               .arg(benchMedian(tOurs), 0, 'f', 3)
               .arg(peakOurs / 1024.0, 0, 'f', 1);
    out << QStringLiteral("ratio to curl -o: time %1 (median %2; goal <= 1.2), peak memory %3 (goal <= 2)\n")
               .arg(bestOurs / bestCurl, 0, 'f', 2)
               .arg(benchMedian(tOurs) / benchMedian(tCurl), 0, 'f', 2)
               .arg(double(peakOurs) / peakCurl, 0, 'f', 2);
    out << QStringLiteral("curl | tee | md5sum:     best %1 s, median %2 s, peak %3 MiB (largest process); "
                          "ratio %4\n")
               .arg(bestTee, 0, 'f', 3)
               .arg(benchMedian(tTee), 0, 'f', 3)
               .arg(peakTee / 1024.0, 0, 'f', 1)
               .arg(bestOurs / bestTee, 0, 'f', 2);
    out << QStringLiteral("md5sum of the file alone: best %1 s, median %2 s; ratio %3 (%4 x curl -o)\n")
               .arg(bestMd5, 0, 'f', 3)
               .arg(benchMedian(tMd5), 0, 'f', 3)
               .arg(bestOurs / bestMd5, 0, 'f', 2)
               .arg(bestMd5 / bestCurl, 0, 'f', 2);
    return 0;
}
