// bench_zeplib_replyRead: the readers of a web reply with the outside-XML
// check in front (zepHttp::parseXmlToMap, zepXmlGuard and Qt's stream
// reader) against `xmllint --noout --stream` on the same reply, for a 12 MB
// reply of 300,000 leaf elements, and for a 12 MB reply whose one element
// carries a million attributes (refused: the check alone). Five passes, the
// two sides taking turns; the fastest of each counts, the median is shown
// beside it, and the check's own time against the same baseline. Goals:
// the check at most 1 x xmllint on the plain reply (a small part of the
// read; 0.5 x when measured), and the hostile reply refused in less time
// than xmllint takes to refuse it.
#include "BenchFiles.h"

#include "zepHttp.h"
#include "zepXmlGuard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kPasses = 5;

double xmllint(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    // A reply beyond libxml2's own limits is refused there, as here.
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--stream"), path});
    tool.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e9;
}

// The check alone over the reply as the client holds it.
double check(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString reply = QString::fromUtf8(file.readAll());
    QElapsedTimer timer;
    timer.start();
    zepXmlGuard::check(reply);
    return timer.nsecsElapsed() / 1e9;
}

// The reply read from its file as the client holds it, then taken apart.
double ours(const QString &path, bool expected)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString reply = QString::fromUtf8(file.readAll());
    QHash<QString, QString> map;
    const bool read = zepHttp::parseXmlToMap(reply, map);
    const double seconds = timer.nsecsElapsed() / 1e9;
    return read == expected ? seconds : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QByteArray plain = "<r>";
    for (int i = 0; i < 300000; ++i)
        plain += "<item" + QByteArray::number(i % 100) + ">value " + QByteArray::number(i) + "</item"
                 + QByteArray::number(i % 100) + ">";
    plain += "</r>";
    QByteArray hostile = "<r";
    for (int i = 0; i < 1000000; ++i)
        hostile += " a" + QByteArray::number(i) + "=''";
    hostile += "><a>1</a></r>";
    const struct {
        const char *name;
        QByteArray bytes;
        bool read;
    } replies[] = {{"300,000 elements", plain, true}, {"a million attributes", hostile, false}};
    for (const auto &reply : replies) {
        const QString path = dir.filePath(QStringLiteral("reply.xml"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(reply.bytes) != reply.bytes.size())
            return 1;
        out.close();
        std::vector<double> tool, read, checked;
        for (int pass = 0; pass < kPasses; ++pass) {
            checked.push_back(check(path));
            double t = 0, o = 0;
            if (pass % 2 == 0) {
                t = xmllint(path);
                o = ours(path, reply.read);
            } else {
                o = ours(path, reply.read);
                t = xmllint(path);
            }
            if (o < 0) {
                std::fprintf(stderr, "the reply was not read as expected\n");
                return 1;
            }
            tool.push_back(t);
            read.push_back(o);
        }
        const double bestTool = *std::min_element(tool.begin(), tool.end());
        const double bestOurs = *std::min_element(read.begin(), read.end());
        const double bestCheck = *std::min_element(checked.begin(), checked.end());
        std::printf("%s (%.1f MB): xmllint --stream %.3f s, parseXmlToMap %.3f s: %.2f x (median of passes %.2f x); "
                    "of it the check %.3f s: %.2f x xmllint\n",
                    reply.name, reply.bytes.size() / 1e6, bestTool, bestOurs, bestOurs / bestTool,
                    benchMedian(read) / benchMedian(tool), bestCheck, bestCheck / bestTool);
        std::fflush(stdout);
    }
    return 0;
}
