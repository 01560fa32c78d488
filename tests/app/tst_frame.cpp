// The main window's frame: construction, keys, the title bar's close and
// close(), menu-bar right clicks, edge resizing, the show-window message
// and the re-translation after a language change.
#include "apptest.h"

#include "ZW2MainDlg.h"
#include "ZWListWidget.h"
#include "ZWTitleBar.h"
#include "ZWTrayIcon.h"
#include "zwSingleInstance.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <memory>

namespace {
// The window gets no parent and a recording tray icon in place of the default one. The unique_ptr
// ends the window with the test function; the icon is handed over as a raw pointer, and
// construction() casts it back from trayIcon() to look at it.
std::unique_ptr<ZW2MainDlg> makeFrameWindow()
{
    return std::make_unique<ZW2MainDlg>(nullptr, Qt::WindowFlags(), new ZWRecordingTrayIcon);
}

// The primary screen without its panels and docks. construction() expects the window to have this
// size, and the edge-resize rows place their start rects relative to it.
QRect workArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Sends one mouse event straight to the target, with no hit test, so a point outside the widget,
// such as y = -3 in a drag, arrives too. The handler has run when this returns. The global
// position is worked out at the call, from where the widget stands at that moment, which matters
// when an earlier step has moved it.
void sendMouse(QWidget *target, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    // Here button is the one that changed and buttons is the state after the event: a move passes
    // NoButton for the first, and a release passes LeftButton with NoButton still held.
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}
} // namespace

// A slot whose name ends in _data fills the table for the slot of the same name without the
// suffix. Qt Test calls that slot once per row, with init() and cleanup() around every row, so
// rows share no window.
class FrameTest : public QObject
{
    Q_OBJECT

private slots:
    // As the main function does before any window exists.
    void initTestCase() { qApp->installTranslator(ZWCtrlMgr::appTranslator()); }
    void init() { apptest::freshProgramFolder(); }
    // The language manager and the translator outlive a test, so a language left switched would
    // reach the next one. Index 0 is en-US, as in the rows of titleFollowsTheLanguage.
    void cleanup() { apptest::mgr()->ChangeLanguage(0); }

