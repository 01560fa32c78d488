// The device-page tool box: page sizes and places, sliding, what the owner
// is told, address-book drags, and the device-container arrangement.
#include "kittest.h"

#include "QToolBoxEx.h"
#include "ZWPopupMenu.h"
#include "ZWToolButton.h"
#include "ZWWidget.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QStackedWidget>
#include <memory>

namespace {
// Drives a tool box inside a page stack with clicks and hand-made events, then checks page
// positions, tab states, popup entries and the calls an owner recorded. The usual path is to build
// a Stack, click a tab, let the slides end and compare the pages' left edges. Pages normally go in
// before the stack is shown, because the first resize is what places them. The device-container
// tests follow the popup as well, since choosing an entry there opens a page and rebuilds the
// list. The titles below are the ones that give a tab its text.
const QStringList kTitles{"Address Book", "Additional Content", "Device Information"};

// A page stack holding one tool box, as the main window builds it.
struct Stack
{
    // The stack already has its size when the pages are added but is not yet shown, so the first
    // resize sees the full page count. That count decides the page width: three tabs of 26 in 800
    // pixels leave 748.
    Stack(int width, int height, int pages, int tabWidth, bool animated = true, int mode = QToolBoxEx::DevicePages)
    {
        stack = std::make_unique<QStackedWidget>();
        stack->resize(width, height);
        box = new QToolBoxEx(stack.get(), &owner, mode);
        box->setObjectName(QStringLiteral("ZW_Toolbox"));
        box->setAnimated(animated);
        // Titles repeat after three pages through i % 3, so a fourth page would be an Address Book
        // again. The label text carries the page number, which tells the contents apart.
        for (int i = 0; i < pages; ++i)
            box->addItem(new QLabel(QStringLiteral("page %1").arg(i)), kTitles.value(i % 3), tabWidth);
        // addWidget makes the stack the owner of the box, so box is a plain pointer that must not
        // be used once stack is gone.
        stack->addWidget(box);
        stack->show();
    }
    // Left edges in page order. Pages up to the open one line up in steps of one tab width and the
    // rest wait at the right, so the list shows which page is open: {0, 26, 774} means page 1.
    QList<int> xs() const
    {
        QList<int> result;
        for (int i = 0; i < box->count(); ++i)
            result << box->page(i)->x();
        return result;
    }
    ZWToolButton *tab(int i) const { return box->page(i)->tabButton(); }

