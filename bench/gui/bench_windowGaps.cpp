// bench_windowGaps [small [large]] [loaded] [pageonly] [smallonly|largeonly]
//                  [flatonly|categoriesonly] [only=<step>]
//                  [skip=<step>[,<step>...]] [limit=<seconds>]:
// how long the GUI thread stops while a Sync starts, while the
// address-book page is made and shown, and at every action of the user's
// on that page, for a unit of each book kind (database, .abx) holding
// small and large entries (defaults 5,000 and 50,000).
//
// A heartbeat (a 10 ms timer on the GUI thread) runs throughout; a stop is
// the longest gap between two of its ticks. Two baselines are measured in
// the same run: the longest gap of the heartbeat over an idle second, and
// per size a resize of the window (the first action of the table). Per
// kind and size: a first Sync of the unit into an empty local book (the
// gap until its dialog is up with the unit's count, and over the whole
// run), then the page made and shown over what that Sync left (the gap
// until its tree holds every entry and a quarter of a second after).
// Then, on the page over the database unit's book, first as the Sync left
// it (no category), then with its entries spread over 50 categories (one
// in 51 left without), every action of the table kActions below; each
// one's stop is the longest gap from the action until the tree is complete
// and a quarter of a second after. The actions that empty the book run
// over a copy of it that is put back afterwards. Goals: at most 100 ms at
// the small size, 250 ms at the large one.
//
// "pageonly" leaves out the .abx unit (its page is the same); "smallonly"
// and "largeonly" run one size, "flatonly" and "categoriesonly" one layout;
// "only=" runs one action, "skip=" leaves actions out (names as printed).
// Each action is printed as it ends; one still running after the limit
// (default 900 s) is printed as such and the bench ends there (exit 3).
//
// The bench drives the page as the user does (keys, clicks, the wheel, the
// page's own slots for its buttons) and reads the tree through the item
// view's model only.
//
// With "loaded" among the arguments it runs on a loaded machine: pinned to a
// few cores beside busy loops (bench/BenchLoad.h).
//
// Runs offscreen, in folders of its own (in /dev/shm where it exists).
// Build without the sanitizers (see bench/CMakeLists.txt).
#include "../BenchLoad.h"
#include "BenchUnit.h"
#include "SyncFlow.h"
#include "SyncProgressbar.h"
#include "ZWAddressBookWidget.h"
#include "ZWCtrlMgr.h"
#include "ZWFilterEdit.h"
#include "ZWSyncStatus.h"
#include "ZWTreeWidget.h"
#include "ZWUserProfile.h"
#include "zepLib2.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWheelEvent>
#include <QWidget>

#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using bench::kConnection;
constexpr int kTickMs = 10;
constexpr int kCategories = 50;
const QString kSearch = QStringLiteral("Place 4242");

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
    void setOnTick(std::function<void()> onTick) { m_onTick = std::move(onTick); }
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

// Ends the process when an action runs past the limit: an action that
// stops the GUI thread for good cannot be timed out from the event loop.
class Watchdog
{
public:
    Watchdog(FILE *out, int limitSeconds) : m_out(out), m_limit(limitSeconds)
    {
        m_thread = std::thread([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            while (!m_quit) {
                if (m_armed.empty()) {
                    m_wake.wait(lock);
                    continue;
                }
                if (m_wake.wait_until(lock, m_deadline) == std::cv_status::timeout && !m_armed.empty()) {
                    std::fprintf(m_out, "%s  >%d ms (still running; the bench ends here)\n", m_armed.c_str(),
                                 m_limit * 1000);
                    std::fflush(m_out);
                    _exit(3);
                }
            }
        });
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void arm(const std::string &what)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_armed = what;
        m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_limit);
        m_wake.notify_all();
    }
    void disarm()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_armed.clear();
        m_wake.notify_all();
    }

private:
    FILE *m_out;
    int m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::string m_armed;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_quit = false;
    std::thread m_thread;
};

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

// The rows of a tree, categories and entries.
int rowsOf(const QAbstractItemModel *model)
{
    int rows = 0;
    for (int i = 0; i < model->rowCount(); ++i)
        rows += 1 + model->rowCount(model->index(i, 0));
    return rows;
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
    gaps.items = rowsOf(page->tree()->model());
    return gaps;
}

