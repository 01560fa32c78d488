// bench_windowGaps [small [large]] [loaded] [pageonly]: how long the GUI thread
// stops while a Sync starts, while the address-book page is made and shown,
// and while the user works on that page, for a unit of each book kind
// (database, .abx) holding small and large entries (defaults 5,000 and
// 50,000).
//
// A heartbeat (a 10 ms timer on the GUI thread) runs throughout; a stop is
// the longest gap between two of its ticks. The baseline is the longest gap
// of the same heartbeat over an idle second, measured in the same run. Per
// kind and size: a first Sync of the unit into an empty local book (the gap
// until its dialog is up with the unit's count, and over the whole run),
// then the page made and shown over what that Sync left (the gap until its
// tree holds every entry and a quarter of a second after). Then, on the
// page over the database unit's book, first as the Sync left it (no
// category), then with its entries spread over 50 categories (one in 51
// left without): each keystroke of a search text
// typed into the search box, Enter in it, emptying it, deleting one entry,
// deleting a category (about one entry in 51 with it; with categories
// only), saving a renamed
// entry and the refill after a Sync; each step's stop is the longest gap
// from the step until the tree is complete and a quarter of a second
// after. Goals: at most 100 ms at the small size, 250 ms at the large one.
// "pageonly" leaves out the .abx unit (its page is the same).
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
#include "ZWFilterEdit.h"
#include "ZWSyncStatus.h"
#include "ZWTreeWidget.h"
#include "ZWUserProfile.h"
#include "zepLib2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>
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

// The local book's entries spread over categories as a user keeps them:
// entry i of each serial in category i % (categories + 1), 0 meaning none.
bool spreadOverCategories(int categories)
{
    QSqlDatabase db = QSqlDatabase::database(kConnection);
    QSqlQuery query(db);
    if (!db.transaction())
        return false;
    for (int c = 1; c <= categories; ++c) {
        query.prepare(QStringLiteral("insert into poicategories(id, name, memo, remove) values(?, ?, '', 0)"));
        query.addBindValue(c);
        query.addBindValue(QStringLiteral("Category %1").arg(c, 2, 10, QLatin1Char('0')));
        if (!query.exec())
            return false;
    }
    if (!query.exec(QStringLiteral("update addressbooks set poicategory = id % %1").arg(categories + 1)))
        return false;
    return db.commit();
}

// The page's steps, each timed from the event loop until the tree is
// complete and a quarter of a second has passed.
class PageSteps
{
public:
    explicit PageSteps(const ZWUserProfile::DEVINFO &dev)
    {
        m_window.resize(1000, 700);
        m_page = new ZWAddressBookWidget(QStringLiteral("bench"), dev, &m_window, nullptr);
        m_page->resize(1000, 700);
        m_page->setMessageBoxRunner([](QWidget *, const QString &, int) { return 1; });
        m_window.show();
        runUntil([&] { return m_page->tree()->isFilled(); });
        settle();
    }
    ZWAddressBookWidget *page() const { return m_page; }
    ZWTreeWidget *tree() const { return m_page->tree(); }
    QLineEdit *searchLine() const { return m_page->searchBox()->lineEdit(); }

    // The longest stop from step until the tree is complete and 250 ms on.
    qint64 time(const std::function<void()> &step)
    {
        qint64 begun = -1, ended = -1;
        QTimer::singleShot(20, [&] {
            begun = m_beat.now();
            step();
            ended = m_beat.now();
        });
        qint64 doneAt = -1;
        runUntil([&] {
            if (ended >= 0 && doneAt < 0 && tree()->isFilled())
                doneAt = m_beat.now();
            return doneAt >= 0 && m_beat.now() > doneAt + 250;
        });
        return m_beat.longest(begun, m_beat.now());
    }
    void settle()
    {
        const qint64 until = m_beat.now() + 300;
        runUntil([&] { return m_beat.now() > until; });
    }
    // The visible pane's button of that name.
    QPushButton *button(const char *name) const
    {
        for (QPushButton *b : m_page->findChildren<QPushButton *>(QLatin1String(name)))
            if (b->isVisible())
                return b;
        return nullptr;
    }
    // The first top-level item of type, or null.
    QTreeWidgetItem *firstOf(int type) const
    {
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            if (tree()->topLevelItem(i)->type() == type)
                return tree()->topLevelItem(i);
        return nullptr;
    }

private:
    Heartbeat m_beat;
    QWidget m_window;
    ZWAddressBookWidget *m_page = nullptr;
};

