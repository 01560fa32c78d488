// The address-book tree's fill in steps: on a book large enough to be read
// off the GUI thread and made over several steps, the tree ends as the
// whole fill leaves it and in the order a plain tree sorts; user input, a
// search or a refill during the fill finds the whole book; the items' quick
// order is the plain one for any names. The search passes on such a book
// go in steps too and end as the same passes done at once; user input, a
// search, a refill or a change of the rows during a pass meets it done.
#include "zwtest.h"

#include "treetest.h"

#include "ZWFilterEdit.h"
#include "ZWTreeItem.h"

#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>

using namespace treetest;

namespace {

// A book of n POIs of the template serial: every third in category "Big"
// (one of them with sync 1), the rest at the top level, with names whose
// letter case and accents mix. Two categories beside it. Rows for the
// transaction of bookScript.
QByteArray largeBook(int n)
{
    QByteArray sql = "insert into poicategories values(11, 'Big', 'many', 0);\n"
                     "insert into poicategories values(12, 'entry small', '', 0);\n";
    const QStringList heads{QStringLiteral("Entry"), QStringLiteral("entry"), QStringLiteral("Émile"),
                            QStringLiteral("ZOË"), QStringLiteral("")};
    for (int i = 1; i <= n; ++i) {
        const QString name = QStringLiteral("%1 %2").arg(heads.at(i % heads.size())).arg((i * 7919) % n);
        sql += QStringLiteral("insert into addressbooks values(%1, 0, %2, %3, '1 Main St', '', 'Irvine', 'CA', "
                              "'United States', '92618', '555', %4, 0, -117.8, 33.6, 1000, 0, 0, '1', 'uid%1');\n")
                   .arg(i)
                   .arg(synctest::sqlText(name))
                   .arg(i == 3 ? 1 : 2)
                   .arg(i % 3 == 0 ? 11 : 0)
                   .toUtf8();
    }
    return sql;
}

constexpr int kLarge = 6000;

// The names of items in the order a plain QTreeWidget sorts them.
QStringList plainOrder(const QStringList &names, Qt::SortOrder order)
{
    QTreeWidget judge;
    judge.setColumnCount(3);
    judge.setSortingEnabled(true);
    judge.sortByColumn(1, order);
    for (const QString &name : names) {
        auto *item = new QTreeWidgetItem(&judge);
        item->setText(1, name);
    }
    QStringList sorted;
    for (int i = 0; i < judge.topLevelItemCount(); ++i)
        sorted << judge.topLevelItem(i)->text(1);
    return sorted;
}

QStringList topNames(QTreeWidget *tree)
{
    QStringList names;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        names << tree->topLevelItem(i)->text(1);
    return names;
}

QStringList fillChildNames(QTreeWidgetItem *parent)
{
    QStringList names;
    for (int i = 0; i < parent->childCount(); ++i)
        names << parent->child(i)->text(1);
    return names;
}

// Every item with its roles, in the tree's order.
QStringList described(QTreeWidget *tree)
{
    QStringList out;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem *item = *it;
        QStringList roles;
        for (int role = ZWTreeWidget::EP_NamePoiRole; role <= ZWTreeWidget::EP_TypePoiRole; ++role)
            roles << static_cast<ZWTreeWidget *>(tree)->getPOIItemData(item, role).toString();
        out << QStringLiteral("%1%2|%3|%4").arg(item->parent() ? QStringLiteral("  ") : QString(),
                                                  QString::number(item->type()), checkText(item),
                                                  roles.join(QLatin1Char('|')));
    }
    return out;
}