bool exec(QSqlQuery &query, const QString &statement)
{
    if (query.exec(statement))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(statement), qPrintable(query.lastError().text()));
    return false;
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
    if (!exec(query, QStringLiteral("update addressbooks set poicategory = id % %1").arg(categories + 1)))
        return false;
    return db.commit();
}

// A copy of the local book's rows, put back by restore().
class BookCopy
{
public:
    explicit BookCopy(const QString &file) : m_file(file)
    {
        QFile::remove(m_file);
        QSqlQuery query(QSqlDatabase::database(kConnection));
        m_ok = exec(query, QStringLiteral("vacuum into '%1'").arg(m_file));
    }
    ~BookCopy() { QFile::remove(m_file); }
    bool ok() const { return m_ok; }
    bool restore() const
    {
        QSqlDatabase db = QSqlDatabase::database(kConnection);
        QSqlQuery query(db);
        if (!exec(query, QStringLiteral("attach '%1' as copy").arg(m_file)))
            return false;
        bool done = db.transaction();
        for (const char *table : {"addressbooks", "poicategories", "deletemust", "syncseen"}) {
            done = done && exec(query, QStringLiteral("delete from main.%1").arg(QLatin1String(table)))
                   && exec(query, QStringLiteral("insert into main.%1 select * from copy.%1").arg(QLatin1String(table)));
        }
        done = done && db.commit();
        if (!done)
            db.rollback();
        return exec(query, QStringLiteral("detach copy")) && done;
    }

private:
    QString m_file;
    bool m_ok = false;
};

// The page over the book, made and shown, and the user's actions on it,
// each timed from the event loop until the tree is complete and a quarter
// of a second has passed.
class PageSteps
{
public:
    PageSteps(const ZWUserProfile::DEVINFO &dev, Watchdog *watchdog) : m_watchdog(watchdog)
    {
        m_window.resize(1000, 700);
        m_page = new ZWAddressBookWidget(QStringLiteral("bench"), dev, &m_window, nullptr);
        m_page->resize(1000, 700);
        m_page->setMessageBoxRunner([](QWidget *, const QString &, int) { return 1; });
        m_window.show();
        runUntil([&] { return filled(); });
        settle();
    }
    ZWAddressBookWidget *page() const { return m_page; }
    QTreeView *tree() const { return m_page->tree(); }
    // No refill nor search pass pending.
    bool filled() const { return m_page->tree()->isFilled(); }
    QAbstractItemModel *model() const { return tree()->model(); }
    QLineEdit *searchLine() const { return m_page->searchBox()->lineEdit(); }
    QWidget &window() { return m_window; }
    Heartbeat &beat() { return m_beat; }