struct StepGap
{
    const char *name;
    qint64 gap;
};

// Every step once over the book left by the last Sync; empty on failure.
std::vector<StepGap> pageStepGaps(const ZWUserProfile::DEVINFO &dev)
{
    std::vector<StepGap> gaps;
    PageSteps steps(dev);
    ZWTreeWidget *tree = steps.tree();
    QLineEdit *line = steps.searchLine();
    steps.time([&] { line->clear(); });

    qint64 keys = 0;
    for (const QChar c : QStringLiteral("Place 4242"))
        keys = qMax(keys, steps.time([&] { QTest::keyClick(line, c.toLatin1()); }));
    gaps.push_back({"keystroke", keys});
    gaps.push_back({"Enter", steps.time([&] { QTest::keyClick(line, Qt::Key_Return); })});
    gaps.push_back({"emptied", steps.time([&] {
                        line->selectAll();
                        QTest::keyClick(line, Qt::Key_Backspace);
                    })});

    // An entry of a category where there are categories, else of the top level.
    const auto someEntry = [&](int at) -> QTreeWidgetItem * {
        if (QTreeWidgetItem *category = steps.firstOf(ZWTreeWidget::ET_CategoryItem))
            return category->childCount() > at ? category->child(at) : nullptr;
        QTreeWidgetItem *first = steps.firstOf(ZWTreeWidget::ET_POIItem);
        const int index = first ? tree->indexOfTopLevelItem(first) + at : -1;
        return index >= 0 && index < tree->topLevelItemCount() ? tree->topLevelItem(index) : nullptr;
    };
    QTreeWidgetItem *entry = someEntry(1);
    if (!entry)
        return {};
    gaps.push_back({"delete entry", steps.time([&] {
                        tree->setCurrentItem(entry);
                        steps.page()->deletePOI();
                    })});
    if (QTreeWidgetItem *category = steps.firstOf(ZWTreeWidget::ET_CategoryItem))
        gaps.push_back({"delete category", steps.time([&] {
                            tree->setCurrentItem(category);
                            steps.page()->deletePOI();
                        })});

    entry = someEntry(0);
    if (!entry)
        return {};
    tree->setCurrentItem(entry);
    steps.settle();
    QPushButton *edit = steps.button("btnSave");
    if (!edit)
        return {};
    edit->click();
    steps.settle();
    gaps.push_back({"save", steps.time([&] {
                        if (QLineEdit *name = steps.page()->findChild<QLineEdit *>(QStringLiteral("edtName")))
                            name->setText(QStringLiteral("A renamed entry"));
                        if (QPushButton *save = steps.button("btnSave"))
                            save->click();
                    })});
    gaps.push_back({"refill after Sync", steps.time([&] { steps.page()->refreshZWTree(); })});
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
    bool pageOnly = false;
    for (int a = 1; a < argc; ++a) {
        if (qstrcmp(argv[a], "loaded") == 0)
            loaded = true;
        else if (qstrcmp(argv[a], "pageonly") == 0)
            pageOnly = true;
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
        if (abx && pageOnly)
            break;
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
            if (abx)
                continue;
            // The book as the Sync left it (no category), then spread over categories.
            for (const bool spread : {false, true}) {
                if (spread && !spreadOverCategories(50)) {
                    std::fprintf(out, "%s %d: the categories could not be made\n", kind, n);
                    ++failures;
                    break;
                }
                const std::vector<StepGap> steps = pageStepGaps(dev);
                if (steps.empty()) {
                    std::fprintf(out, "%s %d: the page's steps could not be run\n", kind, n);
                    ++failures;
                }
                for (const StepGap &step : steps)
                    std::fprintf(out, "%-8s %6d  %-10s %-18s %5lld ms (goal %lld ms: %s)\n", kind, n,
                                 spread ? "categories" : "flat", step.name, qint64(step.gap), qint64(goal),
                                 verdict(step.gap, goal));
                std::fflush(out);
            }
            std::fflush(out);
        }
    }
    bench::signOut(mgr, profile);
    return failures == 0 ? 0 : 1;
}
