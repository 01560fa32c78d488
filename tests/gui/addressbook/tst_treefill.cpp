// The address-book tree's fill off the GUI thread: on a book large enough
// to be read on a thread of its own, the tree ends as the whole fill
// leaves it and in the order a plain tree widget sorts; user input during
// the read is handled at once and does not complete the fill, a search
// during the read waits for the whole book, a refill drops the read, and a
// row added meanwhile is read with the rest. The search passes on such a
// book are done at once and end as on a tree filled at once; what comes
// right after Enter meets the pass done. The rows' order is the plain one
// for any names, inserted one by one, sorted at once or renamed.
#include "zwtest.h"

#include "treetest.h"

#include "ZWFilterEdit.h"
#include "ZWTreeModel.h"

#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTreeWidget>
#include <QWheelEvent>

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

QStringList namesUnder(const QAbstractItemModel *model, const QModelIndex &parent = {})
{
    QStringList names;
    for (const QModelIndex &item : childrenOf(model, parent))
        names << text(item);
    return names;
}

// Every row with its roles, in the tree's order.
QStringList described(ZWTreeWidget *tree)
{
    QStringList out;
    for (const QModelIndex &item : allItems(tree)) {
        QStringList roles;
        for (int role = ZWTreeWidget::EP_NamePoiRole; role <= ZWTreeWidget::EP_TypePoiRole; ++role)
            roles << tree->getPOIItemData(item, role).toString();
        for (int role = ZWTreeWidget::EPC_NameRole; role <= ZWTreeWidget::EPC_MemoRole; ++role)
            roles << tree->getCategoryItemData(item, role).toString();
        out << QStringLiteral("%1%2|%3|%4").arg(item.parent().isValid() ? QStringLiteral("  ") : QString(),
                                                  QString::number(tree->itemType(item)), checkText(item),
                                                  roles.join(QLatin1Char('|')));
    }
    return out;
}