    // The longest stop from step until done() holds, the tree is complete
    // and 250 ms have passed.
    qint64 time(const std::string &what, const std::function<void()> &step,
                const std::function<bool()> &done = [] { return true; })
    {
        qint64 begun = -1, ended = -1;
        m_watchdog->arm(what);
        QTimer::singleShot(20, [&] {
            begun = m_beat.now();
            step();
            ended = m_beat.now();
        });
        qint64 doneAt = -1;
        runUntil([&] {
            if (ended >= 0 && doneAt < 0 && done() && filled())
                doneAt = m_beat.now();
            return doneAt >= 0 && m_beat.now() > doneAt + 250;
        });
        m_watchdog->disarm();
        return m_beat.longest(begun, m_beat.now());
    }
    // The event loop for a while, untimed.
    void settle(int ms = 300)
    {
        const qint64 until = m_beat.now() + ms;
        runUntil([&] { return m_beat.now() > until; });
    }
    // Refilled and settled, untimed.
    void refilled()
    {
        m_page->refreshZWTree();
        runUntil([&] { return filled(); });
        settle();
    }
    // The visible pane's button of that name.
    QPushButton *button(const char *name) const
    {
        for (QPushButton *b : m_page->findChildren<QPushButton *>(QLatin1String(name)))
            if (b->isVisible())
                return b;
        return nullptr;
    }
    // The first top-level row that has children (a category with entries)
    // when want is true, that has none (an entry) otherwise; invalid for none.
    QModelIndex firstTop(bool withChildren) const
    {
        for (int i = 0; i < model()->rowCount(); ++i) {
            const QModelIndex row = model()->index(i, 0);
            if ((model()->rowCount(row) > 0) == withChildren)
                return row;
        }
        return {};
    }
    // A row to delete or rename: an entry of the first category where
    // there are categories, else a top-level entry; at is its place.
    QModelIndex someEntry(int at) const
    {
        const QModelIndex category = firstTop(true);
        if (category.isValid())
            return model()->index(at, 0, category);
        const QModelIndex first = firstTop(false);
        return first.isValid() ? first.sibling(first.row() + at, 0) : QModelIndex();
    }
    // The point of a row's cell in the viewport.
    QPoint cellCentre(const QModelIndex &row, int column) const
    {
        return tree()->visualRect(row.sibling(row.row(), column)).center();
    }
    void click(const QPoint &at) const { QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at); }
    void wheel() const
    {
        const QPointF at = QRectF(tree()->viewport()->rect()).center();
        QWheelEvent event(at, tree()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(tree()->viewport(), &event);
    }
    void typeSearch(const QString &text) const
    {
        searchLine()->clear();
        QTest::keyClicks(searchLine(), text);
    }
    void enter() const { QTest::keyClick(searchLine(), Qt::Key_Return); }
    void emptySearch() const
    {
        searchLine()->selectAll();
        QTest::keyClick(searchLine(), Qt::Key_Backspace);
    }
    void deleteKey() const
    {
        tree()->setFocus();
        QTest::keyClick(tree(), Qt::Key_Delete);
    }
    // The row made current and deleted (the box answered yes).
    void deleteRow(const QModelIndex &row) const
    {
        tree()->setCurrentIndex(row);
        page()->deletePOI();
    }
    // The longest stop from Enter and input right after it until the pass
    // is done; the box emptied afterwards, untimed.
    qint64 afterEnter(const std::string &what, const std::function<void()> &input)
    {
        typeSearch(kSearch);
        settle();
        const qint64 gap = time(what, [&] {
            enter();
            input();
        });
        emptySearch();
        settle();
        return gap;
    }

private:
    Watchdog *m_watchdog;
    Heartbeat m_beat;
    QWidget m_window;
    ZWAddressBookWidget *m_page = nullptr;
};

// Which layouts of the book an action runs on.
enum Layouts { Both, CategoriesOnly };

// One action of the page: its name, where it runs and what it does; it
// returns the longest stop, -1 when it could not be run.
struct Action
{
    const char *name;
    Layouts layouts;
    std::function<qint64(PageSteps &, const std::string &)> run;
    // It empties the book: it runs over a copy put back afterwards.
    bool emptiesBook = false;
};

// The page's Sync command from the user's click to its end; the stop is
// the longest gap from the last tick that saw its progress dialog until
// the tree is complete and a quarter of a second after.
qint64 syncEnd(PageSteps &s, const std::string &what)
{
    qint64 lastSeen = -1;
    bool seen = false;
    s.beat().setOnTick([&] {
        if (s.page()->findChild<SyncProgressbar *>()) {
            seen = true;
            lastSeen = s.beat().now();
        }
    });
    bool ended = false;
    s.time(what, [&] {
        s.page()->onSync();
        ended = true;
    }, [&] { return ended; });
    s.beat().setOnTick({});
    return seen ? s.beat().longest(lastSeen, s.beat().now()) : -1;
}

