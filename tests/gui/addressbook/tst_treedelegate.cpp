// The tree's item delegate: presses at computed points inside and just
// outside the "Sync" check box (the sync column read back with the sqlite3
// shell after the clicks), the four mark lists, a refill between clicks,
// the collected marks' writing, and the balloons over the check box and
// the status icon.
#include "zwtest.h"

#include "treetest.h"

#include "CTipLabel.h"

using namespace treetest;

namespace {

// baseline with the "id:SN:sync" tokens of changes put in.
QString withChanges(const QString &baseline, const QString &changes)
{
    // A change is matched by its "id:SN:" prefix, so "2:@:1" gives the key "2:@:", which replaces
    // "2:@:0" but not "12:@:0" or "2:1:0". The closing colon keeps a serial from matching a longer
    // one that starts the same. A change whose key fits no row is dropped silently, and the result
    // is then the baseline.
    QStringList rows = baseline.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &change : changes.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = change.section(QLatin1Char(':'), 0, 1) + QLatin1Char(':');
        for (QString &row : rows)
            if (row.startsWith(key))
                row = change;
    }
    return rows.join(QLatin1Char(' '));
}

// The press area as the delegate must compute it: 21 x 20, centred in the
// cell, inclusive edges.
QRect boxOf(const QRect &cell)
{
    // QRect::right() is left + width - 1, so the free space is right - left - 20 for a box of 21
    // columns. A cell 60 wide at x 100 has right 159: (59 - 20) / 2 = 19, so the box covers 119 to
    // 139, with 19 pixels free on its left and 20 on its right. The division truncates, which puts
    // the odd pixel on the right.
    const int left = cell.left() + (cell.right() - cell.left() - 20) / 2;
    const int top = cell.top() + (cell.bottom() - cell.top() - 19) / 2;
    return QRect(QPoint(left, top), QPoint(left + 20, top + 19));
}

// Joined in the order sync, syncCategory, unsync, unsyncCategory; four empty lists read "|||".
QString listsText(ZWPOITreeDelegate *d)
{
    return QStringList{namesOf(d->syncList()), namesOf(d->syncCategoryList()), namesOf(d->unsyncList()),
                       namesOf(d->unsyncCategoryList())}
        .join(QLatin1Char('|'));
}

QString tipText()
{
    return CTipLabel::instance ? CTipLabel::instance->text() : QStringLiteral("<none>");
}

} // namespace

// Each test calls start() first, clicks by item name through the real viewport, and then compares
// the database column, the boxes shown and the delegate's lists. These can differ: a top-level POI
// changes its row and its box but enters no list.
class TreeDelegateTest : public QObject
{
    Q_OBJECT

private:
    // Stays null in tests that run without an active device.
    std::unique_ptr<synctest::ActiveUser> m_user;
    std::unique_ptr<Host> m_host;
    // The sync column as it stood before the tree was created; expected results are written as
    // differences from it.
    QString m_baseline;

    // Valid only after start(), which creates the host.
    ZWTreeWidget *tree() const { return m_host->tree; }
    ZWPOITreeDelegate *delegate() const { return tree()->poiDelegate(); }

    // A point of the Sync cell of name: "in" the box's centre, "tl"/"br" its
    // corners, "left"/"right"/"above"/"below" one pixel outside it. Null
    // when that point is not in the cell.
    QPoint pointOf(const QString &name, const QString &where) const
    {
        // The position is worked out afresh on each call, because a click or a refill can replace
        // or move the items.
        const QModelIndex item = itemNamed(tree(), name);
        if (!item.isValid())
            return {};
        const QRect cell = tree()->visualRect(item.siblingAtColumn(2));
        const QRect box = boxOf(cell);
        const QPoint c = box.center();
        const QHash<QString, QPoint> points{
            {QStringLiteral("in"), c},
            {QStringLiteral("tl"), box.topLeft()},
            {QStringLiteral("br"), box.bottomRight()},
            {QStringLiteral("left"), QPoint(box.left() - 1, c.y())},
            {QStringLiteral("right"), QPoint(box.right() + 1, c.y())},
            {QStringLiteral("above"), QPoint(c.x(), box.top() - 1)},
            {QStringLiteral("below"), QPoint(c.x(), box.bottom() + 1)},
        };
        // An unknown where gives a null point too. In a cell 24 high the box takes rows 2 to 21,
        // so "above" is row 1 and usable; in a cell 20 high it takes rows 0 to 19, and "above"
        // falls outside the cell.
        const QPoint p = points.value(where);
        return cell.contains(p) ? p : QPoint();
    }

