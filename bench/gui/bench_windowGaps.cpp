// bench_windowGaps [small [large]] [loaded]: how long the GUI thread stops while a
// Sync starts and while the address-book page is made and shown, for a unit
// of each book kind (database, .abx) holding small and large entries
// (defaults 5,000 and 50,000).
//
// A heartbeat (a 10 ms timer on the GUI thread) runs throughout; a stop is
// the longest gap between two of its ticks. The baseline is the longest gap
// of the same heartbeat over an idle second, measured in the same run. Per
// kind and size: a first Sync of the unit into an empty local book (the gap
// until its dialog is up with the unit's count, and over the whole run),
// then the page made and shown over what that Sync left (the gap until its
// tree holds every entry and a quarter of a second after). Goals: at most
// 100 ms at the small size, 250 ms at the large one.
//
// With "loaded" among the arguments it runs on a loaded machine: pinned to a
// few cores beside busy loops (bench/BenchLoad.h).
//
// Runs offscreen, in folders of its own (in /dev/shm where it exists).
// Build without the sanitizers (see bench/CMakeLists.txt).
#include "../BenchLoad.h"
#include "BenchUnit.h"
#include "SyncFlow.h"
#include "ZWAddressBookWidget.h"
#include "ZWCtrlMgr.h"
#include "ZWSyncStatus.h"
#include "ZWTreeWidget.h"
#include "ZWUserProfile.h"
#include "zepLib2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>


#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::kConnection;
constexpr int kTickMs = 10;

// The GUI thread's heartbeat: the span between each two ticks.
class Heartbeat
{
public:
    // onTick runs at every tick, after the span is noted.
    explicit Heartbeat(std::function<void()> onTick = {}) : m_onTick(std::move(onTick))
    {
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_spans.push_back({m_last, now});
            m_last = now;
            if (m_onTick)
                m_onTick();
        });
        m_clock.start();
        m_timer.start();
    }
    qint64 now() const { return m_clock.elapsed(); }
    // The longest span between two ticks that overlaps [from, to]; the
    // span still open at to counts up to to.
    qint64 longest(qint64 from, qint64 to) const
    {
        qint64 most = to - qMax(m_last, from);
        for (const auto &[start, end] : m_spans)
            if (end >= from && start <= to)
                most = qMax(most, end - start);
        return most;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    std::vector<std::pair<qint64, qint64>> m_spans;
    std::function<void()> m_onTick;
};