    // Declared before stack so that it outlives it: members are destroyed in reverse order, and
    // the box was given this object's address.
    RecordingOwner owner;
    std::unique_ptr<QStackedWidget> stack;
    QToolBoxEx *box = nullptr;
};

// Waits for every slide the click started (each one is released when done).
bool waitForSlides(QToolBoxEx *box)
{
    const auto animations = box->findChildren<QPropertyAnimation *>();
    for (QPropertyAnimation *a : animations) {
        if (a->state() == QAbstractAnimation::Running) {
            // The spy is connected right after the state check, with no event loop run between
            // them, so the finished signal cannot be missed.
            QSignalSpy finished(a, &QAbstractAnimation::finished);
            // wait() runs the event loop, which also moves the other slides on. The limit of 2000
            // ms is far above the 150 ms of a slide, so false means one that got stuck.
            if (!finished.wait(2000))
                return false;
        }
    }
    return true;
}

// The caller owns the result, as a drag event only borrows its mime data. The format name alone
// marks an address-book drag; no test here reads the payload.
QMimeData *poiData()
{
    auto *data = new QMimeData;
    data->setData(QStringLiteral("text/zw-poi"), "1");
    return data;
}

// sendEvent returns after delivery and goes through QApplication, which gives a drag-enter only to
// a widget that accepts drops and otherwise tries its parents. A tab that refuses drops therefore
// never sees this event.
void dragEnter(QWidget *target, const QMimeData *data)
{
    QDragEnterEvent event(QPoint(2, 2), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}
} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies the rows for its
// namesake, so column names and types there must match the QFETCH lines.
class ToolBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void layoutAtFirstShow_data()
    {
        QTest::addColumn<int>("stackWidth");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("tabWidth");
        QTest::addColumn<int>("pageWidth");
        QTest::addColumn<QList<int>>("xs");
        // A page is as wide as the stack less one tab for each other page: 800 - 2 * 26 = 748. The
        // closed pages then start at 748 and 748 + 26 = 774.
        QTest::newRow("800 wide, three pages, tab 26") << 800 << 3 << 26 << 748 << QList<int>{0, 748, 774};
        QTest::newRow("640 wide, two pages, tab 26") << 640 << 2 << 26 << 614 << QList<int>{0, 614};
        // With no other page there is nothing to subtract, so the tab width has no effect on the
        // page width.
        QTest::newRow("one page fills the stack") << 500 << 1 << 26 << 500 << QList<int>{0};
        // The same sum with the 67-pixel tab: 800 - 2 * 67 = 666 for the page, and 666 + 67 = 733
        // for the last one.
        QTest::newRow("tab width 0 gives 67-pixel tabs") << 800 << 3 << 0 << 666 << QList<int>{0, 666, 733};
    }
    void layoutAtFirstShow()
    {
        QFETCH(int, stackWidth);
        QFETCH(int, pages);
        QFETCH(int, tabWidth);
        QFETCH(int, pageWidth);
        QFETCH(QList<int>, xs);
        Stack s(stackWidth, 480, pages, tabWidth);
        QVERIFY(QTest::qWaitForWindowExposed(s.stack.get()));
        QCOMPARE(s.xs(), xs);
        // Closed pages have the full page width too and run past the right edge of the box, so
        // opening one needs a move and no resize.
        for (int i = 0; i < pages; ++i) {
            QCOMPARE(s.box->page(i)->size(), QSize(pageWidth, 480));
            QCOMPARE(s.tab(i)->objectName(), QStringLiteral("devicePage_Tab"));
            QCOMPARE(s.tab(i)->isSelected(), i == 0);
            // This holds for the closed tabs as well; in the device container a closed tab does
            // take drags.
            QVERIFY(!s.tab(i)->acceptDrops());
        }
        QCOMPARE(s.box->currentIndex(), 0);
        QCOMPARE(s.box->currentTab(), s.tab(0));
        // Direct children only, because the pages carry strips with the same object name and a
        // deep search could return one of those.
        auto *shadow = s.box->findChild<QFrame *>(QStringLiteral("topShadow"), Qt::FindDirectChildrenOnly);
        QVERIFY(shadow);
        QCOMPARE(shadow->width(), s.box->width());
        QCOMPARE(shadow->height(), 4);
        // The pages' own shadow strips follow their width.
        if (tabWidth != 0)
            QCOMPARE(s.box->page(0)->findChild<QFrame *>(QStringLiteral("topShadow"))->width(), pageWidth);
        else
            QVERIFY(!s.box->page(0)->findChild<QFrame *>(QStringLiteral("topShadow")));
    }

    void clickSlidesAndTellsTheOwner()
    {
        Stack s(800, 480, 3, 26);
        QVERIFY(QTest::qWaitForWindowExposed(s.stack.get()));

        QTest::mouseClick(s.tab(2), Qt::LeftButton);
        // Opening page 2 from page 0 moves page 1 from 748 to 26 and page 2 from 774 to 52. Page 0
        // stays where it is, hence two slides for three pages.
        QCOMPARE(s.box->findChildren<QPropertyAnimation *>().size(), 2);
        for (QPropertyAnimation *a : s.box->findChildren<QPropertyAnimation *>())
            QCOMPARE(a->duration(), 150);
        QVERIFY(waitForSlides(s.box));
        QCOMPARE(s.xs(), (QList<int>{0, 26, 52}));
        QCOMPARE(s.box->currentIndex(), 2);
        QVERIFY(s.tab(2)->isSelected());
        QVERIFY(!s.tab(0)->isSelected());
        // One call for the whole change, although two pages slid.
        QCOMPARE(s.owner.calls, QStringList{"setEditActionsEnabled(0,0,0,0)"});

        QTest::mouseClick(s.tab(0), Qt::LeftButton);
        QVERIFY(waitForSlides(s.box));
        QCOMPARE(s.xs(), (QList<int>{0, 748, 774}));
        // Going back to the first page makes a different call. The earlier entry is still in the
        // list, so the comparison also shows that neither call was repeated.
        QCOMPARE(s.owner.calls, (QStringList{"setEditActionsEnabled(0,0,0,0)", "UnselectAllPOIcheck"}));
        // Finished slides are released.
        QTRY_VERIFY(s.box->findChildren<QPropertyAnimation *>().isEmpty());
    }