    bool click(const QString &spec)
    {
        // The spec is "name@where", for example "Device only@in"; the name may hold spaces but no
        // "@".
        const QString name = spec.section(QLatin1Char('@'), 0, 0);
        const QPoint p = pointOf(name, spec.section(QLatin1Char('@'), 1));
        if (p.isNull())
            return false;
        // QTest stamps each click a double-click interval after the last, so
        // two on one spot stay two clicks.
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        // An item under a collapsed parent has an empty visualRect, so the tree is opened again
        // before the next lookup. True means only that the click was sent, not that it changed
        // anything.
        tree()->expandAll();
        return true;
    }

    void start(bool device)
    {
        if (device)
            m_user = std::make_unique<synctest::ActiveUser>(QStringList{QStringLiteral("@")});
        // Read before the host exists, so a write made while the tree is built or shown would
        // count as a difference.
        m_baseline = syncColumn();
        m_host = std::make_unique<Host>();
        QVERIFY(m_host->show());
        tree()->expandAll();
    }

private slots:
    void init()
    {
        // Runs before every data row as well as every plain test, so clicks never carry over from
        // one row to the next. The language is fixed because tips() compares English texts.
        QByteArray error;
        QVERIFY2(makeBook(bookScript(), &error), error.constData());
        setLanguage(QStringLiteral("en-US"));
    }

    void cleanup()
    {
        // The widgets go before the user and the connection they were set up with. Deleting or
        // resetting a null pointer does nothing, so this also works when a test stopped early.
        delete CTipLabel::instance;
        m_host.reset();
        m_user.reset();
        ZWDBProxy::removeDatabase(kConnection);
    }

    void clicks_data()
    {
        // With device true the clicks change rows of serial "@", otherwise those of serial "1". An
        // empty changes string demands that the whole column equal the baseline.
        QTest::addColumn<bool>("device");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("changes");
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<QString>("lists");
        QTest::addColumn<QString>("current");
        // Rows "id:SN:sync" that change; marks "Name=check" (0 unchecked,
        // 1 synchronised, 2 checked, "-" none); lists "sync|syncCategory|
        // unsync|unsyncCategory".
        QTest::newRow("POI in a checked category") << true << QStringList{"Cafe@in"} << "2:@:1"
                                                   << QStringList{"Cafe=2", "Food=2"} << "Cafe|Food||" << "Cafe";
        // Work is collected as a category although its own box still shows no mark.
        QTest::newRow("POI in an unchecked category stays alone")
            << true << QStringList{"Office@in"} << "4:@:1" << QStringList{"Office=2", "Work=-"} << "Office|Work||"
            << "Office";
        // Both corner pixels belong to the box, so an exclusive right or bottom edge would fail
        // here.
        QTest::newRow("box corners") << true << QStringList{"Cafe@tl", "Office@br"} << "2:@:1 4:@:1"
                                     << QStringList{"Cafe=2", "Office=2"} << "Cafe,Office|Food,Work||" << "Office";
        // Food keeps its check because Device only is still checked; the next row unchecks that
        // one too, and Food drops to 0.
        QTest::newRow("uncheck a POI, another stays checked")
            << true << QStringList{"Bakery@in"} << "1:@:0" << QStringList{"Bakery=0", "Food=2"} << "||Bakery|Food"
            << "Bakery";
        QTest::newRow("uncheck the last checked POI")
            << true << QStringList{"Bakery@in", "Device only@in"} << "1:@:0 11:@:0"
            << QStringList{"Bakery=0", "Device only=0", "Food=0"} << "||Bakery,Device only|Food" << "Device only";
        QTest::newRow("top-level POI") << true << QStringList{"Gym@in"} << "8:@:1" << QStringList{"Gym=2"} << "|||"
                                       << "Gym";
        QTest::newRow("top-level POI on and off") << true << QStringList{"Gym@in", "Gym@in"} << "8:@:0"
                                                  << QStringList{"Gym=0"} << "|||" << "Gym";
        // With a device, a synchronised box ignores the click; the last row shows the same POI
        // being unchecked when there is none.
        QTest::newRow("synchronised POI") << true << QStringList{"Home@in"} << "" << QStringList{"Home=1"} << "|||"
                                          << "Home";
        QTest::newRow("synchronised POI in a category")
            << true << QStringList{"Archive@in"} << "" << QStringList{"Archive=1", "Done=-"} << "|||" << "Archive";
        // Only the POIs that were checked are collected: Cafe was already at 0 and is missing from
        // the unsync list.
        QTest::newRow("uncheck a category")
            << true << QStringList{"Food@in"} << "1:@:0 11:@:0"
            << QStringList{"Food=0", "Bakery=0", "Cafe=0", "Device only=0"} << "||Bakery,Device only|Food" << "Food";
        // Op 1 reaches every row of the category, the hidden Mexico row too.
        QTest::newRow("check a category") << true << QStringList{"Work@in"} << "4:@:1"
                                          << QStringList{"Work=2", "Office=2"} << "Office|Work||" << "Work";
        // Rows 5 and 6 both end at 1, yet Archive's box stays synchronised and only Old desk is
        // collected.
        QTest::newRow("check a category with a synchronised POI")
            << true << QStringList{"Done@in"} << "5:@:1 6:@:1"
            << QStringList{"Done=2", "Archive=1", "Old desk=2"} << "Old desk|Done||" << "Done";
        // The second click takes back what the first collected, so the lists end empty. Row 4 is
        // back at its baseline value, and only row 3 differs.
        QTest::newRow("category on and off") << true << QStringList{"Work@in", "Work@in"} << "3:@:0"
                                             << QStringList{"Work=0", "Office=0"} << "|||" << "Work";
        QTest::newRow("empty category") << true << QStringList{"Empty@in"} << "" << QStringList{"Empty=-"} << "|||"
                                        << "Empty";
        QTest::newRow("POI on and off") << true << QStringList{"Cafe@in", "Cafe@in"} << ""
                                        << QStringList{"Cafe=0", "Food=2"} << "|||" << "Cafe";
        QTest::newRow("POI off and on") << true << QStringList{"Bakery@in", "Bakery@in"} << ""
                                        << QStringList{"Bakery=2", "Food=2"} << "|||" << "Bakery";
        // No mark changes, but the current item still moves to Bakery: a press beside the box goes
        // on selecting the row.
        QTest::newRow("just outside the box")
            << true << QStringList{"Cafe@left", "Cafe@right", "Bakery@left", "Bakery@right"} << ""
            << QStringList{"Cafe=0", "Bakery=2"} << "|||" << "Bakery";
        QTest::newRow("no active device: the template rows")
            << false << QStringList{"Cafe@in", "Home@in"} << "2:1:1 7:1:0" << QStringList{"Cafe=2", "Home=0"}
            << "Cafe|Food||" << "Home";
    }

