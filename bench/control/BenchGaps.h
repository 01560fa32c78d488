// The longest pause of the GUI thread's event loop, for the benchmarks that
// watch it while the manager works.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

namespace bench {

// Runs the event loop with a 10 ms timer while action runs (started from
// the loop, when given) and until done() holds, at least minimumMs (or at
// most 60 s); the longest gap between two ticks, in ms.
inline qint64 longestGap(const std::function<void()> &action, const std::function<bool()> &done, int minimumMs = 0)
{
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = qMax(longest, now - last);
        last = now;
    });
    bool ran = !action;
    if (action)
        QTimer::singleShot(30, [&] {
            action();
            ran = true;
        });
    clock.start();
    tick.start();
    while ((!ran || !done() || clock.elapsed() < minimumMs) && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return longest;
}

} // namespace bench