    void clickBetweenLaterPages()
    {
        Stack s(800, 480, 3, 26, false);
        // Only page 1 moves; page 2 keeps its place at the right edge.
        QTest::mouseClick(s.tab(1), Qt::LeftButton);
        QCOMPARE(s.xs(), (QList<int>{0, 26, 774}));
        QTest::mouseClick(s.tab(2), Qt::LeftButton);
        QCOMPARE(s.xs(), (QList<int>{0, 26, 52}));
        // Going back to the left sends page 2 from 52 to 774, while page 1 is already at 26 and
        // stays.
        QTest::mouseClick(s.tab(1), Qt::LeftButton);
        QCOMPARE(s.xs(), (QList<int>{0, 26, 774}));
        // Pages 1, 2 and 1 were opened, with one owner call for each.
        QCOMPARE(s.owner.calls.size(), 3);
    }

    void withoutAnimationPagesJumpAtOnce()
    {
        Stack s(800, 480, 3, 26, false);
        QVERIFY(QTest::qWaitForWindowExposed(s.stack.get()));
        QTest::mouseClick(s.tab(2), Qt::LeftButton);
        // No waiting: a 0 ms slide is done when the click returns.
        QCOMPARE(s.xs(), (QList<int>{0, 26, 52}));
    }

    void clickOnTheOpenTabDoesNothing()
    {
        // Animation is left on, so a slide started by the click would be found as a child of the
        // box.
        Stack s(800, 480, 3, 26);
        QTest::mouseClick(s.tab(0), Qt::LeftButton);
        QVERIFY(s.box->findChildren<QPropertyAnimation *>().isEmpty());
        QCOMPARE(s.xs(), (QList<int>{0, 748, 774}));
        QVERIFY(s.owner.calls.isEmpty());
    }

    void worksWithoutAnOwner()
    {
        QStackedWidget stack;
        stack.resize(800, 400);
        // The mode is left to the constructor's default. Opening page 1 is the step that would
        // otherwise call the owner, so the click below is what exercises the null pointer.
        auto *box = new QToolBoxEx(&stack, nullptr);
        box->setAnimated(false);
        box->addItem(new QLabel, QStringLiteral("Address Book"), 26);
        box->addItem(new QLabel, QStringLiteral("Device Information"), 26);
        stack.addWidget(box);
        stack.show();
        QTest::mouseClick(box->page(1)->tabButton(), Qt::LeftButton);
        QCOMPARE(box->currentIndex(), 1);
    }