    void clicks()
    {
        QFETCH(bool, device);
        QFETCH(QStringList, clicks);
        QFETCH(QString, changes);
        QFETCH(QStringList, marks);
        QFETCH(QString, lists);
        QFETCH(QString, current);
        start(device);
        for (const QString &spec : clicks)
            QVERIFY2(click(spec), qPrintable(spec));
        // The whole column is compared, so a write to a row not named in changes fails as well.
        QCOMPARE(syncColumn(), withChanges(m_baseline, changes));
        for (const QString &mark : marks) {
            const QModelIndex item = itemNamed(tree(), mark.section(QLatin1Char('='), 0, 0));
            QVERIFY2(item.isValid(), qPrintable(mark));
            QCOMPARE(text(item) + QLatin1Char('=') + checkText(item), mark);
        }
        QCOMPARE(listsText(delegate()), lists);
        QVERIFY(tree()->currentItem().isValid());
        QCOMPARE(text(tree()->currentItem()), current);
        QCOMPARE(tree()->selectedItems().size(), 1);
    }

    // The points above and below the box, where the row is high enough.
    void outsideAboveAndBelow()
    {
        start(true);
        for (const QString &where : {QStringLiteral("above"), QStringLiteral("below")}) {
            // A low row leaves no pixel of the cell beyond the box, and that side is then skipped.
            if (pointOf(QStringLiteral("Cafe"), where).isNull())
                continue;
            QVERIFY(click(QStringLiteral("Cafe@") + where));
        }
        QCOMPARE(syncColumn(), m_baseline);
        QCOMPARE(checkText(itemNamed(tree(), QStringLiteral("Cafe"))), QStringLiteral("0"));
    }

    void pressOnTypeToggles()
    {
        start(true);
        const QModelIndex food = itemNamed(tree(), QStringLiteral("Food"));
        const QRect cell = tree()->visualRect(food);
        // Sent directly and not through click(), whose expandAll() would undo the collapse before
        // it is checked. Food starts open from start(), so the first press closes it and the
        // second opens it. The same point serves twice because closing Food moves only the rows
        // below it.
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QVERIFY(!tree()->isExpanded(food));
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QVERIFY(tree()->isExpanded(food));
    }

