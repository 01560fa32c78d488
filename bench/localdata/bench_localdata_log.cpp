// Cost of a program log line: 20,000 lines through WriteLog, into an empty
// log and into one of 50 MB, against a plain C loop that formats the same
// line (the local time as the log writes it, then the text) and hands each
// to the kernel with one write(2) on an open file (what a log must do at
// least so that a line is safe once the call returned). Goal: WriteLog
// within 1.5 x that loop. The log
// is switched on at start-up only, so each measurement runs in a child
// process with its own program folder; in the child the two sides take
// turns in slices of 1,000 lines, so a machine whose speed swings slows both
// alike. The log's copy of each line to the debug output goes to /dev/null.
// Shown beside the goal, not part of it: the time Qt's message channel alone
// takes for a line of the same text (its handler's formatting and write to
// the standard error), which the log pays for its debug copy.
//
//   bench_localdata_log            prints the timings and ratios
#include "WriteLog.h"
#include "ZWLogFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int kLines = 20000;
constexpr int kSlice = 1000;
constexpr qint64 kBigLog = 50 * 1024 * 1024;
const char kChildVar[] = "ZW_BENCH_LOG_PREFILL";

// The baseline's lines: the same text as the log's ("2026/1/5 07:08:09:42
// \t<message>\r\n", the local time), formatted in C, one write each.
qint64 plainSlice(int fd, int first)
{
    QElapsedTimer timer;
    timer.start();
    char line[512];
    for (int i = first; i < first + kSlice; ++i) {
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        tm local {};
        localtime_r(&now.tv_sec, &local);
        const int n = std::snprintf(line, sizeof line,
                                    "%d/%d/%d %02d:%02d:%02d:%d \t[Bench][log]line %d of the benchmark, user = %s\r\n",
                                    local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                    local.tm_min, local.tm_sec, int(now.tv_nsec / 1000000), i, "alice");
        if (n <= 0 || ::write(fd, line, size_t(n)) != n)
            return -1;
    }
    return timer.nsecsElapsed();
}

// The debug copy's share: a line of the same text, made before the clock
// starts, handed to Qt's message channel as a debug message.
qint64 channelSlice(int first)
{
    const QString line = QStringLiteral("2026/1/5 07:08:09:42 \t[Bench][log]line %1 of the benchmark, user = alice");
    QElapsedTimer timer;
    timer.start();
    const QMessageLogContext where(nullptr, 0, nullptr, "default");
    for (int i = first; i < first + kSlice; ++i)
        qt_message_output(QtDebugMsg, where, line);
    return timer.nsecsElapsed();
}

qint64 logSlice(int first)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = first; i < first + kSlice; ++i)
        WriteLog(1, "[Bench][log]line %d of the benchmark, user = %s", i, "alice");
    return timer.nsecsElapsed();
}

// Child: grows the log to the asked size, then times both sides in turns;
// prints "<plain ns> <log ns> <channel ns>".
int child(qint64 prefill)
{
    if (prefill > 0) {
        QFile log(logFilePath());
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
            return 2;
        const QByteArray filler(1000, 'x');
        while (log.size() < prefill)
            log.write(filler + "\r\n");
    }
    // The baseline file beside the log, so both are on the same file system.
    const QByteArray plainPath = QFile::encodeName(moduleDir() + QStringLiteral("/plain.log"));
    const int fd = ::open(plainPath.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return 2;
    qint64 plain = 0, logged = 0, channel = 0;
    for (int first = 0, k = 0; first < kLines; first += kSlice, ++k) {
        qint64 p = 0, l = 0;
        if (k % 2 == 0) {
            p = plainSlice(fd, first);
            l = logSlice(first);
        } else {
            l = logSlice(first);
            p = plainSlice(fd, first);
        }
        if (p < 0)
            return 3;
        plain += p;
        logged += l;
        channel += channelSlice(first);
    }
    ::close(fd);
    std::printf("%lld %lld %lld\n", static_cast<long long>(plain), static_cast<long long>(logged),
                static_cast<long long>(channel));
    return 0;
}

bool timeChild(qint64 prefill, qint64 *plain, qint64 *logged, qint64 *channel)
{
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("msg.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    ini.write("[DEBUG]\nLOG_LEVEL=2\n");
    ini.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZW_PROGRAM_DIR"), dir.path());
    env.insert(QLatin1String(kChildVar), QString::number(prefill));
    p.setProcessEnvironment(env);
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QCoreApplication::applicationFilePath(), {});
    p.waitForFinished(-1);
    const QList<QByteArray> figures = p.readAllStandardOutput().trimmed().split(' ');
    if (p.exitCode() != 0 || figures.size() != 3)
        return false;
    *plain = figures.at(0).toLongLong();
    *logged = figures.at(1).toLongLong();
    *channel = figures.at(2).toLongLong();
    return *plain > 0 && *logged > 0;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kChildVar))
        return child(qEnvironmentVariable(kChildVar).toLongLong());

    QCoreApplication app(argc, argv);
    qint64 plainEmpty = 0, empty = 0, channelEmpty = 0, plainBig = 0, big = 0, channelBig = 0;
    if (!timeChild(0, &plainEmpty, &empty, &channelEmpty) || !timeChild(kBigLog, &plainBig, &big, &channelBig)) {
        std::fprintf(stderr, "a measurement failed\n");
        return 1;
    }
    std::printf("%d lines, in slices of %d taking turns\n", kLines, kSlice);
    std::printf("empty log:  C loop, write(2) per line %8.1f ms, WriteLog %8.1f ms  (%.2f x, goal <= 1.5)\n",
                plainEmpty / 1e6, empty / 1e6, double(empty) / plainEmpty);
    std::printf("50 MB log:  C loop, write(2) per line %8.1f ms, WriteLog %8.1f ms  (%.2f x, goal <= 1.5; %.2f x the "
                "empty log)\n",
                plainBig / 1e6, big / 1e6, double(big) / plainBig,
                (double(big) / plainBig) / (double(empty) / plainEmpty));
    std::printf("Qt's message channel alone, the debug copy of a line: %.1f ms and %.1f ms (%.0f%% and %.0f%% of "
                "WriteLog)\n",
                channelEmpty / 1e6, channelBig / 1e6, 100.0 * channelEmpty / empty, 100.0 * channelBig / big);
    return 0;
}
