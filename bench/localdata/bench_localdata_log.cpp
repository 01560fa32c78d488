// Cost of a program log line: 20,000 lines through WriteLog into an empty
// log and into a 5 MB log, against a plain append loop writing the same
// lines. The log is switched on at start-up only, so each measurement runs in
// a child process started with its own program folder.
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

namespace {
constexpr int kLines = 20000;
constexpr qint64 kBigLog = 5 * 1024 * 1024;
const char kChildVar[] = "ZW_BENCH_LOG_PREFILL";

// Child: grows the log to the asked size, then times the lines.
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
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kLines; ++i)
        WriteLog(1, "[Bench][log]line %d of the benchmark, user = %s", i, "alice");
    std::printf("%lld\n", static_cast<long long>(timer.nsecsElapsed()));
    return 0;
}

qint64 timeChild(qint64 prefill)
{
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("msg.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return -1;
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
    return p.readAllStandardOutput().trimmed().toLongLong();
}

// Baseline: the same lines appended by a plain loop on one open file.
qint64 timePlainLoop()
{
    QTemporaryDir dir;
    std::FILE *f = std::fopen(QFile::encodeName(dir.filePath(QStringLiteral("plain.log"))).constData(), "ab");
    if (!f)
        return -1;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kLines; ++i) {
        const QString line = ZWLogFile::formatLine(
            QDateTime::currentDateTime(),
            QStringLiteral("[Bench][log]line %1 of the benchmark, user = %2").arg(i).arg(QLatin1String("alice")));
        const QByteArray bytes = line.toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
    }
    std::fclose(f);
    return timer.nsecsElapsed();
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kChildVar))
        return child(qEnvironmentVariable(kChildVar).toLongLong());

    QCoreApplication app(argc, argv);
    const qint64 plain = timePlainLoop();
    const qint64 empty = timeChild(0);
    const qint64 big = timeChild(kBigLog);
    if (plain <= 0 || empty <= 0 || big <= 0) {
        std::fprintf(stderr, "a measurement failed\n");
        return 1;
    }
    std::printf("%d lines\n", kLines);
    std::printf("plain append loop     %8.1f ms\n", plain / 1e6);
    std::printf("WriteLog, empty log   %8.1f ms  (%.2f x plain)\n", empty / 1e6, double(empty) / plain);
    std::printf("WriteLog, 5 MB log    %8.1f ms  (%.2f x plain, %.2f x empty log)\n", big / 1e6,
                double(big) / plain, double(big) / empty);
    return 0;
}