// The table of the page's actions, in the order they run.
const std::vector<Action> &actions()
{
    static const std::vector<Action> table = {
        // The baseline: what any window of the desktop costs.
        {"window resize", Both,
         [](PageSteps &s, const std::string &what) {
             const qint64 gap = s.time(what, [&] { s.window().resize(1100, 760); });
             return qMax(gap, s.time(what, [&] { s.window().resize(1000, 700); }));
         }},
        {"keystroke", Both,
         [](PageSteps &s, const std::string &what) {
             s.searchLine()->clear();
             s.settle();
             qint64 keys = 0;
             for (const QChar c : kSearch)
                 keys = qMax(keys, s.time(what, [&] { QTest::keyClick(s.searchLine(), c.toLatin1()); }));
             return keys;
         }},
        {"Enter", Both, [](PageSteps &s, const std::string &what) { return s.time(what, [&] { s.enter(); }); }},
        {"emptied", Both, [](PageSteps &s, const std::string &what) { return s.time(what, [&] { s.emptySearch(); }); }},
        // A quarter of a second after Enter: a pass Enter started may still
        // be going.
        {"emptied after Enter", Both,
         [](PageSteps &s, const std::string &what) {
             s.typeSearch(kSearch);
             s.settle();
             bool emptied = false;
             return s.time(what, [&] {
                 s.enter();
                 QTimer::singleShot(250, [&] {
                     s.emptySearch();
                     emptied = true;
                 });
             }, [&] { return emptied; });
         }},
        {"click after Enter", Both,
         [](PageSteps &s, const std::string &what) { return s.afterEnter(what, [&] { s.click(QPoint(80, 5)); }); }},
        {"scroll after Enter", Both,
         [](PageSteps &s, const std::string &what) { return s.afterEnter(what, [&] { s.wheel(); }); }},
        {"Ctrl+A", Both,
         [](PageSteps &s, const std::string &what) {
             s.tree()->setFocus();
             const qint64 gap =
                 s.time(what, [&] { QTest::keyClick(s.tree(), Qt::Key_A, Qt::ControlModifier); });
             s.tree()->clearSelection();
             s.settle();
             return gap;
         }},
        {"check box", Both,
         [](PageSteps &s, const std::string &what) {
             const QModelIndex row = s.firstTop(true).isValid() ? s.firstTop(true) : s.firstTop(false);
             if (!row.isValid())
                 return qint64(-1);
             s.tree()->scrollTo(row);
             s.settle();
             return s.time(what, [&] { s.click(s.cellCentre(row, 2)); });
         }},
        {"scroll", Both, [](PageSteps &s, const std::string &what) { return s.time(what, [&] { s.wheel(); }); }},
        {"delete entry", Both,
         [](PageSteps &s, const std::string &what) {
             const QModelIndex entry = s.someEntry(1);
             if (!entry.isValid())
                 return qint64(-1);
             return s.time(what, [&] { s.deleteRow(entry); });
         }},
        {"delete category", CategoriesOnly,
         [](PageSteps &s, const std::string &what) {
             const QModelIndex category = s.firstTop(true);
             if (!category.isValid())
                 return qint64(-1);
             return s.time(what, [&] { s.deleteRow(category); });
         }},
        // A key at once after a category's deletion (which may leave a
        // refill going).
        {"key after category deletion", CategoriesOnly,
         [](PageSteps &s, const std::string &what) {
             const QModelIndex category = s.firstTop(true);
             if (!category.isValid())
                 return qint64(-1);
             s.searchLine()->clear();
             s.settle();
             const qint64 gap = s.time(what, [&] {
                 s.deleteRow(category);
                 QTest::keyClick(s.searchLine(), 'P');
             });
             s.searchLine()->clear();
             s.settle();
             return gap;
         }},
        {"delete 10 categories", CategoriesOnly,
         [](PageSteps &s, const std::string &what) {
             return s.time(what, [&] {
                 QItemSelectionModel *selection = s.tree()->selectionModel();
                 selection->clear();
                 int picked = 0;
                 for (int i = 0; i < s.model()->rowCount() && picked < 10; ++i) {
                     const QModelIndex row = s.model()->index(i, 0);
                     if (s.model()->rowCount(row) == 0)
                         continue;
                     selection->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
                     ++picked;
                 }
                 s.deleteKey();
             });
         }},
        // The input at once after a refill has begun.
        {"key during refill", Both,
         [](PageSteps &s, const std::string &what) {
             s.searchLine()->clear();
             s.settle();
             const qint64 gap = s.time(what, [&] {
                 s.page()->refreshZWTree();
                 QTest::keyClick(s.searchLine(), 'P');
             });
             s.searchLine()->clear();
             s.settle();
             return gap;
         }},
        {"click during refill", Both,
         [](PageSteps &s, const std::string &what) {
             return s.time(what, [&] {
                 s.page()->refreshZWTree();
                 s.click(QPoint(80, 5));
             });
         }},
        {"scroll during refill", Both,
         [](PageSteps &s, const std::string &what) {
             return s.time(what, [&] {
                 s.page()->refreshZWTree();
                 s.wheel();
             });
         }},
        {"save", Both,
         [](PageSteps &s, const std::string &what) {
             const QModelIndex entry = s.someEntry(0);
             if (!entry.isValid())
                 return qint64(-1);
             s.tree()->setCurrentIndex(entry);
             s.settle();
             QPushButton *edit = s.button("btnSave");
             if (!edit)
                 return qint64(-1);
             edit->click();
             s.settle();
             return s.time(what, [&] {
                 if (QLineEdit *name = s.page()->findChild<QLineEdit *>(QStringLiteral("edtName")))
                     name->setText(QStringLiteral("A renamed entry"));
                 if (QPushButton *save = s.button("btnSave"))
                     save->click();
             });
         }},
        // A category the tree has no row for (another page of the user made
        // it), chosen for a new entry.
        {"save into a new category", Both,
         [](PageSteps &s, const std::string &what) {
             QSqlQuery query(QSqlDatabase::database(kConnection));
             if (!exec(query, QStringLiteral("insert into poicategories(id, name, memo, remove) select "
                                             "coalesce(max(id), 0) + 1, 'Made elsewhere', '', 0 from poicategories")))
                 return qint64(-1);
             s.page()->setupPOICategoryModel();
             QPushButton *add = s.page()->findChild<QPushButton *>(QStringLiteral("btnAddPOI"));
             if (!add)
                 return qint64(-1);
             add->click();
             s.settle();
             const std::pair<const char *, const char *> fields[] = {
                 {"edtName", "A new entry"}, {"edtAddress1", "1 New Street"}, {"edtCity", "Austin"}};
             for (const auto &[field, text] : fields)
                 for (QLineEdit *edit : s.page()->findChildren<QLineEdit *>(QLatin1String(field)))
                     if (edit->isVisible())
                         edit->setText(QLatin1String(text));
             for (QComboBox *list : s.page()->findChildren<QComboBox *>(QStringLiteral("cbPOICategory")))
                 if (list->isVisible())
                     list->setCurrentIndex(list->count() - 1);
             s.settle();
             const qint64 gap = s.time(what, [&] {
                 if (QPushButton *save = s.button("btnSave"))
                     save->click();
             });
             // The category goes again; its entry is left without one.
             exec(query, QStringLiteral("update addressbooks set poicategory = 0 where poicategory = (select id from "
                                        "poicategories where name = 'Made elsewhere')"));
             exec(query, QStringLiteral("delete from poicategories where name = 'Made elsewhere'"));
             s.refilled();
             s.page()->setupPOICategoryModel();
             return gap;
         }},
        {"refill after Sync", Both,
         [](PageSteps &s, const std::string &what) { return s.time(what, [&] { s.page()->refreshZWTree(); }); }},
        {"Sync end", Both, syncEnd},
        {"select all + Delete, collapsed", Both,
         [](PageSteps &s, const std::string &what) {
             s.tree()->collapseAll();
             s.settle();
             return s.time(what, [&] {
                 s.tree()->setFocus();
                 QTest::keyClick(s.tree(), Qt::Key_A, Qt::ControlModifier);
                 s.deleteKey();
             });
         },
         true},
        // The categories opened by a search whose box was emptied after.
        {"select all + Delete, expanded", CategoriesOnly,
         [](PageSteps &s, const std::string &what) {
             s.typeSearch(kSearch);
             s.enter();
             runUntil([&] { return s.filled(); });
             s.emptySearch();
             runUntil([&] { return s.filled(); });
             s.settle();
             return s.time(what, [&] {
                 s.tree()->setFocus();
                 QTest::keyClick(s.tree(), Qt::Key_A, Qt::ControlModifier);
                 s.deleteKey();
             });
         },
         true},
    };
    return table;
}

