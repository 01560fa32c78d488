// The address-book tree: the view's set-up, the fill by the current serial,
// every role on its column, the setters' rules, the "Sync" column width by
// language, and the expansion after a fill with a search text.
#include "zwtest.h"

#include "treetest.h"

#include <QScrollBar>
#include <QSignalSpy>

using namespace treetest;

// Builds a fresh book for every test and checks the tree made from it, from the view's settings to
// the order and check states of the rows. The role tests pin the number and the column of each
// role and the refusals of the getters and setters, such as a role of the other kind, an invalid
// value or an invalid index. The rest follows the tree over time: a change of language, a refill
// with a filter, the removal of rows while a search hides some, and the event an expanded item
// posts to the page.
class TreeWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QByteArray error;
        QVERIFY2(makeBook(bookScript(), &error), error.constData());
        // syncColumnWidth leaves another language behind, and both the Sync width and the English
        // texts compared below depend on this one.
        setLanguage(QStringLiteral("en-US"));
    }

    void cleanup()
    {
        // Runs once the test's tree is gone, as the trees live inside the test functions, so none
        // of them uses the connection any more.
        ZWDBProxy::removeDatabase(kConnection);
    }

    void view()
    {
        Host host;
        ZWTreeWidget *tree = host.tree;
        QCOMPARE(tree->objectName(), QStringLiteral("treeWidget"));
        QCOMPARE(tree->frameShape(), QFrame::NoFrame);
        QCOMPARE(tree->frameShadow(), QFrame::Sunken);
        QCOMPARE(tree->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(tree->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(tree->dragEnabled());
        QCOMPARE(tree->dragDropMode(), QAbstractItemView::DragDrop);
        QCOMPARE(tree->defaultDropAction(), Qt::CopyAction);
        // Qt then ignores the user's attempts to open or close items, while calls such as
        // expandAll and setExpanded still work.
        QVERIFY(!tree->itemsExpandable());
        QVERIFY(tree->expandsOnDoubleClick());
        QCOMPARE(tree->iconSize(), QSize(20, 20));
        QCOMPARE(tree->indentation(), 0);
        QVERIFY(!tree->rootIsDecorated());
        QVERIFY(!tree->uniformRowHeights());
        QVERIFY(tree->isSortingEnabled());
        QVERIFY(tree->isAnimated());
        QVERIFY(!tree->allColumnsShowFocus());
        // Three columns shown; the fourth, the rows' ids, never.
        QCOMPARE(tree->model()->columnCount(), 4);
        for (int column = 0; column < 3; ++column)
            QVERIFY(!tree->isColumnHidden(column));
        QVERIFY(tree->isColumnHidden(3));
        QCOMPARE(tree->selectionMode(), QAbstractItemView::ExtendedSelection);
        QVERIFY(qobject_cast<ZWPOITreeDelegate *>(tree->itemDelegate()));
        // A view does not take ownership of its delegate, so the parent is what frees it together
        // with the tree.
        QCOMPARE(tree->itemDelegate()->parent(), tree);

        QHeaderView *head = tree->header();
        QVERIFY(!tree->isHeaderHidden());
        QCOMPARE(head->objectName(), QStringLiteral("headerView"));
        QCOMPARE(head->defaultSectionSize(), 55);
        QCOMPARE(head->property("showSortIndicator").toBool(), true);
        QVERIFY(!head->stretchLastSection());
        QCOMPARE(head->sectionResizeMode(0), QHeaderView::Fixed);
        // Name takes up whatever width the other two leave, so resizing the window changes this
        // column alone.
        QCOMPARE(head->sectionResizeMode(1), QHeaderView::Stretch);
        QCOMPARE(head->sectionResizeMode(2), QHeaderView::Fixed);
        // Rows are sorted by Name; since the header's sections cannot be clicked, the user cannot
        // pick another order there.
        QCOMPARE(head->sortIndicatorSection(), 1);
        QCOMPARE(head->sortIndicatorOrder(), Qt::AscendingOrder);
        QVERIFY(!head->sectionsMovable());
        QVERIFY(!head->sectionsClickable());
        QCOMPARE(head->sectionSize(0), 55);
        QCOMPARE(tree->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Type"));
        QCOMPARE(tree->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
        QCOMPARE(tree->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Sync"));

        QCOMPARE(tree->verticalScrollBar()->objectName(), QStringLiteral("ZWScrollBar"));
        // A scroll area keeps its scroll bar in a container widget of its own, and it is this
        // container that must have the name, not the tree.
        QCOMPARE(tree->verticalScrollBar()->parentWidget()->objectName(), QStringLiteral("ScrollParent"));
    }

    void fill_data()
    {
        QTest::addColumn<bool>("device");
        // One entry per row in the tree's order, as name=state, with two spaces before a child.
        // POIs without a category stand among the categories, sorted by name with them.
        QTest::addColumn<QStringList>("want");
        // Check states: 0 Unchecked, 1 PartiallyChecked, 2 Checked, "-" none.
        // Without an active device the template rows show; Mexico rows never.
        QTest::newRow("no active device")
            << false
            << QStringList{"Done=-", "  Archive=1", "  Old desk=0", "Empty=-", "Food=-", "  Bakery=0", "  Cafe=0",
                           "Gym=0", "Home=2", "Template only=2", "Work=-", "  Office=0"};
        // Sync 5 shows unchecked; a category is checked by a shown sync 1.
        QTest::newRow("the unit active")
            << true
            << QStringList{"Done=-", "  Archive=1", "  Old desk=0", "Empty=-", "Food=2", "  Bakery=2", "  Cafe=0",
                           "  Device only=2", "Gym=0", "Home=1", "Work=-", "  Office=0"};
    }

    void fill()
    {
        QFETCH(bool, device);
        QFETCH(QStringList, want);
        // Declared before the Host, so the user is in place when the tree fills itself and goes
        // only after the tree is destroyed.
        std::unique_ptr<synctest::ActiveUser> user;
        if (device)
            user = std::make_unique<synctest::ActiveUser>(QStringList{QStringLiteral("@")});
        QCOMPARE(mgr()->GetCurSN(), device ? serial() : QStringLiteral("1"));
        Host host;
        // A category has no check state until a child is fully checked: Done stays at - although
        // Archive is 1, while Food becomes 2 with the unit active because Bakery and Device only
        // are 2.
        QCOMPARE(treeText(host.tree), want);
        for (const QModelIndex &item : allItems(host.tree)) {
            // Three POIs of the default book have no category and sit at the top level too, so
            // they are told apart by name; another such row in the book needs its name here.
            const bool category = !item.parent().isValid() && text(item) != QLatin1String("Gym")
                                  && text(item) != QLatin1String("Home")
                                  && text(item) != QLatin1String("Template only");
            QCOMPARE(host.tree->itemType(item), int(category ? ZWTreeWidget::ET_CategoryItem : ZWTreeWidget::ET_POIItem));
            QVERIFY2(!host.tree->isExpanded(item), qPrintable(text(item)));
            if (!category)
                QCOMPARE(cell(item, 2, Qt::TextAlignmentRole).toInt(), int(Qt::AlignHCenter));
        }
    }

    void roles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        // The numbers are written out as well as the enumerators, so that a shifted enumerator
        // fails: the category roles are 0x1021 to 0x1023 and the POI roles 0x1030 to 0x103C.
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("want");
        QTest::newRow("category name") << "Food" << int(ZWTreeWidget::EPC_NameRole) << 4129 << 1 << QVariant("Food");
        QTest::newRow("category id") << "Food" << int(ZWTreeWidget::EPC_IndexRole) << 4130 << 0 << QVariant(1);
        QTest::newRow("category memo") << "Food" << int(ZWTreeWidget::EPC_MemoRole) << 4131 << 2 << QVariant("eat");
        QTest::newRow("name") << "Office" << int(ZWTreeWidget::EP_NamePoiRole) << 4144 << 1 << QVariant("Office");
        QTest::newRow("type") << "Office" << int(ZWTreeWidget::EP_PoiTypePoiRole) << 4145 << 0 << QVariant(7);
        QTest::newRow("address 1") << "Office" << int(ZWTreeWidget::EP_Address1PoiRole) << 4146 << 2
                                   << QVariant("4 Main St");
        QTest::newRow("address 2") << "Office" << int(ZWTreeWidget::EP_Address2PoiRole) << 4147 << 2 << QVariant("");
        QTest::newRow("sync") << "Office" << int(ZWTreeWidget::EP_SyncPoiRole) << 4148 << 2 << QVariant(0);
        QTest::newRow("city") << "Office" << int(ZWTreeWidget::EP_CityPoiRole) << 4149 << 2 << QVariant("Irvine");
        QTest::newRow("state") << "Office" << int(ZWTreeWidget::EP_StatePoiRole) << 4150 << 2 << QVariant("CA");
        QTest::newRow("country") << "Office" << int(ZWTreeWidget::EP_CountryPoiRole) << 4151 << 2
                                 << QVariant("mexico");
        QTest::newRow("zip") << "Office" << int(ZWTreeWidget::EP_ZipCodePoiRole) << 4152 << 2 << QVariant("92618");
        QTest::newRow("phone") << "Office" << int(ZWTreeWidget::EP_PhonePoiRole) << 4153 << 2 << QVariant("555-014");
        QTest::newRow("category") << "Office" << int(ZWTreeWidget::EP_CategoryPoiRole) << 4154 << 2 << QVariant(2);
        QTest::newRow("id") << "Office" << int(ZWTreeWidget::EP_IndexPoiRole) << 4155 << 3 << QVariant(4);
        QTest::newRow("row type") << "Old desk" << int(ZWTreeWidget::EP_TypePoiRole) << 4156 << 2 << QVariant(1);
        // Types from poitype and type: 0/0 gives 1, 0/1 gives 2, 4000 the
        // row of id 40, an unknown poiID 31.
        QTest::newRow("type 0 0") << "Bakery" << int(ZWTreeWidget::EP_PoiTypePoiRole) << 4145 << 0 << QVariant(1);
        QTest::newRow("type 0 1") << "Old desk" << int(ZWTreeWidget::EP_PoiTypePoiRole) << 4145 << 0 << QVariant(2);
        QTest::newRow("type 40") << "Archive" << int(ZWTreeWidget::EP_PoiTypePoiRole) << 4145 << 0 << QVariant(40);
        QTest::newRow("type unknown") << "Home" << int(ZWTreeWidget::EP_PoiTypePoiRole) << 4145 << 0 << QVariant(31);
    }

    void roles()
    {
        QFETCH(QString, name);
        QFETCH(int, role);
        QFETCH(int, number);
        QFETCH(int, column);
        QFETCH(QVariant, want);
        Host host;
        const QModelIndex item = itemNamed(host.tree, name);
        QVERIFY(item.isValid());
        QCOMPARE(role, number);
        // A role is to live in one column only; the other three must return an invalid variant,
        // not an empty text.
        for (int c = 0; c < 4; ++c) {
            const QVariant value = cell(item, c, role);
            if (c == column)
                QCOMPARE(value.toString(), want.toString());
            else
                QVERIFY2(!value.isValid(), qPrintable(QStringLiteral("column %1 holds the role").arg(c)));
        }
        // 0x1030, or 4144, is the first POI role; 4131, the category memo, lies below it and 4156,
        // the row type, above.
        const bool categoryRole = number < 0x1030;
        // An item of the other kind, used to show that a getter answers for its own kind of item
        // and not just for its own roles.
        const QModelIndex other = itemNamed(host.tree, categoryRole ? QStringLiteral("Cafe") : QStringLiteral("Work"));
        if (categoryRole) {
            QCOMPARE(host.tree->getCategoryItemData(item, role).toString(), want.toString());
            QVERIFY(!host.tree->getPOIItemData(item, role).isValid());
            QVERIFY(!host.tree->getCategoryItemData(other, role).isValid());
        } else {
            QCOMPARE(host.tree->getPOIItemData(item, role).toString(), want.toString());
            QVERIFY(!host.tree->getCategoryItemData(item, role).isValid());
            QVERIFY(!host.tree->getPOIItemData(other, role).isValid());
        }
        QVERIFY(!host.tree->getPOIItemData(QModelIndex(), role).isValid());
        QVERIFY(!host.tree->getCategoryItemData(QModelIndex(), role).isValid());
    }

    void standardRoles()
    {
        Host host;
        const QModelIndex poi = itemNamed(host.tree, QStringLiteral("Office"));
        const QModelIndex category = itemNamed(host.tree, QStringLiteral("Work"));
        QCOMPARE(cell(poi, 0, Qt::DisplayRole).toString(), QStringLiteral("7"));
        QVERIFY(!cell(poi, 0, Qt::DecorationRole).value<QPixmap>().isNull());
        QCOMPARE(cell(poi, 1, Qt::DisplayRole).toString(), QStringLiteral("Office"));
        // The sync value is shown as one character with that code: 0 gives a string of length one,
        // which is not equal to an empty string, and Home with sync 1 gives the character of code
        // 1.
        QCOMPARE(cell(poi, 2, Qt::DisplayRole).toString(), QString(QChar(0)));
        QCOMPARE(cell(poi, 2, Qt::SizeHintRole).toSize(), QSize(28, 20));
        // A category carries its name in the Type column too, where a POI has its type number.
        QCOMPARE(cell(category, 0, Qt::DisplayRole).toString(), QStringLiteral("Work"));
        QCOMPARE(cell(category, 1, Qt::DisplayRole).toString(), QStringLiteral("Work"));
        QVERIFY(!cell(category, 0, Qt::DecorationRole).value<QPixmap>().isNull());
        QCOMPARE(cell(itemNamed(host.tree, QStringLiteral("Home")), 2, Qt::DisplayRole).toString(), QString(QChar(1)));
    }

    void poiSetter_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("want");
        QTest::addColumn<bool>("icon");
        const int type = ZWTreeWidget::EP_PoiTypePoiRole;
        // The icon list has indexes 0 to 29 (thirty POI types).
        QTest::newRow("type 0 is 1") << type << QVariant(0) << QVariant(1) << true;
        QTest::newRow("type text 0 is 1") << type << QVariant("0") << QVariant(1) << true;
        QTest::newRow("type 30") << type << QVariant(30) << QVariant(30) << true;
        // Type 31 keeps its number but gets no icon, while the larger types 32 and 40 take the
        // last one, index 29; so 31 is a gap and not the start of the fallback.
        QTest::newRow("type 31 past the list") << type << QVariant(31) << QVariant(31) << false;
        QTest::newRow("type 32 takes icon 29") << type << QVariant(32) << QVariant(32) << true;
        QTest::newRow("type 40 takes icon 29") << type << QVariant(40) << QVariant(40) << true;
        QTest::newRow("negative type") << type << QVariant(-3) << QVariant(-3) << false;
        // The wanted 9 is the value poiSetter writes beforehand, since an invalid value must
        // change nothing; the 1 of the invalid sync row comes about the same way.
        QTest::newRow("invalid type") << type << QVariant() << QVariant(9) << true;
        QTest::newRow("sync") << int(ZWTreeWidget::EP_SyncPoiRole) << QVariant(2) << QVariant(2) << true;
        QTest::newRow("invalid sync") << int(ZWTreeWidget::EP_SyncPoiRole) << QVariant() << QVariant(1) << true;
        QTest::newRow("name") << int(ZWTreeWidget::EP_NamePoiRole) << QVariant("New") << QVariant("New") << true;
        QTest::newRow("phone") << int(ZWTreeWidget::EP_PhonePoiRole) << QVariant("1") << QVariant("1") << true;
        QTest::newRow("id") << int(ZWTreeWidget::EP_IndexPoiRole) << QVariant(77) << QVariant(77) << true;
        // 0x102F and 0x103D are the direct neighbours of the POI range 0x1030 to 0x103C, so they
        // catch a limit that is off by one.
        QTest::newRow("below the POI roles") << 0x102F << QVariant(5) << QVariant() << true;
        QTest::newRow("above the POI roles") << 0x103D << QVariant(5) << QVariant() << true;
    }

    void poiSetter()
    {
        QFETCH(int, role);
        QFETCH(QVariant, value);
        QFETCH(QVariant, want);
        QFETCH(bool, icon);
        Host host;
        // A new row of no values; a name moves it, so it is followed.
        const QPersistentModelIndex item = host.tree->addPOIItem({}, {}, Qt::Unchecked);
        QVERIFY(item.isValid());
        // Known values to start from: a write that is ignored leaves 9 and 1 to be found, and a
        // default put in their place would differ.
        host.tree->setPOIItemData(item, 9, ZWTreeWidget::EP_PoiTypePoiRole);
        host.tree->setPOIItemData(item, 1, ZWTreeWidget::EP_SyncPoiRole);
        host.tree->setPOIItemData(item, value, role);
        QCOMPARE(host.tree->getPOIItemData(item, role).toString(), want.toString());
        // The type is stored, shown as text and turned into the icon in one call, so the three are
        // checked together; for type 0 the text must be the corrected 1.
        if (role == ZWTreeWidget::EP_PoiTypePoiRole) {
            QCOMPARE(cell(item, 0, Qt::DisplayRole).toString(), want.toString());
            QCOMPARE(!cell(item, 0, Qt::DecorationRole).value<QPixmap>().isNull(), icon);
        }
        if (role == ZWTreeWidget::EP_SyncPoiRole)
            QCOMPARE(cell(item, 2, Qt::DisplayRole).toString(), QString(QChar(want.toInt())));
        if (role == ZWTreeWidget::EP_NamePoiRole)
            QCOMPARE(text(item), want.toString());
        // The getter could hide a stored value by refusing the role, so the cells are read
        // directly.
        if (role == 0x102F || role == 0x103D)
            for (int c = 0; c < 4; ++c)
                QVERIFY(!cell(item, c, role).isValid());
    }

    void categorySetter()
    {
        Host host;
        // A new row of no values; a name moves it, so it is followed.
        const QPersistentModelIndex item = host.tree->addCategoryItem(QVariant(), QVariant(), QVariant());
        QVERIFY(item.isValid());
        host.tree->setCategoryItemData(item, 5, ZWTreeWidget::EPC_IndexRole);
        host.tree->setCategoryItemData(item, "Trips", ZWTreeWidget::EPC_NameRole);
        host.tree->setCategoryItemData(item, "memo", ZWTreeWidget::EPC_MemoRole);
        // An invalid name must not wipe the one just set; the checks below still expect Trips in
        // both columns.
        host.tree->setCategoryItemData(item, QVariant(), ZWTreeWidget::EPC_NameRole);
        host.tree->setCategoryItemData(item, 3, ZWTreeWidget::EP_IndexPoiRole);
        QCOMPARE(cell(item, 0, ZWTreeWidget::EPC_IndexRole).toInt(), 5);
        QVERIFY(!cell(item, 0, Qt::DecorationRole).value<QPixmap>().isNull());
        QCOMPARE(text(item, 0), QStringLiteral("Trips"));
        QCOMPARE(text(item, 1), QStringLiteral("Trips"));
        QCOMPARE(cell(item, 1, ZWTreeWidget::EPC_NameRole).toString(), QStringLiteral("Trips"));
        QCOMPARE(cell(item, 2, ZWTreeWidget::EPC_MemoRole).toString(), QStringLiteral("memo"));
        QVERIFY(!cell(item, 3, ZWTreeWidget::EP_IndexPoiRole).isValid());
        // Reading the other kind's id gives nothing.
        QCOMPARE(host.tree->getPOIItemData(item, ZWTreeWidget::EP_IndexPoiRole).toInt(), 0);
        // No check follows: the two calls pass if an invalid index is simply ignored.
        host.tree->setCategoryItemData(QModelIndex(), 1, ZWTreeWidget::EPC_IndexRole);
        host.tree->setPOIItemData(QModelIndex(), 1, ZWTreeWidget::EP_IndexPoiRole);
    }

    void syncColumnWidth_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::newRow("en-US") << "en-US" << 55;
        QTest::newRow("es-MX") << "es-MX" << 110;
        QTest::newRow("fr-CA") << "fr-CA" << 110;
        QTest::newRow("pt-BR") << "pt-BR" << 90;
        QTest::newRow("empty") << "" << 55;
        QTest::newRow("unknown") << "de-DE" << 55;
    }

    void syncColumnWidth()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        setLanguage(language);
        Host host;
        QCOMPARE(host.tree->header()->sectionSize(2), width);
        // Picks a language whose width differs from the row's, so the check after retranslateUi
        // cannot pass by leaving the column alone: rows of 55 go to 90, and rows of 110 or 90 go
        // to 55.
        setLanguage(width == 55 ? QStringLiteral("pt-BR") : QStringLiteral("en-US"));
        host.tree->retranslateUi();
        QCOMPARE(host.tree->header()->sectionSize(2), width == 55 ? 90 : 55);
    }

    void expansionAfterFill_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("expanded");
        QTest::newRow("empty") << "" << false;
        // The placeholder counts as no search text, so the tree stays closed; init has set the
        // language this English text belongs to.
        QTest::newRow("placeholder") << "Search Address..." << false;
        // The text caf occurs in Cafe alone, under Food, yet Done and Work are expected to open as
        // well.
        QTest::newRow("a search") << "caf" << true;
    }

    void expansionAfterFill()
    {
        QFETCH(QString, filter);
        QFETCH(bool, expanded);
        Host host;
        host.tree->setCurrentItem(itemNamed(host.tree, QStringLiteral("Gym")));
        QSignalSpy spy(host.tree, &QTreeView::expanded);
        host.tree->setupModel(filter);
        // Items are looked up by name after the refill, because indexes taken before it may no
        // longer hold.
        for (const QString &name : {QStringLiteral("Food"), QStringLiteral("Done"), QStringLiteral("Work")})
            QCOMPARE(host.tree->isExpanded(itemNamed(host.tree, name)), expanded);
        if (expanded) {
            QVERIFY(!host.tree->currentItem().isValid());
            // The spy may also hold expansions of real items, so one entry with an invalid index
            // is enough.
            QVERIFY(std::any_of(spy.cbegin(), spy.cend(),
                                [](const QList<QVariant> &a) { return !a.at(0).toModelIndex().isValid(); }));
        }
    }

    // The refill drops the search's hidden rows; rows taken out of the tree
    // leave the hidden list, with the hidden POIs of a category that goes.
    void hiddenItemsOfDeletedItems()
    {
        Host host;
        host.tree->SortSearchAfter(QStringLiteral("Gym"));
        QVERIFY(host.tree->hasHiddenItems());
        QCOMPARE(hiddenNames(host.tree),
                 QStringLiteral("Archive,Bakery,Cafe,Done,Empty,Food,Home,Office,Old desk,Template only,Work"));
        // Takes out the one row that is still visible; the other eleven remain hidden.
        host.tree->removeItem(itemNamed(host.tree, QStringLiteral("Gym")));
        // The quick pass finds nothing now, but shows the eleven again without bringing the
        // removed row back.
        host.tree->SearchModel(QStringLiteral("Gym"));
        QCOMPARE(hiddenNames(host.tree), QString());
        QVERIFY(!host.tree->hasHiddenItems());
        QVERIFY(!itemNamed(host.tree, QStringLiteral("Gym")).isValid());

        // Food stays open for its matched POI; its other one is hidden.
        host.tree->SortSearchAfter(QStringLiteral("Cafe"));
        QVERIFY(hiddenNames(host.tree).contains(QStringLiteral("Bakery")));
        // Bakery goes with its category while hidden, so its entry must leave the list too;
        // otherwise the list would name a row that no longer exists.
        host.tree->removeItem(itemNamed(host.tree, QStringLiteral("Food")));
        QVERIFY(!hiddenNames(host.tree).contains(QStringLiteral("Bakery")));
        host.tree->showHiddenItems();
        QVERIFY(!host.tree->hasHiddenItems());
        QCOMPARE(hiddenNames(host.tree), QString());
        QVERIFY(!itemNamed(host.tree, QStringLiteral("Bakery")).isValid());
        QVERIFY(itemNamed(host.tree, QStringLiteral("Done")).isValid());

        host.tree->SortSearchAfter(QStringLiteral("Home"));
        host.tree->setupModel();
        QVERIFY(!host.tree->hasHiddenItems());
        QCOMPARE(hiddenNames(host.tree), QString());
    }

    void expandedPostsShowToThePage()
    {
        // page > frame > splitter pane > tree, as the page places it.
        struct Page : QWidget
        {
            int shows = 0;
            bool event(QEvent *e) override
            {
                if (e->type() == QEvent::Show)
                    ++shows;
                return QWidget::event(e);
            }
        } page;
        auto *frame = new QWidget(&page);
        auto *pane = new QWidget(frame);
        auto *tree = new ZWTreeWidget(kConnection, pane);
        // Building the widgets may have posted events; they are handled here and the count is set
        // to zero, so the later 1 comes from onExpanded.
        QCoreApplication::processEvents();
        page.shows = 0;
        const QModelIndex food = itemNamed(tree, QStringLiteral("Food"));
        tree->onExpanded(food);
        QCOMPARE(tree->currentItem(), food);
        // Still 0 because the event is posted and not sent: it arrives once events are processed,
        // and one call must bring exactly one.
        QCOMPARE(page.shows, 0);
        QCoreApplication::processEvents();
        QCOMPARE(page.shows, 1);
    }
};

ZW_TEST(TreeWidgetTest)

#include "tst_treewidget.moc"