// What passes leave: each row (name, open, laid out), the current item,
// the hidden list and the signals of the passes.
QStringList passState(ZWTreeWidget *tree, const QStringList &events)
{
    QStringList out;
    for (const QModelIndex &item : allItems(tree)) {
        out << QStringLiteral("%1|%2|%3")
                   .arg(text(item))
                   .arg(int(tree->isExpanded(item)))
                   .arg(int(tree->visualRect(item).isValid()));
    }
    out << QStringLiteral("current %1").arg(tree->currentItem().isValid() ? text(tree->currentItem())
                                                                          : QStringLiteral("-"));
    out << QStringLiteral("hidden %1").arg(tree->hiddenNames().join(QLatin1Char(',')));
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

// The state that passes leave on a tree filled anew, at once.
QStringList passesAtOnce(ZWTreeWidget *tree, const QStringList &passes)
{
    tree->setupModel();
    PassSignals recorded(tree);
    for (const QString &pass : passes)
        runPass(tree, pass);
    return passState(tree, recorded.events);
}

void wheel(QTreeView *tree)
{
    const QPointF at = QRectF(tree->viewport()->rect()).center();
    QWheelEvent event(at, tree->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(tree->viewport(), &event);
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

    // The fill off the GUI thread ends as the whole fill and in the plain
    // order, the header as it was.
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
        tree->refill();
        QVERIFY(!tree->isFilled());
        QCOMPARE(tree->topLevelItemCount(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(tree->isFilled(), 60000);
        QCOMPARE(filled.count(), 1);
        const QStringList read = described(tree);

        QVERIFY(tree->isSortingEnabled());
        QCOMPARE(tree->header()->sortIndicatorOrder(), Qt::SortOrder(order));
        QVERIFY(!tree->header()->sectionsClickable());
        QVERIFY(tree->header()->isSortIndicatorShown());
        const QStringList tops = namesUnder(tree->model());
        QCOMPARE(tops.size(), 2 + kLarge - kLarge / 3 + 4);
        QCOMPARE(tops, plainOrder(tops, Qt::SortOrder(order)));
        const QModelIndex big = itemNamed(tree, QStringLiteral("Big"));
        QVERIFY(big.isValid());
        QCOMPARE(tree->model()->rowCount(big), kLarge / 3);
        QCOMPARE(namesUnder(tree->model(), big), plainOrder(namesUnder(tree->model(), big), Qt::SortOrder(order)));
        QCOMPARE(checkText(big), QString::number(Qt::Checked));

        tree->setupModel();
        QVERIFY(tree->isFilled());
        QCOMPARE(described(tree), read);
    }

    // What comes while the rows are read is handled at once and does not
    // complete the fill; a search waits for the whole book, a refill drops
    // the read, a row added meanwhile is read with the rest.
    void actionDuringRead_data()
    {
        QTest::addColumn<QString>("action");
        for (const char *action : {"click", "key", "scroll", "quick search", "full search", "refill", "added"})
            QTest::newRow(action) << QString::fromLatin1(action);
    }
    void actionDuringRead()
    {
        QFETCH(QString, action);
        Host host;
        ZWTreeWidget *tree = host.tree;
        QVERIFY(host.show());
        QTRY_VERIFY_WITH_TIMEOUT(tree->isFilled(), 60000);
        // The last POI in the tree's order.
        const QString last = text(tree->topLevelItem(tree->topLevelItemCount() - 1));
        const QStringList whole = described(tree);
        const QStringList searched = passesAtOnce(tree, {QStringLiteral("full:") + last});

        QSignalSpy filled(tree, &ZWTreeWidget::filled);
        PassSignals recorded(tree);
        tree->refill();
        QVERIFY(!tree->isFilled());
        if (action == QLatin1String("click")) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(60, 5));
        } else if (action == QLatin1String("key")) {
            tree->setFocus();
            QTest::keyClick(tree, Qt::Key_Down);
        } else if (action == QLatin1String("scroll")) {
            wheel(tree);
        } else if (action == QLatin1String("quick search")) {
            tree->SearchModel(last);
        } else if (action == QLatin1String("full search")) {
            tree->SortSearchAfter(last);
        } else if (action == QLatin1String("refill")) {
            tree->refill();
        } else {
            QVERIFY(synctest::sqlite3(localBook(), "insert into addressbooks select 9999, poitype, 'Added', sync, "
                                                   "address1, address2, city, state, country, zipCode, phone, 0, "
                                                   "type, lon, lat, timestamp, needDelete, needValidate, SN, uid "
                                                   "from addressbooks where id = 1;")
                        .isEmpty());
            QVERIFY(!tree->addPOIItem({}, {{ZWTreeWidget::EP_NamePoiRole, QStringLiteral("Added")}}, Qt::Unchecked)
                         .isValid());
        }
        // Not the whole fill at once.
        QVERIFY(!tree->isFilled());
        QTRY_VERIFY_WITH_TIMEOUT(tree->isFilled(), 60000);
        // Only the fill that was not dropped ends.
        QCOMPARE(filled.count(), 1);
        if (action == QLatin1String("quick search")) {
            QCOMPARE(text(tree->currentItem()), last);
            QCOMPARE(recorded.events, QStringList{QStringLiteral("hide:0")});
        } else if (action == QLatin1String("full search")) {
            QCOMPARE(passState(tree, recorded.events), searched);
            return;
        }
        if (action == QLatin1String("added")) {
            QVERIFY(itemNamed(tree, QStringLiteral("Added")).isValid());
            return;
        }
        QCOMPARE(described(tree), whole);
        // A dropped read leaves nothing behind.
        QTest::qWait(0);
        QCOMPARE(described(tree), whole);
        QCOMPARE(filled.count(), 1);
    }

    // A tree that goes while it reads, as with its page, stops its read
    // and waits for it: no reader is left holding the book, which may be
    // made anew at once.
    void goneDuringRead()
    {
        const auto clones = [] {
            QStringList names = QSqlDatabase::connectionNames();
            names.removeIf([](const QString &name) { return !name.startsWith(kConnection + QLatin1Char('#')); });
            return names;
        };
        QCOMPARE(clones(), QStringList());
        auto host = std::make_unique<Host>();
        host->tree->refill();
        QVERIFY(!host->tree->isFilled());
        // Its reader at work on the book.
        QTRY_VERIFY_WITH_TIMEOUT(!clones().isEmpty() || host->tree->isFilled(), 60000);
        QVERIFY(!host->tree->isFilled());
        host.reset();
        QCOMPARE(clones(), QStringList());
        QByteArray error;
        QVERIFY2(makeBook(bookScript({}, largeBook(10)), &error), error.constData());
    }

    // A read off the GUI thread still running as the application goes (a
    // tree refilled just before the program quits) is waited for: the
    // store it reads goes with the application.
    void readWaitedForAtExit()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZW_PROGRAM_DIR"), synctest::programDir());
        child.setProcessEnvironment(env);
        child.start(zwtest::path("ZW_DETACHED_CHILD"), {kConnection});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardOutput(), "rows " + QByteArray::number(kLarge) + "\n");
    }

    // The passes on a large book are done at once and end as on a tree
    // filled at once: the same rows shown and opened, the same current
    // item, hidden list and signals.
    void passesAsOnATreeFilledAtOnce_data()
    {
        QTest::addColumn<QStringList>("passes");
        QTest::newRow("category") << QStringList{"full:Big"};
        QTest::newRow("many entries") << QStringList{"full:entry 1"};
        QTest::newRow("nothing") << QStringList{"full:zzz"};
        QTest::newRow("shown again") << QStringList{"full:Big", "quick:"};
        QTest::newRow("quick after full") << QStringList{"full:entry 1", "quick:ZOË 2"};
        QTest::newRow("full after full") << QStringList{"full:Big", "full:Émile 1"};
        QTest::newRow("placeholder") << QStringList{"full:zzz", "quick:<ph>"};
        QTest::newRow("matched at the end") << QStringList{"full:zzz", "full:Émile"};
    }
    void passesAsOnATreeFilledAtOnce()
    {
        QFETCH(QStringList, passes);
        Host host;
        ZWTreeWidget *tree = host.tree;
        QVERIFY(host.show());
        QTRY_VERIFY_WITH_TIMEOUT(tree->isFilled(), 60000);
        const QStringList atOnce = passesAtOnce(tree, passes);

        tree->refill();
        QTRY_VERIFY_WITH_TIMEOUT(tree->isFilled(), 60000);
        PassSignals recorded(tree);
        for (const QString &pass : passes) {
            runPass(tree, pass);
            QVERIFY(tree->isFilled());
        }
        QCOMPARE(passState(tree, recorded.events), atOnce);
    }

    // Enter in the search box runs the full pass, and what comes right
    // after it (a click, a key, the wheel, the box emptied, a refill) meets
    // the pass done: no pass is left pending.
    void rightAfterEnter_data()
    {
        QTest::addColumn<QString>("action");
        for (const char *action : {"none", "click", "key", "scroll", "emptied", "refill"})
            QTest::newRow(action) << QString::fromLatin1(action);
    }
    void rightAfterEnter()
    {
        QFETCH(QString, action);
        Host host;
        ZWTreeWidget *tree = host.tree;
        // No history left by an earlier test or run.
        QFile::remove(ZWFilterEdit::historyPath());
        auto *box = new ZWFilterEdit(&host.window);
        host.window.layout()->addWidget(box);
        QObject::connect(box, &QComboBox::editTextChanged, tree, &ZWTreeWidget::SearchModel);
        QObject::connect(box, &ZWFilterEdit::searchPressed, tree, &ZWTreeWidget::SortSearchAfter);
        QVERIFY(host.show());
        QTRY_VERIFY_WITH_TIMEOUT(tree->isFilled(), 60000);
        const QStringList atOnce = passesAtOnce(tree, {QStringLiteral("quick:entry 1"), QStringLiteral("full:entry 1")});

        tree->setupModel();
        PassSignals recorded(tree);
        box->setEditText(QStringLiteral("entry 1"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QVERIFY(tree->isFilled());
        QVERIFY(tree->hasHiddenItems());
        if (action == QLatin1String("none")) {
            QCOMPARE(passState(tree, recorded.events), atOnce);
            return;
        }
        const QStringList hidden = tree->hiddenNames();
        if (action == QLatin1String("click")) {
            // On the header: no row changes.
            QTest::mouseClick(tree->header()->viewport(), Qt::LeftButton, {}, QPoint(60, 5));
            QCOMPARE(tree->hiddenNames(), hidden);
        } else if (action == QLatin1String("key")) {
            tree->setFocus();
            QTest::keyClick(tree, Qt::Key_Down);
            QCOMPARE(tree->hiddenNames(), hidden);
        } else if (action == QLatin1String("scroll")) {
            const int before = tree->verticalScrollBar()->value();
            wheel(tree);
            QVERIFY(tree->verticalScrollBar()->value() >= before);
            QCOMPARE(tree->hiddenNames(), hidden);
        } else if (action == QLatin1String("emptied")) {
            box->lineEdit()->selectAll();
            QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
            QVERIFY(!tree->hasHiddenItems());
            QCOMPARE(int(allItems(tree).size()), kLarge + 6);
        } else {
            tree->refill();
            QTRY_VERIFY_WITH_TIMEOUT(tree->isFilled(), 60000);
            QVERIFY(!tree->hasHiddenItems());
            QCOMPARE(int(allItems(tree).size()), kLarge + 6);
        }
        QVERIFY(tree->isFilled());
    }

    // The rows' order is the plain one whatever the names: rows inserted
    // one by one, a level sorted at once, and a renamed row moved.
    void orderIsThePlainOrder_data()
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
    void orderIsThePlainOrder()
    {
        QFETCH(QStringList, names);
        QFETCH(int, order);
        const QStringList want = plainOrder(names, Qt::SortOrder(order));
        const auto poi = [](const QString &name) {
            auto node = std::make_unique<ZWTreeModel::Node>(ZWTreeWidget::ET_POIItem);
            node->setValue(ZWTreeWidget::EP_NamePoiRole, name);
            return node;
        };
        // One by one.
        ZWTreeModel inserted;
        inserted.sort(1, Qt::SortOrder(order));
        for (const QString &name : names)
            inserted.insert(poi(name));
        QCOMPARE(namesUnder(&inserted), want);
        // At once.
        ZWTreeModel::Nodes nodes;
        for (const QString &name : names)
            nodes.push_back(poi(name));
        QVERIFY(!ZWTreeModel::inOrder(nodes, Qt::SortOrder(order)) || names == want);
        ZWTreeModel::sortNodes(nodes, Qt::SortOrder(order));
        QVERIFY(ZWTreeModel::inOrder(nodes, Qt::SortOrder(order)));
        auto book = std::make_unique<ZWTreeModel::Book>();
        book->adopt(std::move(nodes));
        ZWTreeModel sorted;
        sorted.sort(1, Qt::SortOrder(order));
        sorted.swapBook(std::move(book));
        QCOMPARE(namesUnder(&sorted), want);
        // A rename moves the row where the plain order puts it.
        inserted.setValue(inserted.nodeOf(inserted.index(0, 0)), ZWTreeWidget::EP_NamePoiRole, QStringLiteral("b"));
        QStringList renamed = names;
        renamed[renamed.indexOf(want.first())] = QStringLiteral("b");
        QCOMPARE(namesUnder(&inserted), plainOrder(renamed, Qt::SortOrder(order)));
    }
};

ZW_TEST(TreeFillTest)

#include "tst_treefill.moc"