    void construction()
    {
        auto window = makeFrameWindow();
        QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QCOMPARE(window->minimumSize(), QSize(700, 540));
        // The window is not shown here, so the size of the work area must come from the
        // constructor and not from showing it maximized.
        QCOMPARE(window->size(), workArea().size());
        QCOMPARE(window->windowTitle(), QStringLiteral("Zephrane Stashwell"));
        QCOMPARE(window->titleBar()->height(), 42);
        QVERIFY(window->titleBar()->findChild<QPushButton *>(QStringLiteral("btnMinimize")));
        QVERIFY(window->titleBar()->findChild<QPushButton *>(QStringLiteral("btnMaximize")));
        QVERIFY(window->titleBar()->findChild<QPushButton *>(QStringLiteral("btnClose")));

        ZWListWidget *column = window->deviceColumn();
        QCOMPARE(column->width(), 66);
        QCOMPARE(column->iconSize(), QSize(65, 65));
        QCOMPARE(column->viewMode(), QListView::IconMode);
        QCOMPARE(column->frameShape(), QFrame::NoFrame);
        QCOMPARE(column->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(column->styleSheet(), QStringLiteral("QListWidget {background-color:transparent;border: 0;}"));
        QCOMPARE(column->count(), 0); // nobody is active at start
        QCOMPARE(window->sideStack()->width(), 49);
        QCOMPARE(window->pageStack()->count(), 0);
        QCOMPARE(window->currentDeviceIndex(), -1);

        QCOMPARE(window->userMenuBar()->actions().size(), 1);
        QCOMPARE(window->userMenuBar()->actions().first()->text(), QStringLiteral(" "));

        // The cast succeeds only if the window kept the icon makeFrameWindow passed in; with
        // another icon the pointer would be null and the next check would stop the test.
        auto *tray = qobject_cast<ZWRecordingTrayIcon *>(window->trayIcon());
        QVERIFY(tray);
        QVERIFY(tray->isVisible());
        QVERIFY(!tray->icon().isNull());
        // value(0) gives an invalid QSize for an empty list, so an icon without sizes fails the
        // comparison and does not assert.
        QCOMPARE(tray->icon().availableSizes().value(0), QSize(128, 128));

        // The frame's facade instance; the window calls nothing on it.
        QVERIFY(window->findChild<QObject *>(QStringLiteral("zepLib2-InCompDev")));
    }

    // A QDialog rejects itself on Escape by default. QDialog::Rejected is 0 as well, so it is the
    // visibility check that tells an ignored key from a rejected dialog.
    void escapeDoesNothing()
    {
        auto window = makeFrameWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(window->isVisible());
        QCOMPARE(window->result(), 0);
    }

    // Two ways to leave the screen, told apart by the line closeEvent logs: the title bar's button
    // hides the window without a close event, while close() passes through closeEvent and adds
    // exactly one line.
    void titleBarCloseHidesAndCloseEnds()
    {
        auto window = makeFrameWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const int closes = apptest::logCount(QStringLiteral("[ZW2MainDlg][closeEvent] the UI"));
        QTest::mouseClick(window->titleBar()->findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
        QVERIFY(window->isHidden());
        QCOMPARE(apptest::logCount(QStringLiteral("[ZW2MainDlg][closeEvent] the UI")), closes);

        // Shown again so that the isHidden() check after close() proves something; the button has
        // already hidden the window.
        window->show();
        QVERIFY(window->close());
        QVERIFY(window->isHidden());
        QCOMPARE(apptest::logCount(QStringLiteral("[ZW2MainDlg][closeEvent] the UI")), closes + 1);
    }

    void menuBarRightClickOpensNothing_data()
    {
        // The column holds object names, which the test hands to findChild.
        QTest::addColumn<QString>("bar");
        QTest::newRow("main menu bar") << "mainMenuBar";
        QTest::newRow("user-name menu bar") << "userMenuBar";
    }
    void menuBarRightClickOpensNothing()
    {
        QFETCH(QString, bar);
        auto window = makeFrameWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto *menuBar = window->findChild<QMenuBar *>(bar);
        QVERIFY(menuBar);
        // Counts are compared with this baseline. The event on the bar must add one line, and the
        // later one, sent to the window itself at (300, 300), none, which is why both checks
        // expect before + 1.
        const int before = apptest::logCount(QStringLiteral("[event][ContextMenu]"));
        // The bar does not take the event, so it travels up to the window.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), menuBar->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(menuBar, &event);
        QCOMPARE(apptest::logCount(QStringLiteral("[event][ContextMenu]")), before + 1);
        QVERIFY(!QApplication::activePopupWidget());

        // Elsewhere the window answers as the dialog does.
        QContextMenuEvent other(QContextMenuEvent::Mouse, QPoint(300, 300), window->mapToGlobal(QPoint(300, 300)));
        QApplication::sendEvent(window.get(), &other);
        QCOMPARE(apptest::logCount(QStringLiteral("[event][ContextMenu]")), before + 1);
        QVERIFY(!QApplication::activePopupWidget());
    }

    void edgeResizing_data()
    {
        QTest::addColumn<QRect>("start");
        QTest::addColumn<QPoint>("press");   // window coordinates; W, H replaced below
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QRect>("expected"); // null: unchanged

        const QRect area = workArea();
        // The 20 pixels to the left and above leave room for the outward drags, at most 12 here.
        // 720 x 550 lies above the minimum size of 700 x 540, so the minimum does not interfere.
        const QRect start(area.left() + 20, area.top() + 20, 720, 550);
        const int W = start.width();
        const int H = start.height();
        // The 7 pixels down are ignored, as a side edge follows only the horizontal part: the left
        // side goes from 20 to 10 pixels inside the work area and the width from 720 to 730. The
        // right side stays.
        QTest::newRow("left edge") << start << QPoint(2, 200) << QPoint(-10, 7)
                                   << start.adjusted(-10, 0, 0, 0);
        QTest::newRow("right edge") << start << QPoint(W - 1, 200) << QPoint(30, 7)
                                    << start.adjusted(0, 0, 30, 0);
        QTest::newRow("top edge") << start << QPoint(300, 0) << QPoint(4, -12)
                                  << start.adjusted(0, -12, 0, 0);
        QTest::newRow("bottom edge") << start << QPoint(300, H - 3) << QPoint(4, 20)
                                     << start.adjusted(0, 0, 0, 20);
        // A corner takes both parts of the delta. The press is at (718, 548), and the size grows
        // from 720 x 550 to 735 x 575.
        QTest::newRow("bottom-right corner") << start << QPoint(W - 2, H - 2) << QPoint(15, 25)
                                             << start.adjusted(0, 0, 15, 25);
        QTest::newRow("top-left corner") << start << QPoint(1, 1) << QPoint(-8, -9)
                                         << start.adjusted(-8, -9, 0, 0);
        // This row and the next fix the inner limit of the left band: x = 5 still grabs the edge,
        // x = 6 does not.
        QTest::newRow("just inside the band") << start << QPoint(5, 200) << QPoint(-10, 0)
                                              << start.adjusted(-10, 0, 0, 0);
        QTest::newRow("inside, off the bands") << start << QPoint(6, 200) << QPoint(-10, 30) << QRect();
        QTest::newRow("middle") << start << QPoint(300, 200) << QPoint(40, 40) << QRect();

        // Starts at the left of the work area and is 10 pixels narrower than it, so a drag of 10
        // fills the width exactly and is accepted, while 11 is refused as a whole and not cut down
        // to 10.
        const QRect fitStart(area.left(), area.top(), area.width() - 10, 550);
        QTest::newRow("exact fit of the width") << fitStart << QPoint(fitStart.width() - 1, 200) << QPoint(10, 0)
                                                << fitStart.adjusted(0, 0, 10, 0);
        // The tag matters: edgeResizing() expects the refusal line in the log for tags that begin
        // with "one pixel over". Renaming this row or the matching height row breaks that check.
        QTest::newRow("one pixel over the width") << fitStart << QPoint(fitStart.width() - 1, 200)
                                                  << QPoint(11, 0) << QRect();
        // The same limit for the height: 4 pixels are free, so 4 fits and 5 is refused.
        const QRect tallStart(area.left(), area.top(), 720, area.height() - 4);
        QTest::newRow("exact fit of the height") << tallStart << QPoint(300, tallStart.height() - 1) << QPoint(0, 4)
                                                 << tallStart.adjusted(0, 0, 0, 4);
        QTest::newRow("one pixel over the height") << tallStart << QPoint(300, tallStart.height() - 1)
                                                   << QPoint(0, 5) << QRect();
    }
    // Plays one whole drag as a pointer makes it: hover, press, move with the button held,
    // release. Then it compares the geometry and the number of refusals logged.
    void edgeResizing()
    {
        QFETCH(QRect, start);
        QFETCH(QPoint, press);
        QFETCH(QPoint, delta);
        QFETCH(QRect, expected);

        auto window = makeFrameWindow();
        window->setGeometry(start);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Showing a window may place or size it anew, so the start rect is set again once it is
        // exposed. The comparison below stops the row if it did not hold, as the expected rects
        // all derive from it.
        window->setGeometry(start);
        QCOMPARE(window->geometry(), start);

        const int refused = apptest::logCount(QStringLiteral("the rect > screen size"));
        sendMouse(window.get(), QEvent::MouseMove, press, Qt::NoButton, Qt::NoButton);
        sendMouse(window.get(), QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        sendMouse(window.get(), QEvent::MouseMove, press + delta, Qt::NoButton, Qt::LeftButton);
        // After a left or top drag the window has moved, so the same window point now maps to
        // another place on the screen. The expected rect still holds one delta only: the release
        // must not resize further.
        sendMouse(window.get(), QEvent::MouseButtonRelease, press + delta, Qt::LeftButton, Qt::NoButton);

        QCOMPARE(window->geometry(), expected.isNull() ? start : expected);
        // An unchanged rect has two causes: the press missed the bands, or the result would not
        // fit the screen. Only the second logs a line, so the count tells them apart.
        const bool overScreen = QByteArray(QTest::currentDataTag()).startsWith("one pixel over");
        QCOMPARE(apptest::logCount(QStringLiteral("the rect > screen size")), refused + (overScreen ? 1 : 0));
    }

    void dragFollowsThePointerStepByStep()
    {
        // Two steps on the top edge: the press point stays where it is in
        // window coordinates, so each step moves the edge by its own delta.
        auto window = makeFrameWindow();
        const QRect area = workArea();
        // 40 pixels are left above the window, enough for the 17 the two steps move the top edge.
        const QRect start(area.left() + 10, area.top() + 40, 720, 550);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->setGeometry(start);
        sendMouse(window.get(), QEvent::MouseMove, QPoint(300, 2), Qt::NoButton, Qt::NoButton);
        sendMouse(window.get(), QEvent::MouseButtonPress, QPoint(300, 2), Qt::LeftButton, Qt::LeftButton);
        // From the press at y = 2 to y = -3 is a step of -5, so the top edge moves up by 5 and the
        // window's coordinates move with it.
        sendMouse(window.get(), QEvent::MouseMove, QPoint(300, -3), Qt::NoButton, Qt::LeftButton);
        // Measured from the moved window, y = -10 is 12 above the press point. The two steps add
        // up to -5 - 12 = -17; had the window stayed put, the same point would mean -12 in all.
        sendMouse(window.get(), QEvent::MouseMove, QPoint(300, -10), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(window->geometry(), start.adjusted(0, -17, 0, 0));
    }

    // The same message has two outcomes: a hidden window is shown without the "Another Stashwell"
    // line, and one that is already visible is brought back with it.
    void showWindowMessage()
    {
        auto window = makeFrameWindow();
        QVERIFY(!window->isVisible());
        const int another = apptest::logCount(QStringLiteral("Another Stashwell is running"));
        QVERIFY(window->winEvent(zwSingleInstance::ShowMainWindowMsg));
        QVERIFY(window->isVisible());
        QCOMPARE(apptest::logCount(QStringLiteral("Another Stashwell is running")), another);

        // Qt still reports a minimized window as visible, so this message takes the second route:
        // the line is logged once and the window must come back from its minimized state.
        window->showMinimized();
        QVERIFY(window->winEvent(zwSingleInstance::ShowMainWindowMsg));
        QVERIFY(window->isVisible());
        QVERIFY(!window->isMinimized());
        QCOMPARE(apptest::logCount(QStringLiteral("Another Stashwell is running")), another + 1);

        // A message the window does not handle must return false.
        QVERIFY(!window->winEvent(0x408));
    }

    void titleFollowsTheLanguage_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("pageTitle");
        // The index is what ChangeLanguage takes, and the page title is the translation of
        // "Address Book" in the context ZW2MainDlg.
        QTest::newRow("fr-CA") << 1 << "Stashwell Zephrane" << "Carnet d'adresses";
        QTest::newRow("es-MX") << 2 << "Stashwell de Zephrane" << "Libreta de direcciones";
        QTest::newRow("pt-BR") << 3 << "Stashwell Zephrane" << QString::fromUtf8("Catálogo de endereços");
        QTest::newRow("en-US") << 0 << "Zephrane Stashwell" << "Address Book";
    }
    void titleFollowsTheLanguage()
    {
        QFETCH(int, index);
        QFETCH(QString, title);
        QFETCH(QString, pageTitle);
        // The translation files have to be in the program folder before the language changes;
        // init() has just made that folder afresh.
        QVERIFY(apptest::installTranslations(apptest::programDir()));
        auto window = makeFrameWindow();
        // Changing to the language already in use would prove nothing, so the run starts from a
        // different one: from 1 for the en-US row, from 0 for the others.
        apptest::mgr()->ChangeLanguage(index == 0 ? 1 : 0); // start from another language
        QCoreApplication::processEvents();
        apptest::mgr()->ChangeLanguage(index);
        // The title may follow only once events are processed, so this polls. The label in the
        // title bar is then read without waiting.
        QTRY_COMPARE(window->windowTitle(), title);
        QCOMPARE(window->titleBar()->findChild<QLabel *>(QStringLiteral("title"))->text(), title);
        // Texts made after the change come translated.
        QCOMPARE(QCoreApplication::translate("ZW2MainDlg", "Address Book"), pageTitle);
    }

    void originalTextRule_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("label: text") << "label" << "Stashwell Zephrane";
        QTest::newRow("action: text") << "action" << "Stashwell Zephrane";
        QTest::newRow("menu: title") << "menu" << "Stashwell Zephrane";
        QTest::newRow("window: window title") << "window" << "Stashwell Zephrane";
        QTest::newRow("inner widget: nothing") << "widget" << "";
        QTest::newRow("no translation: the source text") << "untranslated" << "A text without translation";
    }
    // Gives one object an originalText property, switches to index 1 (fr-CA) and looks where the
    // translated text lands. The kind decides which sort of object that is.
    void originalTextRule()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        QVERIFY(apptest::installTranslations(apptest::programDir()));
        auto window = makeFrameWindow();
        QObject *target = nullptr;
        // Reads the text from where it belongs for the type. The order counts: a QMenu is a
        // QWidget too and must be tested first, and a QLabel is kept out of the widget branch so
        // that its text property is read, like that of a QAction.
        auto readBack = [&]() -> QString {
            if (auto *menu = qobject_cast<QMenu *>(target))
                return menu->title();
            if (auto *widget = qobject_cast<QWidget *>(target); widget && !qobject_cast<QLabel *>(target))
                return widget->windowTitle();
            return target->property("text").toString();
        };
        QByteArray source = "Zephrane Stashwell";
        if (kind == QLatin1String("label")) {
            // "keep" is a marker: if the language change passes the object over, it is read back
            // unchanged and the comparison fails. The window is the parent and deletes the object.
            target = new QLabel(QStringLiteral("keep"), window.get());
        } else if (kind == QLatin1String("action")) {
            target = new QAction(QStringLiteral("keep"), window.get());
        } else if (kind == QLatin1String("menu")) {
            target = window->menuBar()->addMenu(QStringLiteral("keep"));
        } else if (kind == QLatin1String("window")) {
            // The Qt::Window flag makes this a window of its own in spite of its parent, which
            // sets it apart from the inner widget below.
            auto *child = new QWidget(window.get(), Qt::Window);
            child->setWindowTitle(QStringLiteral("keep"));
            target = child;
        } else if (kind == QLatin1String("widget")) {
            // Without the flag this is an inner widget. It must get no title, so the empty
            // windowTitle() it starts with is what the row expects.
            target = new QWidget(window.get());
        } else {
            target = new QLabel(QStringLiteral("keep"), window.get());
            // With no translation for it, the source text itself must replace "keep"; the row thus
            // differs from a label that was passed over.
            source = "A text without translation";
        }
        target->setProperty("originalText", QString::fromLatin1(source));
        apptest::mgr()->ChangeLanguage(1);
        // The window's own title shows that the language change has arrived; the target is read
        // once after that, with no wait of its own.
        QTRY_COMPARE(window->windowTitle(), QStringLiteral("Stashwell Zephrane"));
        QCOMPARE(readBack(), expected);
    }
};

ZW_TEST(FrameTest)
#include "tst_frame.moc"