    void tabTexts_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("address book") << "Address Book" << "Address Book";
        QTest::newRow("additional content") << "Additional Content" << "Additional Content";
        QTest::newRow("device information") << "Device Information" << "Device Information";
        // A text appears only for an exact, case-sensitive match; these two rows leave the tab
        // blank.
        QTest::newRow("other title") << "Maps" << "";
        QTest::newRow("case differs") << "address book" << "";
    }
    void tabTexts()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        // The page is built without a tool box, so the text, width and orientation checked here
        // are set by the page's own constructor.
        ZWWidget page(title, nullptr, 26);
        QCOMPARE(page.tabButton()->text(), text);
        QCOMPARE(page.tabButton()->property("originalText").toString(), text);
        QCOMPARE(page.tabButton()->width(), 26);
        QCOMPARE(page.tabButton()->orientation(), int(ZWToolButton::Vertical));
    }

    void contentSitsInTheScrollArea()
    {
        Stack s(800, 480, 3, 26);
        for (int i = 0; i < 3; ++i) {
            auto *label = qobject_cast<QLabel *>(s.box->content(i));
            QVERIFY(label);
            QCOMPARE(label->text(), QStringLiteral("page %1").arg(i));
            QCOMPARE(s.box->page(i)->scrollArea()->widget(), label);
        }
        // Index 3 is one past the last page and gives null, so a caller can test the result.
        QVERIFY(!s.box->content(3));
    }

    void pageAddedAfterTheFirstResizeIsNotPlaced()
    {
        Stack s(800, 480, 2, 26);
        QVERIFY(QTest::qWaitForWindowExposed(s.stack.get()));
        // The box is already laid out for two pages, with page 1 at 800 - 26 = 774. Adding a page
        // starts no new layout, so the newcomer stays at the origin.
        s.box->addItem(new QLabel, QStringLiteral("Device Information"), 26);
        QCOMPARE(s.box->page(2)->pos(), QPoint(0, 0));
        // A later resize sizes every page for three tabs and shifts only the
        // pages right of the open one.
        s.stack->resize(900, 480);
        QTRY_COMPARE(s.box->width(), 900);
        QCOMPARE(s.box->page(0)->width(), 900 - 2 * 26);
        // The shift is the change in width, 900 - 800 = 100, added to the old position: page 1
        // goes from 774 to 874 and page 2 from 0 to 100. Positions are not worked out afresh from
        // the tab width.
        QCOMPARE(s.xs(), (QList<int>{0, 774 + 100, 100}));
    }

    void resizeShiftsThePagesAtTheRight()
    {
        Stack s(800, 480, 3, 26, false);
        QVERIFY(QTest::qWaitForWindowExposed(s.stack.get()));
        QTest::mouseClick(s.tab(1), Qt::LeftButton);
        s.stack->resize(700, 400);
        QTRY_COMPARE(s.box->width(), 700);
        // Shrinking shifts by 700 - 800 = -100, which takes page 2 from 774 to 674. Page 1 is the
        // open one and keeps its place at 26.
        QCOMPARE(s.xs(), (QList<int>{0, 26, 674}));
        QCOMPARE(s.box->page(2)->size(), QSize(648, 400));
    }

    void firstTabsShowOtherOpensTheFirstPage()
    {
        // The device-page tabs accept no drops, so the toolkit hands them no
        // drag; only the first tab's showOther is wired, to open its page.
        Stack s(800, 480, 3, 26, false);
        QTest::mouseClick(s.tab(2), Qt::LeftButton);
        // Opening page 2 has already logged a call; clearing the list leaves only what showOther
        // causes.
        s.owner.calls.clear();
        emit s.tab(1)->showOther();
        QCOMPARE(s.box->currentIndex(), 2);
        emit s.tab(0)->showOther();
        QCOMPARE(s.box->currentIndex(), 0);
        QCOMPARE(s.xs(), (QList<int>{0, 748, 774}));
        QCOMPARE(s.owner.calls, QStringList{"UnselectAllPOIcheck"});

        std::unique_ptr<QMimeData> data(poiData());
        // Page 2 is opened again so that a drag getting through to tab 0 would show up as index 0.
        QTest::mouseClick(s.tab(2), Qt::LeftButton);
        dragEnter(s.tab(0), data.get());
        QCOMPARE(s.box->currentIndex(), 2);
    }

    void relaysTheTabsDropSignal()
    {
        Stack s(800, 480, 2, 26);
        QSignalSpy relayed(s.box, &QToolBoxEx::dropMimeDataTo);
        // The null second argument is only passed along; the checks read the string alone.
        emit s.tab(1)->dropMimeDataTo(QStringLiteral("x"), nullptr);
        QCOMPARE(relayed.size(), 1);
        QCOMPARE(relayed.at(0).at(0).toString(), QStringLiteral("x"));
    }

    // The arrangement whose pages are devices: two tabs show, the others are
    // reached through the "Other Devices" popup.
    void deviceContainerAdds_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("tabTexts");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QList<bool>>("hidden");
        QTest::newRow("one") << 1 << QStringList{"A"} << QStringList{} << QList<bool>{false};
        QTest::newRow("two") << 2 << QStringList{"A", "B"} << QStringList{} << QList<bool>{false, false};
        // The third page pushes both earlier ones out: they are hidden, their tabs are relabelled
        // and their names become popup entries. Up to two pages the popup stays empty.
        QTest::newRow("three") << 3 << QStringList{"Other Devices", "Other Devices", "C"} << QStringList{"A", "B"}
                               << QList<bool>{true, true, false};
        // A and B were relabelled before D arrived, yet the entries still read A, B, C. A device's
        // name must therefore survive the change of its visible tab text.
        QTest::newRow("four") << 4 << QStringList{"Other Devices", "Other Devices", "Other Devices", "D"}
                              << QStringList{"A", "B", "C"} << QList<bool>{true, true, true, false};
    }
    void deviceContainerAdds()
    {
        QFETCH(int, pages);
        QFETCH(QStringList, tabTexts);
        QFETCH(QStringList, entries);
        QFETCH(QList<bool>, hidden);
        QStackedWidget stack;
        stack.resize(800, 480);
        RecordingOwner owner;
        // Declared after stack and owner, so it is destroyed first. It then leaves its parent, and
        // the stack does not delete it a second time.
        QToolBoxEx box(&stack, &owner, QToolBoxEx::DeviceContainer);
        QCOMPARE(box.minimumSize(), QSize(800, 480));
        for (int i = 0; i < pages; ++i) {
            // The title "x" matches no known one, so the tab starts blank and gets its name after
            // the add. The next add has to pick the name up from there.
            box.addItem(new QLabel, QStringLiteral("x"), 26);
            // Device tabs carry the device's name.
            box.page(i)->tabButton()->setText(QString(QChar('A' + i)));
        }
        QStringList texts;
        QList<bool> hiddenPages;
        for (int i = 0; i < pages; ++i) {
            texts << box.page(i)->tabButton()->text();
            // isHidden() and not isVisible(), because the stack is never shown here and
            // isVisible() would be false for every page.
            hiddenPages << box.page(i)->isHidden();
            QCOMPARE(box.page(i)->tabButton()->objectName(), QStringLiteral("deviceContainer_Tab"));
        }
        QStringList entryTexts;
        for (QAction *a : box.popup()->actions())
            entryTexts << a->text();
        QCOMPARE(entryTexts, entries);
        QCOMPARE(hiddenPages, hidden);
        // In this arrangement adding a page opens it, while device pages stay on page 0.
        QCOMPARE(box.currentIndex(), pages - 1);
        QVERIFY(box.page(pages - 1)->tabButton()->isSelected());
        for (int i = 0; i < pages - 1; ++i)
            QVERIFY(!box.page(i)->tabButton()->isSelected());
        QCOMPARE(texts, tabTexts);
        QVERIFY(owner.calls.isEmpty());
    }

    void deviceContainerPopupChoosesAPage()
    {
        QStackedWidget stack;
        stack.resize(800, 480);
        RecordingOwner owner;
        auto *box = new QToolBoxEx(&stack, &owner, QToolBoxEx::DeviceContainer);
        box->setAnimated(false);
        stack.addWidget(box);
        stack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));
        // Titles are read when each page is added: give the tabs their
        // device names through the page titles the tabs know.
        const QStringList names{"Address Book", "Additional Content", "Device Information"};
        for (const QString &name : names)
            box->addItem(new QLabel(name), name, 26);

        QStringList entries;
        for (QAction *a : box->popup()->actions())
            entries << a->text();
        QCOMPARE(entries, (QStringList{"Address Book", "Additional Content"}));
        QCOMPARE(box->currentIndex(), 2);

        // Choosing the first entry opens page 0; the popup then lists the
        // other pages in page order.
        box->popup()->actions().at(0)->trigger();
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(box->page(0)->tabButton()->text(), QStringLiteral("Address Book"));
        QVERIFY(box->page(0)->tabButton()->isSelected());
        QVERIFY(!box->page(2)->tabButton()->isSelected());
        // Page 2 was open until now. As a closed page it gives up its visible name, which moves to
        // the popup.
        QCOMPARE(box->page(2)->tabButton()->text(), QStringLiteral("Other Devices"));
        QVERIFY(!box->page(0)->isHidden());
        QCOMPARE(box->page(0)->pos(), QPoint(0, 0));
        entries.clear();
        for (QAction *a : box->popup()->actions())
            entries << a->text();
        QCOMPARE(entries, (QStringList{"Additional Content", "Device Information"}));
        // isVisibleTo() leaves out whether the tab itself is on screen and asks only about the
        // label within it.
        QVERIFY(box->page(0)->tabButton()->countLabel()->isVisibleTo(box->page(0)->tabButton()));
        // The owner is not told in this path.
        QVERIFY(owner.calls.isEmpty());

        // Choosing the last entry opens the last page, with page 1 beside it.
        box->popup()->actions().at(1)->trigger();
        // The entries were rebuilt by the first choice: index 1 meant page 1 before it and means
        // page 2 now, so the list has to be read again after each choice.
        QCOMPARE(box->currentIndex(), 2);
        QVERIFY(!box->page(2)->isHidden());
        QVERIFY(!box->page(1)->isHidden());
        QCOMPARE(box->page(2)->tabButton()->text(), QStringLiteral("Device Information"));
    }

    void otherDevicesTabOpensThePopup()
    {
        QStackedWidget stack;
        stack.resize(800, 480);
        auto *box = new QToolBoxEx(&stack, nullptr, QToolBoxEx::DeviceContainer);
        box->setAnimated(false);
        for (const QString &name : kTitles)
            box->addItem(new QLabel, name, 26);
        stack.addWidget(box);
        stack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));
        // Choosing page 0 leaves the last page at the right as the
        // "Other Devices" tab.
        box->popup()->actions().at(0)->trigger();
        ZWToolButton *more = box->page(2)->tabButton();
        QCOMPARE(more->text(), QStringLiteral("Other Devices"));
        // A closed last page shows just its tab at the right edge, 800 - 26 = 774.
        QCOMPARE(box->page(2)->x(), 800 - 26);
        QVERIFY(!box->popup()->isVisible());

        // The open tab opens nothing; the "Other Devices" tab opens the
        // popup with its right edge on that page's left edge, and so does an
        // address-book drag entering it.
        QTest::mouseClick(box->page(0)->tabButton(), Qt::LeftButton);
        QVERIFY(!box->popup()->isVisible());
        QTest::mouseClick(more, Qt::LeftButton);
        QTRY_VERIFY(box->popup()->isVisible());
        // QRect::right() is left + width - 1, so one is added to get the real edge. pos() is
        // relative to the box, which is why the box does the mapping to the screen.
        QCOMPARE(box->popup()->geometry().right() + 1, box->mapToGlobal(box->page(2)->pos()).x());
        // Hidden first, so that a popup seen afterwards was opened by the drag and not left over
        // from the click.
        box->popup()->hide();
        QVERIFY(more->acceptDrops());
        std::unique_ptr<QMimeData> data(poiData());
        dragEnter(more, data.get());
        QTRY_VERIFY(box->popup()->isVisible());
        box->popup()->hide();
    }

    void popupReactsToAddressBookDrags()
    {
        QWidget host;
        ZWPopupMenu menu(&host);
        QAction *first = menu.addAction(QStringLiteral("First"));
        QAction *second = menu.addAction(QStringLiteral("Second"));
        QSignalSpy firstTriggered(first, &QAction::triggered);
        QSignalSpy secondTriggered(second, &QAction::triggered);
        // popup() returns at once, where exec() would hold the test in a loop of its own.
        menu.popup(QPoint(100, 100));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QVERIFY(menu.acceptDrops());

        std::unique_ptr<QMimeData> data(poiData());
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&menu, &enter);
        QVERIFY(enter.isAccepted());
        // A drag without the address-book format has to be refused even though the menu accepts
        // drops.
        QMimeData text;
        text.setText(QStringLiteral("x"));
        QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&menu, &refused);
        QVERIFY(!refused.isAccepted());

        // The point comes from the entry's own rectangle, so it fits whatever font and style are
        // in use; dy moves it a little within that entry.
        auto moveTo = [&](QAction *a, int dy) {
            QDragMoveEvent move(menu.actionGeometry(a).center() + QPoint(0, dy), Qt::CopyAction, data.get(),
                                Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&menu, &move);
        };
        moveTo(first, 0);
        moveTo(first, 1); // within the same entry: nothing more
        QCOMPARE(firstTriggered.size(), 1);
        QCOMPARE(menu.activeAction(), first);
        moveTo(second, 0);
        QCOMPARE(secondTriggered.size(), 1);
        // Coming back to an entry triggers it again, so only a move within the current entry is
        // ignored.
        moveTo(first, 0);
        QCOMPARE(firstTriggered.size(), 2);

        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&menu, &drop);
        QVERIFY(!menu.isVisible());
        // Two for First and one for Second, the same as before the drop: it closes the menu and
        // triggers nothing more.
        QCOMPARE(firstTriggered.size() + secondTriggered.size(), 3);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included here,
// after the class.
ZW_TEST(ToolBoxTest)
#include "tst_toolbox.moc"