struct StepGap
{
    const char *name;
    qint64 gap;
};

struct Choice
{
    QString only;
    QStringList skipped;
    // The layouts run: flat, categories.
    bool flat = true;
    bool categories = true;
    bool wanted(const char *name) const
    {
        const QString n = QLatin1String(name);
        return (only.isEmpty() || only == n) && !skipped.contains(n);
    }
};

// Every chosen action once over the book left by the last Sync, each told
// to done as it ends (an action that could not be run has the gap -1).
void pageStepGaps(const ZWUserProfile::DEVINFO &dev, bool categories, const Choice &choice, const QString &copyFile,
                  Watchdog *watchdog, const char *prefix, const std::function<void(const StepGap &)> &done)
{
    PageSteps steps(dev, watchdog);
    steps.searchLine()->clear();
    steps.settle();
    for (const Action &action : actions()) {
        if ((action.layouts == CategoriesOnly && !categories) || !choice.wanted(action.name))
            continue;
        const std::string what = std::string(prefix) + action.name;
        if (!action.emptiesBook) {
            done({action.name, action.run(steps, what)});
            continue;
        }
        const BookCopy copy(copyFile);
        qint64 gap = copy.ok() ? action.run(steps, what) : -1;
        if (!copy.restore())
            gap = -1;
        done({action.name, gap});
        steps.refilled();
    }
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
    bool smallOnly = false;
    bool largeOnly = false;
    int limit = 900;
    Choice choice;
    for (int a = 1; a < argc; ++a) {
        const QString arg = QString::fromLocal8Bit(argv[a]);
        if (arg == QLatin1String("loaded"))
            loaded = true;
        else if (arg == QLatin1String("pageonly"))
            pageOnly = true;
        else if (arg == QLatin1String("smallonly"))
            smallOnly = true;
        else if (arg == QLatin1String("largeonly"))
            largeOnly = true;
        else if (arg == QLatin1String("flatonly"))
            choice.categories = false;
        else if (arg == QLatin1String("categoriesonly"))
            choice.flat = false;
        else if (arg.startsWith(QLatin1String("only=")))
            choice.only = arg.mid(5);
        else if (arg.startsWith(QLatin1String("skip=")))
            choice.skipped = arg.mid(5).split(QLatin1Char(','));
        else if (arg.startsWith(QLatin1String("limit=")))
            limit = arg.mid(6).toInt();
        else
            sizes.push_back(arg.toInt());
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
    Watchdog watchdog(out, limit);

    ZWCtrlMgr *mgr = ZWCtrlMgr::getInstance();
    ZWUserProfile profile;
    const ZWUserProfile::DEVINFO dev = bench::signIn(mgr, profile, true);
    const QString copyFile = mgr->appDir() + QStringLiteral("/data/book-copy.db");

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
            if ((smallOnly && n != small) || (largeOnly && n != large))
                continue;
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
                if (spread && !spreadOverCategories(kCategories)) {
                    std::fprintf(out, "%s %d: the categories could not be made\n", kind, n);
                    ++failures;
                    break;
                }
                if (!(spread ? choice.categories : choice.flat))
                    continue;
                const char *layout = spread ? "categories" : "flat";
                const std::string prefix = QStringLiteral("%1 %2  %3 ")
                                               .arg(QLatin1String(kind), -8)
                                               .arg(n, 6)
                                               .arg(QLatin1String(layout), -10)
                                               .toStdString();
                qint64 baseline = -1;
                pageStepGaps(dev, spread, choice, copyFile, &watchdog, prefix.c_str(), [&](const StepGap &step) {
                    if (qstrcmp(step.name, "window resize") == 0)
                        baseline = step.gap;
                    if (step.gap < 0)
                        ++failures;
                    std::fprintf(out, "%s%-30s %5lld ms", prefix.c_str(), step.name, qint64(step.gap));
                    if (baseline > 0)
                        std::fprintf(out, " (%.1fx the resize)", double(step.gap) / double(baseline));
                    std::fprintf(out, " (goal %lld ms: %s)\n", qint64(goal), verdict(step.gap, goal));
                    std::fflush(out);
                });
            }
        }
    }
    bench::signOut(mgr, profile);
    return failures == 0 ? 0 : 1;
}