    // The lists never point at rows a refill deleted (run under ASan), and
    // keep the rows a search hides.
    void refillBetweenClicks()
    {
        start(true);
        QVERIFY(click(QStringLiteral("Cafe@in")));
        QCOMPARE(listsText(delegate()), QStringLiteral("Cafe|Food||"));
        tree()->setupModel();
        tree()->expandAll();
        QCOMPARE(listsText(delegate()), QStringLiteral("|||"));
        // With the lists empty this writes nothing, and Cafe keeps the 1 its click had already
        // stored.
        delegate()->clearSync();
        QCOMPARE(syncColumn(), withChanges(m_baseline, QStringLiteral("2:@:1")));
        // Without the refill this second click would only cancel the first and leave "|||". Here
        // Cafe was loaded as checked, so unchecking it is a new mark.
        QVERIFY(click(QStringLiteral("Cafe@in")));
        QCOMPARE(listsText(delegate()), QStringLiteral("||Cafe|Food"));
        QCOMPARE(syncColumn(), m_baseline);
        // Hidden by a search, then shown again: still in the lists.
        tree()->SortSearchAfter(QStringLiteral("Gym"));
        QCOMPARE(listsText(delegate()), QStringLiteral("|||"));
        tree()->showHiddenItems();
        QCOMPARE(listsText(delegate()), QStringLiteral("||Cafe|Food"));
        // A row taken out on its own leaves the lists too.
        tree()->removeItem(itemNamed(tree(), QStringLiteral("Cafe")));
        QCOMPARE(listsText(delegate()), QStringLiteral("|||Food"));
        QVERIFY(click(QStringLiteral("Food@in")));
        QCOMPARE(listsText(delegate()), QStringLiteral("||Bakery,Device only|Food"));
    }

    void clearSyncWritesTheMarksById()
    {
        start(true);
        // Cafe goes from unchecked to the sync list, Bakery from checked to the unsync list, so
        // clearSync() has both kinds to write.
        QVERIFY(click(QStringLiteral("Cafe@in")));
        QVERIFY(click(QStringLiteral("Bakery@in")));
        // Someone else changed the rows since; the marks are written again
        // on every serial of the ids.
        QVERIFY(!synctest::sqlite3(localBook(), "update addressbooks set sync = 5 where id in (1, 2);")
                     .startsWith("<error>"));
        delegate()->clearSync();
        QCOMPARE(syncColumn(), withChanges(m_baseline, QStringLiteral("1:1:0 1:@:0 2:1:1 2:@:1")));
        QCOMPARE(listsText(delegate()), QStringLiteral("|||"));
    }

    void tips_data()
    {
        // Column 2 is the check box and column 1 the status icon. The leading spaces and line
        // breaks belong to the expected texts.
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("tip");
        QTest::newRow("checked box") << QStringList{} << "Bakery" << 2 << " Address needs to be synced.";
        QTest::newRow("synchronised box") << QStringList{} << "Home" << 2 << " Address synced.";
        QTest::newRow("unchecked box") << QStringList{} << "Gym" << 2 << "<none>";
        QTest::newRow("needs validation") << QStringList{} << "Cafe" << 1 << "Address needs to be validated.";
        QTest::newRow("validation failed")
            << QStringList{} << "Office" << 1
            << "There was an error validating\n the address. Please double \ncheck for mistakes.";
        QTest::newRow("validated") << QStringList{} << "Bakery" << 1 << "<none>";
        // The icon's balloon joins two messages, validation first and then the collected mark, on
        // a line of its own.
        QTest::newRow("needs validation and marked") << QStringList{"Cafe@in"} << "Cafe" << 1
                                                     << "Address needs to be validated.\n POI Needs to be synced.";
        QTest::newRow("marked category") << QStringList{"Cafe@in"} << "Food" << 1 << " POI Needs to be synced.";
        // The second click withdraws the mark, and with it the message.
        QTest::newRow("marked then unmarked") << QStringList{"Old desk@in", "Old desk@in"} << "Old desk" << 1
                                              << "<none>";
    }

    void tips()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, name);
        QFETCH(int, column);
        QFETCH(QString, tip);
        start(true);
        for (const QString &spec : clicks)
            QVERIFY2(click(spec), qPrintable(spec));
        delete CTipLabel::instance;
        const QRect cell = tree()->visualRect(itemNamed(tree(), name).siblingAtColumn(column));
        // The status icon's place: 19 x 19, 4 pixels from the right edge.
        const QPoint at = column == 2 ? boxOf(cell).center()
                                      : QPoint(cell.right() - 4 - 19 + 9, cell.top() + cell.height() / 2);
        // Nothing waits after the move, so the balloon has to be up by the time mouseMove returns.
        QTest::mouseMove(tree()->viewport(), at);
        QCOMPARE(tipText(), tip);
    }
};

ZW_TEST(TreeDelegateTest)

#include "tst_treedelegate.moc"
