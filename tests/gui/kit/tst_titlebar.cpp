// The title bar: buttons by flags, maximise and restore, dragging, close,
// title, icon, background colour and the move lock.
#include "kittest.h"

#include "TitleBarMoveLock.h"
#include "ZWTitleBar.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>

namespace {
// A frameless window with its bar in the first row, as the program's windows have.
struct Window
{
    // Builds the window but does not show it; tests that need real visibility call show()
    // themselves. The stretch takes the 300 - 42 = 258 pixels under the bar and keeps the bar at
    // the top, and the fixed geometry gives every test the same start.
    explicit Window(int flags, const QString &title = QStringLiteral("Zephrane Stashwell"))
    {
        widget = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        auto *column = new QVBoxLayout(widget.get());
        column->setContentsMargins(0, 0, 0, 0);
        bar = new ZWTitleBar(widget.get(), title, flags);
        bar->setFixedHeight(42);
        column->addWidget(bar);
        column->addStretch();
        widget->setGeometry(120, 90, 420, 300);
    }
    // Returns null when the flags gave the bar no such button, so callers check first unless their
    // flags guarantee it.
    QPushButton *button(const char *name) const { return bar->findChild<QPushButton *>(QLatin1String(name)); }

    // Owns the window and, through Qt's parent relation, the bar and its buttons. The plain
    // pointer below is valid as long as this one is.
    std::unique_ptr<QWidget> widget;
    ZWTitleBar *bar = nullptr;
};

// Delivers the event synchronously and straight to the target, without moving the real pointer.
// The global position is worked out from where the target is now, so the two positions agree;
// tests that need them to differ build the event by hand.
void sendMouse(QWidget *target, QEvent::Type type, const QPoint &local, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}
} // namespace

class TitleBarTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other tests; if it fails, QtTest skips them, since text widths would
    // depend on whichever font was substituted.
    void initTestCase()
    {
        QVERIFY2(kittest::arialIsLiberation(), "Arial must resolve to Liberation Sans: run tools/deps.sh");
    }

    void buttonsByFlag_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("hasRestore");
        QTest::newRow("main window 0x111") << 0x111 << QStringList{"btnMinimize", "btnMaximize", "btnClose"} << true;
        // The restore button comes with the close flag in these rows, even without a maximise
        // button: 0x100 has one and 0x10 has none.
        QTest::newRow("close 0x100") << 0x100 << QStringList{"btnClose"} << true;
        QTest::newRow("maximise 0x10") << 0x10 << QStringList{"btnMaximize"} << false;
        QTest::newRow("minimise 0x1") << 0x1 << QStringList{"btnMinimize"} << false;
        QTest::newRow("dialogs 0x1000") << 0x1000 << QStringList{} << false;
    }
    void buttonsByFlag()
    {
        QFETCH(int, flags);
        QFETCH(QStringList, shown);
        QFETCH(bool, hasRestore);
        Window w(flags);
        w.widget->show();
        // isVisible() is true only if the parents are shown as well, so the buttons are inspected
        // once the window is up.
        QVERIFY(QTest::qWaitForWindowExposed(w.widget.get()));

        QStringList visible;
        // The names are in left to right order, and the visible list is built in that order, so
        // the comparison with the row is sensitive to order too.
        for (const char *name : {"btnMinimize", "btnMaximize", "btnRestore", "btnClose"}) {
            QPushButton *b = w.button(name);
            if (b && b->isVisible())
                visible << QLatin1String(name);
            if (b) {
                QVERIFY(b->isFlat());
                QCOMPARE(b->focusPolicy(), Qt::NoFocus);
                QVERIFY(b->text().isEmpty());
                QVERIFY(b->icon().isNull());
                QVERIFY(b->width() <= 12 && b->height() <= 12);
            }
        }
        QCOMPARE(visible, shown);
        QCOMPARE(w.button("btnRestore") != nullptr, hasRestore);
        // Existing is not the same as showing: the restore button waits hidden until the window is
        // maximised.
        if (hasRestore)
            QVERIFY(w.button("btnRestore")->isHidden());

        // Logo, title, then the buttons left to right.
        auto *icon = w.bar->findChild<QLabel *>(QStringLiteral("icon"));
        auto *title = w.bar->findChild<QLabel *>(QStringLiteral("title"));
        QVERIFY(icon && title);
        QVERIFY(w.bar->findChild<QFrame *>(QStringLiteral("tessikTitleBar")));
        // Starts at the title's right edge and then moves to each button's x, so every button must
        // lie to the right of the one before it.
        int lastX = title->geometry().right();
        QVERIFY(icon->geometry().right() < title->x());
        for (const QString &name : shown) {
            QPushButton *b = w.button(name.toLatin1().constData());
            QVERIFY2(b->x() > lastX, qPrintable(name));
            lastX = b->x();
        }
    }

    void doubleClickToggles_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("toggles");
        QTest::newRow("0x111") << 0x111 << true;
        QTest::newRow("0x10") << 0x10 << true;
        QTest::newRow("0x100") << 0x100 << false;
        QTest::newRow("0x1000") << 0x1000 << false;
    }
    void doubleClickToggles()
    {
        QFETCH(int, flags);
        QFETCH(bool, toggles);
        Window w(flags);
        w.widget->show();
        const QRect before = w.widget->geometry();
        auto *title = w.bar->findChild<QLabel *>(QStringLiteral("title"));
        // The click goes to the label, not the bar. It has to pass up to the parent for the toggle
        // to happen.
        QTest::mouseDClick(title, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        // The available area leaves out panels and docks, so it can be smaller than the full
        // screen.
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(w.widget->geometry(), toggles ? available : before);
        QCOMPARE(w.bar->windowStateOfBar(), toggles ? 2 : 0);
        // Rows 0x10 and 0x1000 have no restore button, so the check applies to the other two:
        // shown after the toggle with 0x111, still hidden with 0x100.
        if (QPushButton *restore = w.button("btnRestore"))
            QCOMPARE(restore->isHidden(), !toggles);

        // A second double click restores the old geometry where the first one toggled; in the
        // other rows nothing has moved, so the same comparison holds.
        QTest::mouseDClick(title, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(w.widget->geometry(), before);
    }

    void maximiseAndRestoreExactly()
    {
        Window w(0x111);
        w.widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.widget.get()));
        // Different from the geometry set at construction, so a restore to the starting size
        // instead of the last one would be noticed.
        w.widget->setGeometry(133, 77, 431, 287);
        const QRect before = w.widget->geometry();

        QTest::mouseClick(w.button("btnMaximize"), Qt::LeftButton);
        QCOMPARE(w.widget->geometry(), QGuiApplication::primaryScreen()->availableGeometry());
        // The bar keeps the geometry from before the change in a static value; restoring depends
        // on it being saved before the window is resized.
        QCOMPARE(ZWTitleBar::savedGeometry(), before);
        QVERIFY(w.button("btnMaximize")->isHidden());
        QVERIFY(!w.button("btnRestore")->isHidden());
        // Only geometry changes; the window system's state stays normal.
        QCOMPARE(w.widget->windowState(), Qt::WindowNoState);

        QTest::mouseClick(w.button("btnRestore"), Qt::LeftButton);
        QCOMPARE(w.widget->geometry(), before);
        QVERIFY(!w.button("btnMaximize")->isHidden());
        QVERIFY(w.button("btnRestore")->isHidden());
    }

    void savedGeometryIsSharedByAllBars()
    {
        Window first(0x111);
        Window second(0x111);
        first.widget->show();
        second.widget->show();
        first.widget->setGeometry(10, 20, 300, 200);
        second.widget->setGeometry(40, 50, 350, 250);
        QTest::mouseClick(first.button("btnMaximize"), Qt::LeftButton);
        // This overwrites the shared value: the first click saved (10, 20, 300, 200), and now (40,
        // 50, 350, 250) takes its place. The first window therefore restores to the second one's
        // geometry.
        QTest::mouseClick(second.button("btnMaximize"), Qt::LeftButton);
        QTest::mouseClick(first.button("btnRestore"), Qt::LeftButton);
        QCOMPARE(first.widget->geometry(), QRect(40, 50, 350, 250));
    }

    void dragsOnlyAfterAPressOnTheBar()
    {
        Window w(0x111);
        w.widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.widget.get()));
        auto *title = w.bar->findChild<QLabel *>(QStringLiteral("title"));
        const QPoint start = w.widget->pos();

        // Passing over the bar without a press leaves the window where it is.
        sendMouse(w.bar, QEvent::MouseMove, QPoint(40, 10), Qt::NoButton, Qt::NoButton);
        QCOMPARE(w.widget->pos(), start);

        // A press on the title text reaches the bar; moving drags the window
        // so that the pressed point stays under the pointer.
        sendMouse(title, QEvent::MouseButtonPress, QPoint(6, 7), Qt::LeftButton, Qt::LeftButton);
        // The drag offset is kept in the bar's coordinates, so the point on the title is mapped
        // there. With the title at (50, 10) the press is at (56, 17), and a pointer at (300, 260)
        // puts the window at (244, 243). This works because the bar starts at the window's origin.
        const QPoint pressInBar = title->mapTo(w.bar, QPoint(6, 7));
        const QPoint target(300, 260);
        // The local position does not match the global one on purpose: the expected place follows
        // from the global position alone.
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(target), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(title, &move);
        QCOMPARE(w.widget->pos(), target - pressInBar);

        // After the release a move no longer drags.
        sendMouse(title, QEvent::MouseButtonRelease, QPoint(6, 7), Qt::LeftButton, Qt::NoButton);
        const QPoint dropped = w.widget->pos();
        QMouseEvent later(QEvent::MouseMove, QPointF(10, 10), QPointF(500, 400), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(title, &later);
        QCOMPARE(w.widget->pos(), dropped);
    }

    void noDragWhileMaximised()
    {
        Window w(0x111);
        w.widget->show();
        QTest::mouseClick(w.button("btnMaximize"), Qt::LeftButton);
        // Taken after maximising, so the check below compares with the maximised position and not
        // with the one before it.
        const QPoint maximised = w.widget->pos();
        auto *title = w.bar->findChild<QLabel *>(QStringLiteral("title"));
        sendMouse(title, QEvent::MouseButtonPress, QPoint(6, 7), Qt::LeftButton, Qt::LeftButton);
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(300, 260), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(title, &move);
        QCOMPARE(w.widget->pos(), maximised);
    }

    void moveLockHoldsForOneBar()
    {
        // Must be set before the bar is built, because the constructor takes the lock over and
        // resets it to 0. The next bar then finds no lock and can be dragged.
        setTitleBarMoveLock(11);
        Window locked(0x111);
        QVERIFY(locked.bar->isDragLocked());
        QCOMPARE(titleBarMoveLock(), 0);
        Window next(0x111);
        QVERIFY(!next.bar->isDragLocked());

        locked.widget->show();
        const QPoint start = locked.widget->pos();
        // The same press and move that drag a window in the test above; here the window must stay
        // put.
        sendMouse(locked.bar, QEvent::MouseButtonPress, QPoint(6, 7), Qt::LeftButton, Qt::LeftButton);
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(300, 260), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(locked.bar, &move);
        QCOMPARE(locked.widget->pos(), start);
    }

    void closeHidesTheOwner()
    {
        Window w(0x100);
        w.widget->show();
        const int before = kittest::logCount(QStringLiteral("[ZWTitleBar][on_btnClose_clicked]"));
        QTest::mouseClick(w.button("btnClose"), Qt::LeftButton);
        QVERIFY(w.widget->isHidden());
        // Exactly one more line shows that a single click ran the handler once; a button connected
        // twice would add two.
        QCOMPARE(kittest::logCount(QStringLiteral("[ZWTitleBar][on_btnClose_clicked]")), before + 1);
    }

    void minimiseShowsMinimised()
    {
        Window w(0x111);
        w.widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.widget.get()));
        QTest::mouseClick(w.button("btnMinimize"), Qt::LeftButton);
        // The window system may report the new state later, so the check is repeated until it
        // holds. The state is a set of flags, hence the bit test.
        QTRY_VERIFY(w.widget->windowState() & Qt::WindowMinimized);
    }

    void titleSetsLabelPropertyAndWindowTitle()
    {
        Window w(0x1000, QStringLiteral("Preferences"));
        auto *title = w.bar->findChild<QLabel *>(QStringLiteral("title"));
        QCOMPARE(title->text(), QStringLiteral("Preferences"));
        QCOMPARE(title->property("originalText").toString(), QStringLiteral("Preferences"));
        QCOMPARE(w.widget->windowTitle(), QStringLiteral("Preferences"));

        // One call has to update the label, its originalText property and the window title
        // together; the accents show that text outside ASCII survives.
        w.bar->setTitle(QStringLiteral("Préférences"));
        QCOMPARE(title->text(), QStringLiteral("Préférences"));
        QCOMPARE(title->property("originalText").toString(), QStringLiteral("Préférences"));
        QCOMPARE(w.widget->windowTitle(), QStringLiteral("Préférences"));
    }

    void emptyTitleLeavesTheOwnersTitle()
    {
        QWidget owner;
        owner.setWindowTitle(QStringLiteral("Kept"));
        auto *bar = new ZWTitleBar(&owner, QString(), 0x1000);
        QCOMPARE(owner.windowTitle(), QStringLiteral("Kept"));
        QVERIFY(bar->findChild<QLabel *>(QStringLiteral("title"))->text().isEmpty());
        // An invalid value means the property was never set, which an empty string in it would not
        // show.
        QVERIFY(!bar->findChild<QLabel *>(QStringLiteral("title"))->property("originalText").isValid());
    }

    void logoIsTheIcon()
    {
        Window w(0x1000);
        auto *icon = w.bar->findChild<QLabel *>(QStringLiteral("icon"));
        // The pixmap's size is in device pixels, independent of how large the label is laid out.
        QCOMPARE(icon->pixmap().size(), QSize(32, 32));
        QVERIFY(!w.widget->windowIcon().isNull());
        QVERIFY(icon->pixmap().toImage().hasAlphaChannel());
    }

    void backgroundColour()
    {
        Window w(0x1000);
        // Before a colour is set the property holds an invalid colour, which tells "none chosen"
        // apart from black.
        QVERIFY(!w.bar->property("backgroundColor").value<QColor>().isValid());
        // setProperty returns true only for a property declared in the class; a misspelt name
        // would create a dynamic one and return false.
        QVERIFY(w.bar->setProperty("backgroundColor", QColor(12, 34, 56)));
        QCOMPARE(w.bar->backgroundColor(), QColor(12, 34, 56));
        // Checked per group, because a colour set for the active group alone would change when the
        // window loses focus or is disabled.
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QCOMPARE(w.bar->palette().color(group, QPalette::Window), QColor(12, 34, 56));
    }
};

ZW_TEST(TitleBarTest)
#include "tst_titlebar.moc"
