// The tree's two search passes as a table of (passes) -> current item,
// hidden items and the signals emitted; the texts in the current language;
// progress to the page's dialog; passes started on another thread run on
// the GUI thread.
#include "zwtest.h"

#include "treetest.h"

#include "SyncProgressbar.h"
#include "ui_updatingPOIDialog.h"

#include <QLabel>
#include <QThread>
#include <QTranslator>

using namespace treetest;

namespace {

// The signals of a tree as "hide:1", "validate:0", "expanded" (an invalid
// index only), with the thread each came on.
struct Recorder : QObject
{
    // Kept in the order of emission, since the tests compare the whole list; entry i of threads
    // belongs to entry i here.
    QStringList events;
    QList<QThread *> threads;

    // Recording starts with the construction, so whatever the tree emitted before is not in the
    // list. The direct connections run each lambda on the thread that emits; an automatic one
    // would queue a worker's signal to the recorder's own thread, and currentThread would then
    // name that thread instead of the worker.
    explicit Recorder(ZWTreeWidget *tree)
    {
        connect(tree, &ZWTreeWidget::hideDetailUI, this,
                [this](bool hide) { add(QStringLiteral("hide:%1").arg(int(hide))); }, Qt::DirectConnection);
        connect(tree, &ZWTreeWidget::enableValidateIcon, this,
                [this](bool on) { add(QStringLiteral("validate:%1").arg(int(on))); }, Qt::DirectConnection);
        // An invalid index is taken as the pass's own notice; expansions of real items are left
        // out, which is why a full pass for desk can open Done and still expect no events.
        connect(tree, &QTreeView::expanded, this, [this](const QModelIndex &index) {
            if (!index.isValid())
                add(QStringLiteral("expanded"));
        }, Qt::DirectConnection);
    }
    void add(const QString &event)
    {
        events << event;
        threads << QThread::currentThread();
    }
};

} // namespace