// Runs the event loop one pass at a time until the pending fill has made
// items (or ended): a pass makes one step of the fill at most, where a
// longer wait could run the fill to its end before the condition is seen.
bool untilFirstItems(ZWTreeWidget *tree)
{
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(60000);
    while (tree->topLevelItemCount() == 0 && !tree->isFilled()) {
        if (!deadline.isActive())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// What passes leave: each row (name, hidden, open, laid out), the current
// item, the hidden list and the signals of the passes.
QStringList passState(ZWTreeWidget *tree, const QStringList &events)
{
    QStringList out;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem *item = *it;
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(item->text(1))
                   .arg(int(item->isHidden()))
                   .arg(int(item->isExpanded()))
                   .arg(int(tree->visualItemRect(item).isValid()));
    }
    out << QStringLiteral("current %1").arg(tree->currentItem() ? tree->currentItem()->text(1) : QStringLiteral("-"));
    out << QStringLiteral("hidden %1").arg(namesOf(tree->hiddenItems()));
    out << events;
    return out;
}

// The signals of a tree's passes as "hide:1", "validate:0".
struct PassSignals : QObject
{
    QStringList events;
    explicit PassSignals(ZWTreeWidget *tree)
    {
        connect(tree, &ZWTreeWidget::hideDetailUI, this,
                [this](bool hide) { events << QStringLiteral("hide:%1").arg(int(hide)); });
        connect(tree, &ZWTreeWidget::enableValidateIcon, this,
                [this](bool on) { events << QStringLiteral("validate:%1").arg(int(on)); });
    }
};

// The state that passes leave when each is done at once, on a tree filled
// anew.
QStringList passesAtOnce(ZWTreeWidget *tree, const QStringList &passes)
{
    tree->setupModel();
    PassSignals recorded(tree);
    for (const QString &pass : passes) {
        runPass(tree, pass);
        tree->finishFill();
    }
    return passState(tree, recorded.events);
}

} // namespace

class TreeFillTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QByteArray error;
        QVERIFY2(makeBook(bookScript({}, largeBook(kLarge)), &error), error.constData());
        setLanguage(QStringLiteral("en-US"));
    }

    void cleanup()
    {
        ZWDBProxy::removeDatabase(kConnection);
    }

    // The fill in steps ends as the whole fill and in the plain order, the
    // tree sorted and its header as it was.
    void endsAsTheWholeFill_data()
    {
        QTest::addColumn<int>("order");
        QTest::newRow("ascending") << int(Qt::AscendingOrder);
        QTest::newRow("descending") << int(Qt::DescendingOrder);
    }
    void endsAsTheWholeFill()
    {
        QFETCH(int, order);
        Host host;
        ZWTreeWidget *tree = host.tree;
        QVERIFY(host.show());
        QTRY_VERIFY_WITH_TIMEOUT(tree->isFilled(), 60000);
        tree->header()->setSortIndicator(1, Qt::SortOrder(order));
        QSignalSpy filled(tree, &ZWTreeWidget::filled);
        tree->fillInSteps();
        QVERIFY(!tree->isFilled());
        QTRY_VERIFY_WITH_TIMEOUT(tree->isFilled(), 60000);
        QCOMPARE(filled.count(), 1);
        const QStringList stepped = described(tree);

        QVERIFY(tree->isSortingEnabled());
        QCOMPARE(tree->header()->sortIndicatorOrder(), Qt::SortOrder(order));
        QVERIFY(!tree->header()->sectionsClickable());
        QVERIFY(tree->header()->isSortIndicatorShown());
        const QStringList tops = topNames(tree);
        QCOMPARE(tops.size(), 2 + kLarge - kLarge / 3 + 4);
        QCOMPARE(tops, plainOrder(tops, Qt::SortOrder(order)));
        QTreeWidgetItem *big = itemNamed(tree, QStringLiteral("Big"));
        QVERIFY(big);
        QCOMPARE(big->childCount(), kLarge / 3);
        QCOMPARE(fillChildNames(big), plainOrder(fillChildNames(big), Qt::SortOrder(order)));
        QCOMPARE(checkText(big), QString::number(Qt::Checked));

        tree->setupModel();
        QVERIFY(tree->isFilled());
        QCOMPARE(described(tree), stepped);
    }

    // What comes during a fill meets the whole book: the fill completes at
    // once, while its rows are read or while its items are made.
    void actionDuringFill_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("reading");
        for (const bool reading : {true, false}) {
            const char *when = reading ? "reading" : "adding";
            QTest::addRow("click, %s", when) << "click" << reading;
            QTest::addRow("key, %s", when) << "key" << reading;
            QTest::addRow("search, %s", when) << "search" << reading;
            QTest::addRow("refill, %s", when) << "refill" << reading;
        }
    }
    void actionDuringFill()
    {
        QFETCH(QString, action);
        QFETCH(bool, reading);
        Host host;
        ZWTreeWidget *tree = host.tree;
        QVERIFY(host.show());
        QTRY_VERIFY_WITH_TIMEOUT(tree->isFilled(), 60000);
        const QStringList whole = described(tree);
        // The last POI in the tree's order.
        const QString last = tree->topLevelItem(tree->topLevelItemCount() - 1)->text(1);

        QSignalSpy filled(tree, &ZWTreeWidget::filled);
        tree->fillInSteps();
        QVERIFY(!tree->isFilled());
        if (!reading) {
            QVERIFY(untilFirstItems(tree));
            // The action comes between two steps of the fill, not after it.
            QVERIFY2(!tree->isFilled(), "the whole book was made in one step");
            QCOMPARE(filled.count(), 0);
        }
        if (action == QLatin1String("click")) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(60, 5));
            QVERIFY(tree->isFilled());
        } else if (action == QLatin1String("key")) {
            QTest::keyClick(tree, Qt::Key_Down);
            QVERIFY(tree->isFilled());
        } else if (action == QLatin1String("search")) {
            tree->SearchModel(last);
            QVERIFY(tree->isFilled());
            QVERIFY(tree->currentItem());
            QCOMPARE(tree->currentItem()->text(1), last);
        } else {
            tree->fillInSteps();
            QTRY_VERIFY_WITH_TIMEOUT(tree->isFilled(), 60000);
            // Only the fill that was not dropped ends.
            QCOMPARE(filled.count(), 1);
        }
        QCOMPARE(described(tree), whole);
        // A dropped or completed fill's reader leaves nothing behind.
        QTest::qWait(0);
        QCOMPARE(described(tree), whole);
        QCOMPARE(filled.count(), 1);
    }

    // A pass in steps ends as the same pass done at once: the same rows
    // hidden, opened and laid out, the same current item, hidden list and
    // signals.
    void passEndsAsAtOnce_data()
    {
        QTest::addColumn<QStringList>("passes");
        QTest::newRow("category") << QStringList{"full:Big"};
        QTest::newRow("many entries") << QStringList{"full:entry 1"};
        QTest::newRow("nothing") << QStringList{"full:zzz"};
        QTest::newRow("shown again") << QStringList{"full:Big", "quick:"};
        QTest::newRow("quick after full") << QStringList{"full:entry 1", "quick:ZOË 2"};
        QTest::newRow("full after full") << QStringList{"full:Big", "full:Émile 1"};
        QTest::newRow("placeholder") << QStringList{"full:zzz", "quick:<ph>"};
        // The last rows of the tree match: the last steps hide none.
        QTest::newRow("matched at the end") << QStringList{"full:zzz", "full:Émile"};
    }
    void passEndsAsAtOnce()
    {
        QFETCH(QStringList, passes);
        Host host;
        ZWTreeWidget *tree = host.tree;
        QVERIFY(host.show());
        QTRY_VERIFY_WITH_TIMEOUT(tree->isFilled(), 60000);
        const QStringList atOnce = passesAtOnce(tree, passes);

        tree->setupModel();
        PassSignals recorded(tree);
        for (const QString &pass : passes) {
            runPass(tree, pass);
            QVERIFY2(!tree->isFilled(), "the whole pass was done in one step");
            QTRY_VERIFY_WITH_TIMEOUT(tree->isFilled(), 60000);
        }
        QCOMPARE(passState(tree, recorded.events), atOnce);
    }

    // Enter in the search box starts the full pass in steps: on its way to
    // the widgets further up, the same key press does not complete it.
    void enterStartsPassInSteps()
    {
        Host host;
        ZWTreeWidget *tree = host.tree;
        auto *box = new ZWFilterEdit(&host.window);
        host.window.layout()->addWidget(box);
        QObject::connect(box, &ZWFilterEdit::searchPressed, tree, &ZWTreeWidget::SortSearchAfter);
        QVERIFY(host.show());
        QTRY_VERIFY_WITH_TIMEOUT(tree->isFilled(), 60000);
        const QStringList atOnce = passesAtOnce(tree, {QStringLiteral("full:entry 1")});

        tree->setupModel();
        PassSignals recorded(tree);
        box->setEditText(QStringLiteral("entry 1"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QVERIFY(!tree->isFilled());
        QTRY_VERIFY_WITH_TIMEOUT(tree->isFilled(), 60000);
        QCOMPARE(passState(tree, recorded.events), atOnce);
    }

    // What comes during a pass meets it done: input and a search at once,
    // a refill with nothing hidden, a removed or a renamed (moved) row
    // after the pass has looked at every row where it stood.
    void actionDuringPass_data()
    {
        QTest::addColumn<QString>("action");
        for (const char *action : {"click", "key", "search", "refill", "delete", "rename"})
            QTest::newRow(action) << QString::fromLatin1(action);
    }
    void actionDuringPass()
    {
        QFETCH(QString, action);
        const QString pass = QStringLiteral("full:entry 1");
        Host host;
        ZWTreeWidget *tree = host.tree;
        QVERIFY(host.show());
        QTRY_VERIFY_WITH_TIMEOUT(tree->isFilled(), 60000);
        passesAtOnce(tree, {pass});
        QStringList hidden = namesOf(tree->hiddenItems()).split(QLatin1Char(','));
        // The last row, which the pass reaches last.
        QTreeWidgetItem *last = tree->topLevelItem(tree->topLevelItemCount() - 1);
        const QString lastName = last->text(1);
        QVERIFY(hidden.contains(lastName));

        tree->setupModel();
        last = tree->topLevelItem(tree->topLevelItemCount() - 1);
        PassSignals recorded(tree);
        runPass(tree, pass);
        // The input that started the pass has been delivered.
        QCoreApplication::sendPostedEvents();
        QVERIFY(!tree->isFilled());
        if (action == QLatin1String("click")) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(60, 5));
        } else if (action == QLatin1String("key")) {
            QTest::keyClick(tree, Qt::Key_Down);
        } else if (action == QLatin1String("search")) {
            runPass(tree, QStringLiteral("quick:ZOË 2"));
            QTRY_VERIFY_WITH_TIMEOUT(tree->isFilled(), 60000);
            const QStringList stepped = passState(tree, recorded.events);
            QCOMPARE(stepped, passesAtOnce(tree, {pass, QStringLiteral("quick:ZOË 2")}));
            return;
        } else if (action == QLatin1String("refill")) {
            tree->fillInSteps();
            QTRY_VERIFY_WITH_TIMEOUT(tree->isFilled(), 60000);
            QVERIFY(!tree->hasHiddenItems());
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                QVERIFY2(!(*it)->isHidden(), qPrintable((*it)->text(1)));
            return;
        } else if (action == QLatin1String("delete")) {
            delete last;
            hidden.removeOne(lastName);
        } else {
            last->setText(1, QStringLiteral("A renamed entry"));
            hidden.replace(hidden.indexOf(lastName), QStringLiteral("A renamed entry"));
        }
        QVERIFY(tree->isFilled());
        hidden.sort();
        QCOMPARE(namesOf(tree->hiddenItems()).split(QLatin1Char(',')), hidden);
    }

    // The items' quick comparison orders as a plain item's does, whatever
    // the names, and beside plain items.
    void quickOrderIsThePlainOrder_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("order");
        const QStringList mixed{QStringLiteral("apple"), QStringLiteral("Apple"), QStringLiteral("APPLE"),
                                QStringLiteral("Émile"), QStringLiteral("emile"), QStringLiteral("Zoë"),
                                QStringLiteral(""), QStringLiteral("10 Main"), QStringLiteral("9 Main"),
                                QStringLiteral("apple"), QStringLiteral("a"), QStringLiteral("ab"),
                                QStringLiteral("\U0001F600 smile"), QStringLiteral("\uFFFD")};
        QTest::newRow("ascending") << mixed << int(Qt::AscendingOrder);
        QTest::newRow("descending") << mixed << int(Qt::DescendingOrder);
    }
    void quickOrderIsThePlainOrder()
    {
        QFETCH(QStringList, names);
        QFETCH(int, order);
        const QStringList want = plainOrder(names, Qt::SortOrder(order));
        for (const bool alternate : {false, true}) {
            QTreeWidget tree;
            tree.setColumnCount(3);
            tree.setSortingEnabled(true);
            tree.sortByColumn(1, Qt::SortOrder(order));
            for (int i = 0; i < names.size(); ++i) {
                QTreeWidgetItem *item = alternate && i % 2 ? new QTreeWidgetItem(ZWTreeWidget::ET_POIItem)
                                                           : new ZWTreeItem(ZWTreeWidget::ET_POIItem);
                item->setText(1, names.at(i));
                tree.addTopLevelItem(item);
            }
            QCOMPARE(topNames(&tree), want);
            // A rename moves the item where the plain order puts it.
            tree.topLevelItem(0)->setText(1, QStringLiteral("b"));
            QStringList renamed = names;
            renamed[renamed.indexOf(want.first())] = QStringLiteral("b");
            QCOMPARE(topNames(&tree), plainOrder(renamed, Qt::SortOrder(order)));
        }
    }
};

ZW_TEST(TreeFillTest)

#include "tst_treefill.moc"