// Runs the event loop until done() holds (at most 10 minutes).
void runUntil(const std::function<bool()> &done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

struct SyncGaps
{
    qint64 start = -1; // until the dialog is up
    qint64 run = -1;   // the whole run
    bool ok = false;
};

SyncGaps syncGaps()
{
    ZWSyncStatus status;
    QWidget page;
    SyncFlow flow(&page, &status, kConnection);
    qint64 dialogAt = -1;
    Heartbeat *beat = nullptr;
    Heartbeat heartbeat([&] {
        if (dialogAt < 0 && flow.progressDialog())
            dialogAt = beat->now();
    });
    beat = &heartbeat;
    qint64 begun = -1;
    qint64 ended = -1;
    bool ran = false;
    QTimer::singleShot(50, [&] {
        begun = heartbeat.now();
        ran = flow.SyncProgress();
        ended = heartbeat.now();
    });
    runUntil([&] { return ended >= 0 && heartbeat.now() > ended + 100; });
    SyncGaps gaps;
    gaps.ok = ran && dialogAt >= 0 && !flow.isStopped() && !status.m_localStoreFailed && !status.m_pndDisconnected;
    if (dialogAt >= 0)
        gaps.start = heartbeat.longest(begun, dialogAt);
    gaps.run = heartbeat.longest(begun, ended);
    return gaps;
}

struct PageGaps
{
    qint64 gap = -1;
    double filledSeconds = -1;
    int items = 0;
};

PageGaps pageGaps(const ZWUserProfile::DEVINFO &dev)
{
    Heartbeat heartbeat;
    QWidget window;
    window.resize(1000, 700);
    ZWAddressBookWidget *page = nullptr;
    qint64 begun = -1;
    qint64 filledAt = -1;
    QTimer::singleShot(50, [&] {
        begun = heartbeat.now();
        page = new ZWAddressBookWidget(QStringLiteral("bench"), dev, &window, nullptr);
        page->resize(1000, 700);
        window.show();
    });
    runUntil([&] {
        if (page && filledAt < 0 && page->tree()->isFilled() && window.isVisible())
            filledAt = heartbeat.now();
        return filledAt >= 0 && heartbeat.now() > filledAt + 250;
    });
    PageGaps gaps;
    gaps.gap = heartbeat.longest(begun, heartbeat.now());
    gaps.filledSeconds = (filledAt - begun) / 1e3;
    for (int i = 0; i < page->tree()->topLevelItemCount(); ++i)
        gaps.items += 1 + page->tree()->topLevelItem(i)->childCount();
    return gaps;
}

const char *verdict(qint64 gap, qint64 goal)
{
    return gap >= 0 && gap <= goal ? "ok" : "MISSED";
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<int> sizes;
    bool loaded = false;
    for (int a = 1; a < argc; ++a) {
        if (qstrcmp(argv[a], "loaded") == 0)
            loaded = true;
        else
            sizes.push_back(atoi(argv[a]));
    }
    if (loaded && !bench::runningLoaded())
        return bench::rerunLoaded(argc, argv);
    FILE *out = bench::figuresOnly();
    if (!out)
        return 1;
    const bench::RunFolders folders("bench_windowGaps");
    QApplication app(argc, argv);
    const int small = sizes.size() > 0 ? sizes[0] : 5000;
    const int large = sizes.size() > 1 ? sizes[1] : 50000;
    const QString root = folders.placeUnitRoot();

    ZWCtrlMgr *mgr = ZWCtrlMgr::getInstance();
    ZWUserProfile profile;
    const ZWUserProfile::DEVINFO dev = bench::signIn(mgr, profile, true);

    qint64 idle = 0;
    {
        Heartbeat heartbeat;
        const qint64 begun = heartbeat.now();
        runUntil([&] { return heartbeat.now() > begun + 1000; });
        idle = heartbeat.longest(begun + kTickMs, heartbeat.now());
    }
    std::fprintf(out, "longest stop of the GUI thread (gap between %d ms heartbeat ticks); idle baseline %lld ms\n",
                 kTickMs, qint64(idle));
    int failures = 0;
    for (const bool abx : {false, true}) {
        const char *kind = abx ? "abx" : "database";
        for (const int n : {small, large}) {
            const qint64 goal = n <= small ? 100 : 250;
            mgr->pLib->pndDisconnect(QString());
            if (!bench::makeUnit(root, abx, n) || !bench::freshLocalBook(mgr) || !mgr->pLib->pndConnect(root)) {
                std::fprintf(out, "%s %d: the unit or the local book could not be made\n", kind, n);
                return 1;
            }
            const SyncGaps sync = syncGaps();
            if (!sync.ok) {
                std::fprintf(out, "%s %d: the Sync did not end cleanly\n", kind, n);
                ++failures;
            }
            std::fprintf(out, "%-8s %6d  Sync start  %5lld ms (%.1fx idle; goal %lld ms: %s); whole run %lld ms\n",
                         kind, n, qint64(sync.start), double(sync.start) / qMax<qint64>(1, idle), qint64(goal),
                         verdict(sync.start, goal), qint64(sync.run));
            const PageGaps page = pageGaps(dev);
            std::fprintf(out, "%-8s %6d  page shown  %5lld ms (%.1fx idle; goal %lld ms: %s); %d items in %.2f s\n",
                         kind, n, qint64(page.gap), double(page.gap) / qMax<qint64>(1, idle), qint64(goal),
                         verdict(page.gap, goal), page.items, page.filledSeconds);
            std::fflush(out);
        }
    }
    bench::signOut(mgr, profile);
    return failures == 0 ? 0 : 1;
}
