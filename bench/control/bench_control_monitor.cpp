// The longest gap between the ticks of a 10 ms timer on the GUI thread while
// a demo unit arrives and is re-read (the manager's own waits): the watch
// runs before the unit is put in place and polled, so the poll's own work
// is inside it. Goal: the GUI thread never stops for 100 ms or more while a
// unit arrives. The same loop with nothing to do, and the time from the
// unit's arrival to its broadcast, are printed beside it.
//
//   bench_control_monitor          prints the gaps and the arrival time
#include "BenchGaps.h"
#include "DevMonitorThread.h"
#include "USBMonitor.h"
#include "ZWCtrlMgr.h"
#include "ZWDemoDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {
constexpr int kRounds = 3;

using bench::longestGap;
} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir program;
    QTemporaryDir units;
    qputenv("ZW_PROGRAM_DIR", program.path().toUtf8());
    QCoreApplication app(argc, argv);
    QFile::copy(QStringLiteral(ZW_PLUGSCOUT_LIB), program.path() + QStringLiteral("/libplugscout.so"));
    const QString unit = units.path() + QStringLiteral("/UNIT");
    const QString aside = units.path() + QStringLiteral("/aside");
    ZWDemoDevice::writeUnit(unit);
    QDir().rename(unit, aside);
    qputenv("ZW_DEVICE_ROOTS", unit.toUtf8());

    ZWCtrlMgr::Options options;
    options.watcherMode = zwDeviceWatcher::Mode::Manual;
    ZWCtrlMgr mgr(options);
    int changes = 0;
    QElapsedTimer clock;
    qint64 broadcastAt = 0;
    QObject::connect(&mgr, &ZWCtrlMgr::BroardcastDevChange, [&] {
        ++changes;
        broadcastAt = clock.elapsed();
    });

    qint64 busy = 0, idle = 0, took = 0;
    for (int round = 0; round < kRounds; ++round) {
        idle = qMax(idle, longestGap({}, [] { return true; }, 3000));

        const int wanted = changes + 1;
        const auto arrive = [&] {
            clock.start();
            QDir().rename(aside, unit);
            mgr.pUSBMonitor->watcher()->poll();
        };
        busy = qMax(busy, longestGap(arrive, [&] { return changes >= wanted; }));
        took = qMax(took, broadcastAt);

        QDir().rename(unit, aside);
        mgr.pUSBMonitor->watcher()->poll();
        const int gone = changes + 1;
        longestGap({}, [&] { return changes >= gone; });
    }
    std::printf("longest tick gap, idle:              %lld ms\n", static_cast<long long>(idle));
    std::printf("longest tick gap, unit arriving:     %lld ms (arrival to broadcast up to %lld ms)\n",
                static_cast<long long>(busy), static_cast<long long>(took));
    std::printf("%s: longest stop while a unit arrives %lld ms (goal under 100 ms)\n",
                busy < 100 ? "within the goal" : "NOT within the goal", static_cast<long long>(busy));
    return 0;
}
