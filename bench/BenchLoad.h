// A loaded machine for the benchmarks: busy loops pinned to a few cores,
// and the programs measured pinned to the same cores beside them, so both
// sides of a comparison share the cores with the same load. taskset is
// util-linux's (on every Debian system).
//
// The cores are $ZW_BENCH_CPUS (a taskset list, default "0,1"); the loops
// are two per core unless $ZW_BENCH_LOOPS says otherwise.
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>

#include <memory>
#include <vector>

namespace bench {

inline QString loadCpus()
{
    const QString cpus = qEnvironmentVariable("ZW_BENCH_CPUS");
    return cpus.isEmpty() ? QStringLiteral("0,1") : cpus;
}

// The cores of a taskset list such as "0,1" or "2-5,8", one by one.
inline QStringList cores(const QString &list)
{
    QStringList found;
    for (const QString &part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList range = part.split(QLatin1Char('-'));
        const int first = range.at(0).toInt();
        const int last = range.size() == 2 ? range.at(1).toInt() : first;
        for (int core = first; core <= last; ++core)
            found.append(QString::number(core));
    }
    return found;
}

// The number of cores in a taskset list.
inline int cpuCount(const QString &list)
{
    return qMax(int(cores(list).size()), 1);
}

// The command line that runs `program` with `args` on the loaded cores.
inline QStringList pinned(const QString &program, const QStringList &args)
{
    return QStringList{QStringLiteral("-c"), loadCpus(), program} + args;
}

// Busy loops on the loaded cores while the object lives.
class Load
{
public:
    Load()
    {
        const QString cpus = loadCpus();
        bool ok = false;
        int loops = qEnvironmentVariableIntValue("ZW_BENCH_LOOPS", &ok);
        if (!ok)
            loops = 2 * cpuCount(cpus);
        // Each loop keeps to one core, the cores taken in turn: loops free
        // to move could gather on one core and leave another half free to
        // whichever program is measured at the time.
        const QStringList each = cores(cpus);
        for (int i = 0; i < loops; ++i) {
            auto loop = std::make_unique<QProcess>();
            const QString core = each.isEmpty() ? cpus : each.at(i % each.size());
            loop->start(QStringLiteral("taskset"), {QStringLiteral("-c"), core, QStringLiteral("sh"),
                                                    QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            if (loop->waitForStarted())
                m_loops.push_back(std::move(loop));
        }
    }
    ~Load()
    {
        for (auto &loop : m_loops) {
            loop->kill();
            loop->waitForFinished();
        }
    }
    Load(const Load &) = delete;
    Load &operator=(const Load &) = delete;

    int loops() const { return int(m_loops.size()); }
    // "<loops> busy loops on cores <cpus>"
    QString describe() const
    {
        return QStringLiteral("%1 busy loops on cores %2").arg(loops()).arg(loadCpus());
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_loops;
};

// Whether this process is the pinned run that rerunLoaded() started.
inline bool runningLoaded()
{
    return qEnvironmentVariableIsSet("ZW_BENCH_LOADED");
}

// Runs this program again with the same arguments, pinned to the loaded
// cores beside the busy loops, its output passed on; its exit code. For a
// bench measured inside its own process: call it first thing in main(),
// before any application object, when the loaded run is asked for and
// runningLoaded() is false.
inline int rerunLoaded(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qputenv("ZW_BENCH_LOADED", "1");
    const Load load;
    std::printf("loaded: %s\n", qPrintable(load.describe()));
    std::fflush(stdout);
    QProcess self;
    self.setProcessChannelMode(QProcess::ForwardedChannels);
    self.start(QStringLiteral("taskset"), pinned(QCoreApplication::applicationFilePath(), app.arguments().mid(1)));
    if (!self.waitForFinished(-1) || self.exitStatus() != QProcess::NormalExit)
        return 1;
    return self.exitCode();
}

} // namespace bench