// Runs the two search passes on a freshly built book and checks what they leave behind: the
// current item, the hidden rows, the signals and the expansion of Done. A full pass hides what
// does not match, whereas a quick search moves the current item and brings hidden rows back, so
// several cases hide rows first to make that visible. The later slots cover the translated texts,
// the progress dialog and calls from a worker thread.
class TreeSearchTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QByteArray error;
        QVERIFY2(makeBook(bookScript(), &error), error.constData());
    }

    void cleanup()
    {
        ZWDBProxy::removeDatabase(kConnection);
    }

    void passes_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("passSpec");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("hidden");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<bool>("expanded");
        // Both lists are in alphabetical order and compared as one joined string, so a new item in
        // the default book has to be put at its sorted place here.
        const QString everything =
            QStringLiteral("Archive,Bakery,Cafe,Done,Empty,Food,Gym,Home,Office,Old desk,Template only,Work");
        const QString allButGym =
            QStringLiteral("Archive,Bakery,Cafe,Done,Empty,Food,Home,Office,Old desk,Template only,Work");
        // "before" runs first (and the recorder starts after it); the tree
        // starts with "Gym" current. Without an active device.
        QTest::newRow("quick: delete history changes nothing")
            << QStringList{"full:gym"} << "quick:delete history" << "Gym" << allButGym << QStringList{} << false;
        QTest::newRow("quick: placeholder shows all again")
            << QStringList{"full:gym"} << "quick:<ph>" << "Gym" << "" << QStringList{} << false;
        QTest::newRow("quick: empty text keeps the current item")
            << QStringList{} << "quick:" << "Gym" << "" << QStringList{} << false;
        // Old desk lies under Done, so the pass has to open the tree before it can show the item;
        // the order of the two events counts as well.
        QTest::newRow("quick: a POI in a category")
            << QStringList{} << "quick:desk" << "Old desk" << "" << QStringList{"expanded", "hide:0"} << true;
        QTest::newRow("quick: any letter case")
            << QStringList{} << "quick:DESK" << "Old desk" << "" << QStringList{"expanded", "hide:0"} << true;
        QTest::newRow("quick: a top-level POI") << QStringList{} << "quick:gym" << "Gym" << "" << QStringList{"hide:0"}
                                                << false;
        // In the tree's order Done is the first name with an o, ahead of its own child Old desk,
        // so a category becomes current and nothing is opened.
        QTest::newRow("quick: a category first") << QStringList{} << "quick:o" << "Done" << ""
                                                 << QStringList{"hide:0"} << false;
        // A quick pass without a match clears the current item but hides no row; the full pass for
        // the same text hides all twelve.
        QTest::newRow("quick: no match") << QStringList{} << "quick:zzz" << "<none>" << "" << QStringList{"hide:1"}
                                         << false;
        QTest::newRow("quick: after a full pass shows all")
            << QStringList{"full:zzz"} << "quick:gym" << "Gym" << "" << QStringList{"hide:0"} << false;
        // Old desk stays visible together with its parent Done; the sibling Archive is hidden,
        // which leaves ten names in the list.
        QTest::newRow("full: a POI in a category")
            << QStringList{} << "full:desk" << "Old desk"
            << "Archive,Bakery,Cafe,Empty,Food,Gym,Home,Office,Template only,Work" << QStringList{} << true;
        QTest::newRow("full: a matched category keeps its POIs")
            << QStringList{} << "full:Food" << "Food" << "Archive,Done,Empty,Gym,Home,Office,Old desk,Template only,Work"
            << QStringList{} << false;
        // A row hidden is no longer current.
        QTest::newRow("full: no match hides everything")
            << QStringList{} << "full:zzz" << "<none>" << everything << QStringList{"hide:1", "validate:0"} << false;
        QTest::newRow("full: the next pass shows all") << QStringList{"full:zzz"} << "full:" << "Done" << ""
                                                       << QStringList{} << true;
        // Archive, Bakery, Cafe and Template only hold an a, and Done and Food stay as parents, so
        // six of the twelve names are hidden. Archive comes first in the tree's order and becomes
        // current.
        QTest::newRow("full: two matches") << QStringList{} << "full:a" << "Archive"
                                           << "Empty,Gym,Home,Office,Old desk,Work" << QStringList{} << true;
    }

    void passes()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, passSpec);
        QFETCH(QString, current);
        QFETCH(QString, hidden);
        QFETCH(QStringList, events);
        QFETCH(bool, expanded);
        Host host;
        ZWTreeWidget *tree = host.tree;
        for (const QString &spec : before)
            runPass(tree, spec);
        // Closes what the earlier passes opened, so an expanded Done at the end is the work of the
        // pass under test.
        tree->collapseAll();
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("Gym")));
        Recorder recorder(tree);
        runPass(tree, passSpec);
        QCOMPARE(tree->currentItem().isValid() ? text(tree->currentItem()) : QStringLiteral("<none>"), current);
        QCOMPARE(hiddenNames(tree), hidden);
        QCOMPARE(tree->hasHiddenItems(), !hidden.isEmpty());
        // What the tree shows is all but what it lists as hidden.
        for (const QModelIndex &item : allItems(tree))
            QVERIFY2(!tree->hiddenNames().contains(text(item)), qPrintable(text(item)));
        QCOMPARE(recorder.events, events);
        QCOMPARE(tree->isExpanded(itemNamed(tree, QStringLiteral("Done"))), expanded);
    }

    // The two texts the passes compare with follow the language.
    void textsInTheCurrentLanguage()
    {
        QTranslator french;
        QVERIFY(french.load(zwtest::path("ZW_PROGRAM_FR_QM")));
        QVERIFY(QCoreApplication::installTranslator(&french));
        const QString placeholder = ZWTreeWidget::placeholderText();
        const QString command = ZWTreeWidget::deleteHistoryText();
        QCOMPARE(placeholder, QStringLiteral("Rechercher une adresse..."));
        QCOMPARE(command, QStringLiteral("effacer l'historique"));
        Host host;
        // Hides rows first, so it shows that the French command leaves them hidden.
        host.tree->SortSearchAfter(QStringLiteral("zzz"));
        host.tree->SearchModel(command);
        QVERIFY(!hiddenNames(host.tree).isEmpty());
        // The English text is a search like any other now.
        host.tree->SearchModel(QStringLiteral("delete history"));
        // No item matches, yet the quick pass has brought every row back, which the command would
        // not have done.
        QCOMPARE(hiddenNames(host.tree), QString());
        host.tree->SortSearchAfter(QStringLiteral("Gym"));
        host.tree->setCurrentItem(itemNamed(host.tree, QStringLiteral("Gym")));
        QVERIFY(!hiddenNames(host.tree).isEmpty());
        Recorder recorder(host.tree);
        host.tree->SearchModel(placeholder);
        QCOMPARE(hiddenNames(host.tree), QString());
        QCOMPARE(text(host.tree->currentItem()), QStringLiteral("Gym"));
        QCOMPARE(recorder.events, QStringList());
        QCoreApplication::removeTranslator(&french);
    }

    void progressToThePagesDialog()
    {
        Host host;
        SyncProgressbar dialog(100, QStringLiteral("Search  -progressing"));
        host.tree->setSearchProgress(&dialog);
        QCOMPARE(host.tree->searchProgress(), &dialog);
        host.tree->SortSearchAfter(QStringLiteral("desk"));
        // The last of the twelve items: (11/12).
        QCOMPARE(dialog.ui->perLabel->text(), QStringLiteral("(11/12)"));
        host.tree->SearchModel(QStringLiteral("gym"));
        QCOMPARE(dialog.ui->perLabel->text(), QStringLiteral("(1/1)"));
        {
            // Destroyed at the end of this block while the tree still has it set; the tree has to
            // report null afterwards and run the next pass without a dialog.
            SyncProgressbar gone(100, QStringLiteral("x"));
            host.tree->setSearchProgress(&gone);
        }
        QVERIFY(!host.tree->searchProgress());
        host.tree->SortSearchAfter(QStringLiteral("desk"));
    }

    void passesFromAnotherThreadRunOnTheGuiThread()
    {
        Host host;
        ZWTreeWidget *tree = host.tree;
        Recorder recorder(tree);
        std::unique_ptr<QThread> worker(QThread::create([tree] { tree->SortSearchAfter(QStringLiteral("zzz")); }));
        worker->start();
        // The GUI thread blocks here without handling events, so the queued pass cannot run yet; a
        // pass that waited for the GUI thread would keep the worker from ending and make this fail
        // after ten seconds.
        QVERIFY(worker->wait(10000));
        // Nothing happened on the worker: the pass is queued.
        QCOMPARE(hiddenNames(tree), QString());
        QVERIFY(recorder.events.isEmpty());
        // QTRY_VERIFY runs the event loop, which lets the queued pass start.
        QTRY_VERIFY(!recorder.events.isEmpty());
        QVERIFY(!hiddenNames(tree).isEmpty());
        // reset deletes the first thread object, which is allowed because the wait above saw it
        // finish.
        worker.reset(QThread::create([tree] { tree->SearchModel(QStringLiteral("gym")); }));
        worker->start();
        QVERIFY(worker->wait(10000));
        QTRY_COMPARE(hiddenNames(tree), QString());
        QCOMPARE(text(tree->currentItem()), QStringLiteral("Gym"));
        for (QThread *thread : recorder.threads)
            QCOMPARE(thread, QCoreApplication::instance()->thread());
    }
};

ZW_TEST(TreeSearchTest)

#include "tst_treesearch.moc"
