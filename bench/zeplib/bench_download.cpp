// bench_zeplib_download [MiB]: a 512 MiB (or MiB) download from the stand-in file store
// through zepHttp::getAmazonFile (MD5 computed while the data arrives)
// against `curl -o` followed by `md5sum` of the same file, both in this run,
// three rounds each; prints the best time of each and their ratio (goal: at
// most 1.2). The file lives in the temporary folder and is removed after.
#include "WebStandIn.h"
#include "zepHttp.h"

#include "BenchFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

bool run(const QString &program, const QStringList &args, QByteArray *output = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (output)
        *output = p.readAllStandardOutput();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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
    run(QStringLiteral("curl"), {QStringLiteral("-sfI"), url});

    double bestTool = 1e300;
    double bestOurs = 1e300;
    QByteArray toolDigest;
    for (int round = 0; round < 3; ++round) {
        QFile::remove(viaCurl);
        QElapsedTimer timer;
        timer.start();
        QByteArray sum;
        if (!run(QStringLiteral("curl"), {QStringLiteral("-sf"), QStringLiteral("-o"), viaCurl, url}) ||
            !run(QStringLiteral("md5sum"), {viaCurl}, &sum)) {
            out << "curl or md5sum failed\n";
            return 1;
        }
        bestTool = qMin(bestTool, timer.nsecsElapsed() / 1e9);
        toolDigest = sum.left(32);
        QFile::remove(viaCurl);

        QFile::remove(viaZep);
        timer.restart();
        zepHttp http;
        if (!http.getAmazonFile(url, viaZep)) {
            out << "download failed: " << http.lastError() << "\n";
            return 1;
        }
        bestOurs = qMin(bestOurs, timer.nsecsElapsed() / 1e9);
        QFile::remove(viaZep);
    }
    out << "md5 " << toolDigest << "\n";
    out << QStringLiteral("curl -o + md5sum: %1 s\n").arg(bestTool, 0, 'f', 3);
    out << QStringLiteral("getAmazonFile:    %1 s\n").arg(bestOurs, 0, 'f', 3);
    out << QStringLiteral("ratio: %1 (goal <= 1.2)\n").arg(bestOurs / bestTool, 0, 'f', 2);
    return 0;
}
