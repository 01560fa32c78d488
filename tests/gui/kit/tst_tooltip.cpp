// The balloon tooltip: placement and size, one balloon at a time, what
// hides it, its timers; the red standard tooltip and the tip-label window.
#include "kittest.h"

#include "CTipLabel.h"
#include "ZWTipLabel.h"
#include "ZWToolTip.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QToolTip>
#include <QWheelEvent>
#include <memory>

namespace {
// Checks the tooltip classes against real widgets: a test builds a small window, asks ZWToolTip to
// show a text, then examines the label it left behind. For the balloon that label is reached
// through the static CTipLabel::instance, the state shared by the tests, so it is deleted before
// and after each one. Expected sizes come from a separate text measurement, and expected positions
// from the anchor's global coordinates. The timing tests let the event loop run until the balloon
// hides and later deletes itself. The last tests cover the standard red tooltip, the class font
// and the ZWTipLabel window.
const int kWrap = 300;

// Works out the expected text area independently of the balloon's own code. The 22 pixel height is
// only the starting rectangle: wrapped text returns a taller one, which is how the tests recognise
// a second line. A single word wider than 300 pixels cannot be broken and would come back wider
// than that.
QRect measure(const QString &text)
{
    return QFontMetrics(QFont(QStringLiteral("Arial"), 13))
        .boundingRect(QRect(0, 0, kWrap, 22), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

// A window with an anchor inside a container, as the pages have them.
struct Scene
{
    // The container fills the window from (0, 0), so the anchor's geometry is also its position in
    // the window. Both children exist before show() and become visible with it. The constructor
    // does not wait for the window to appear on screen.
    Scene(const QRect &windowGeometry, const QRect &anchorGeometry)
    {
        window = std::make_unique<QWidget>();
        window->setGeometry(windowGeometry);
        container = new QWidget(window.get());
        container->setGeometry(0, 0, windowGeometry.width(), windowGeometry.height());
        anchor = new QWidget(container);
        anchor->setGeometry(anchorGeometry);
        window->show();
    }
    QPoint anchorGlobal() const { return anchor->mapToGlobal(QPoint(0, 0)); }

    // Owns the whole tree: destroying the window deletes the container, the anchor and a balloon
    // parented to it, so the two raw pointers below are valid only as long as this one is.
    std::unique_ptr<QWidget> window;
    QWidget *container = nullptr;
    QWidget *anchor = nullptr;
};

// Notes when the watched widget is hidden.
class HideClock : public QObject
{
public:
    // Keeps a reference to the caller's clock, which must be started before the first hide and
    // must outlive this object.
    explicit HideClock(const QElapsedTimer &clock) : m_clock(clock) {}
    // Milliseconds on the clock at the first hide; -1 means that the widget has not been hidden
    // yet.
    qint64 hiddenAt = -1;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A widget can be hidden again while it is being destroyed, so only the first time is
        // kept.
        if (event->type() == QEvent::Hide && hiddenAt < 0)
            hiddenAt = m_clock.elapsed();
        // False passes the event on, so watching does not change how the widget behaves.
        return false;
    }

private:
    const QElapsedTimer &m_clock;
};

// Deleting a null pointer does nothing, so this also works with no balloon present. The check
// afterwards requires that destroying a balloon resets instance; otherwise the next test would
// follow a dangling pointer.
void clearBalloon()
{
    delete CTipLabel::instance;
    QVERIFY(!CTipLabel::instance);
}
} // namespace

class ToolTipTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row as well, not just once for each test function.
    void init() { clearBalloon(); }
    // The Scene of a test is a local variable, so its window has normally taken the balloon with
    // it by now; this covers whatever is left.
    void cleanup() { clearBalloon(); }

    void sizeOfTheBalloon_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one short word") << "Hi";
        QTest::newRow("a phrase") << "Check for updates now";
        QTest::newRow("wraps at 300")
            << "A long explanation of what this button does that does not fit on one line of three hundred pixels "
               "and wraps onto the next lines";
    }
    void sizeOfTheBalloon()
    {
        QFETCH(QString, text);
        Scene s(QRect(50, 50, 600, 400), QRect(100, 200, 80, 30));
        QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
        // The anchor is passed as the second argument too, not the window, yet the parent expected
        // below is the top-level window.
        ZWToolTip::showText(s.anchor, s.anchor, QPoint(5, 5), text);
        QVERIFY(CTipLabel::instance);
        const QRect measured = measure(text);
        // Same limit as in narrowTextIsWidenedByFour: a text 40 pixels wide gives 44, one 60
        // pixels wide stays at 60.
        const int width = measured.width() <= 49 ? measured.width() + 4 : measured.width();
        // The multiplication comes before the integer division: a text 22 pixels high gives 88 / 3
        // = 29, plus 4 = 33. Dividing first would give 32.
        QCOMPARE(CTipLabel::instance->size(), QSize(width, (4 * measured.height()) / 3 + 4));
        QVERIFY(CTipLabel::instance->width() <= kWrap + 4);
        // Guards the test's own data: a text too long for one line has to measure higher than one
        // line, or the wrapping row would prove nothing.
        if (QFontMetrics(QFont(QStringLiteral("Arial"), 13)).horizontalAdvance(text) > kWrap)
            QVERIFY(measured.height() > 22);
        QCOMPARE(CTipLabel::instance->text(), text);
        QCOMPARE(CTipLabel::instance->parentWidget(), s.window.get());
        QVERIFY(CTipLabel::instance->isVisible());
        QCOMPARE(CTipLabel::instance->font().family(), QStringLiteral("Arial"));
        QCOMPARE(CTipLabel::instance->font().pointSize(), 13);
        QVERIFY(CTipLabel::instance->wordWrap());
    }

    void narrowTextIsWidenedByFour()
    {
        // 49 pixels or less gain 4; 50 and more keep their width.
        Scene s(QRect(50, 50, 600, 400), QRect(100, 200, 80, 30));
        // Stops at the longest run of letters that still measures 49 pixels or less, so the limit
        // is met closely whatever width the installed font gives the letter.
        QString narrow = QStringLiteral("i");
        while (measure(narrow + 'i').width() <= 49)
            narrow += 'i';
        // Continues from there to the first run of at least 50 pixels. With a letter 4 pixels
        // wide, narrow would be 48 and its balloon 52, while wide would be 52 and its balloon also
        // 52.
        QString wide = narrow;
        while (measure(wide).width() < 50)
            wide += 'i';
        ZWToolTip::showText(s.anchor, s.window.get(), QPoint(1, 1), narrow);
        QCOMPARE(CTipLabel::instance->width(), measure(narrow).width() + 4);
        // Showing again replaces the balloon, so instance has to be read anew after each call.
        ZWToolTip::showText(s.anchor, s.window.get(), QPoint(1, 1), wide);
        QCOMPARE(CTipLabel::instance->width(), measure(wide).width());
    }

    // Where the balloon's left edge lands:
    //  middle      at the middle of the anchor area,
    //  windowRight so that its right edge is on the window's right edge,
    //  anchorLeft  at the anchor area's left edge (never further left).
    void placement_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString text = QStringLiteral("Remove this device");
        QTest::newRow("open space") << QRect(20, 30, 600, 400) << QRect(100, 200, 80, 30) << 0 << text << "middle";
        // The argument replaces the anchor's width of 80 in the calculation: the left edge lands 7
        // pixels into the anchor instead of 40.
        QTest::newRow("width argument") << QRect(20, 30, 600, 400) << QRect(100, 200, 80, 30) << 14 << text
                                        << "middle";
        // The middle of the anchor is at 270, leaving 130 pixels in a window 400 wide. The text
        // must be wider than that to be pushed left, but no wider than 160, or the anchor's left
        // edge at 240 would stop it first.
        QTest::newRow("near the window's right edge")
            << QRect(20, 30, 400, 300) << QRect(240, 100, 60, 20) << 0 << text << "windowRight";
        // Ending at the window's edge would put a text wider than 10 pixels left of the anchor at
        // 390, so the anchor's edge wins and the balloon runs past the window.
        QTest::newRow("narrow anchor at the very right")
            << QRect(20, 30, 400, 300) << QRect(390, 100, 10, 20) << 0 << text << "anchorLeft";
    }
    void placement()
    {
        QFETCH(QRect, window);
        QFETCH(QRect, anchor);
        QFETCH(int, width);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        Scene s(window, anchor);
        QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
        ZWToolTip::showText(s.anchor, s.window.get(), QPoint(2, 2), text, width);
        CTipLabel *tip = CTipLabel::instance;
        QVERIFY(tip);
        // QRect::right() and bottom() name the last pixel inside, one less than left plus width or
        // top plus height. That is why the window's edge is taken at width - 1 and the bottom is
        // compared with 1 added. An anchor 30 high puts the bottom 30 / 10 + 10 = 13 pixels below
        // its top.
        const QRect global(tip->mapToGlobal(QPoint(0, 0)), tip->size());
        const QPoint a = s.anchorGlobal();
        // A width of 0 stands for the anchor's own width.
        const int areaWidth = width != 0 ? width : anchor.width();
        if (expected == QLatin1String("middle"))
            QCOMPARE(global.left(), a.x() + areaWidth / 2);
        else if (expected == QLatin1String("windowRight"))
            QCOMPARE(global.right(), s.window->mapToGlobal(QPoint(s.window->width() - 1, 0)).x());
        else
            QCOMPARE(global.left(), a.x());
        // The bottom edge lies area height / 10 + 10 below the anchor's top.
        QCOMPARE(global.bottom() + 1, a.y() + anchor.height() / 10 + 10);
    }

    void desktopClamp()
    {
        // The window reaches past the screen's available width: the balloon
        // ends 2 pixels short of that width, but never left of its anchor.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The window ends 300 pixels past the screen's width, so its own right edge is not the
        // limit that applies here. The anchor starts 200 pixels before the screen's width and its
        // middle is 170 before it.
        Scene s(QRect(screen.width() - 300, 40, 600, 300), QRect(100, 100, 60, 20));
        QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
        const QString text = QStringLiteral("Shows the memory of the card in the device");
        ZWToolTip::showText(s.anchor, s.window.get(), QPoint(2, 2), text);
        const QRect global(CTipLabel::instance->mapToGlobal(QPoint(0, 0)), CTipLabel::instance->size());
        // On a screen 1920 wide the anchor is at 1720. A balloon 190 wide starts at 1728, but one
        // 280 wide would start at 1638 and is held at 1720.
        QCOMPARE(global.left(), qMax(s.anchorGlobal().x(), screen.width() - global.width() - 2));
    }

    void rectangleStandsForTheAnchor()
    {
        Scene s(QRect(20, 30, 600, 400), QRect(50, 60, 300, 200));
        // Given in the anchor's own coordinates, as an item in a list would be; the position
        // passed below lies inside it. The balloon must start 30 pixels into the cell and end 12
        // below its top, where the whole anchor would give 150 and 30.
        const QRect cell(100, 40, 60, 20);
        ZWToolTip::showText(s.anchor, s.window.get(), QPoint(110, 45), QStringLiteral("Cell"), 0, &cell);
        const QRect global(CTipLabel::instance->mapToGlobal(QPoint(0, 0)), CTipLabel::instance->size());
        const QPoint cellGlobal = s.anchor->mapToGlobal(cell.topLeft());
        QCOMPARE(global.left(), cellGlobal.x() + cell.width() / 2);
        QCOMPARE(global.bottom() + 1, cellGlobal.y() + cell.height() / 10 + 10);
    }

    void positionOutsideTheAnchorShowsNothing_data()
    {
        QTest::addColumn<QPoint>("pos");
        // The anchor is 80 by 30, so its pixels run from 0 to 79 and from 0 to 29; 80 and 30 are
        // the first values outside.
        QTest::newRow("right edge") << QPoint(80, 5);
        QTest::newRow("bottom edge") << QPoint(5, 30);
        QTest::newRow("left of it") << QPoint(-1, 5);
    }
    void positionOutsideTheAnchorShowsNothing()
    {
        QFETCH(QPoint, pos);
        Scene s(QRect(20, 30, 600, 400), QRect(100, 200, 80, 30));
        ZWToolTip::showText(s.anchor, s.window.get(), pos, QStringLiteral("nothing"));
        QVERIFY(!CTipLabel::instance);
        // The last pixel inside still counts, which fixes the limit from the other side.
        ZWToolTip::showText(s.anchor, s.window.get(), QPoint(79, 29), QStringLiteral("first"));
        QPointer<CTipLabel> first = CTipLabel::instance;
        QVERIFY(first);
        // A refused call leaves an existing balloon alone: it is neither replaced nor given the
        // new text.
        ZWToolTip::showText(s.anchor, s.window.get(), pos, QStringLiteral("second"));
        QCOMPARE(CTipLabel::instance, first.data());
        QCOMPARE(first->text(), QStringLiteral("first"));
    }

    void oneBalloonAtATime()
    {
        Scene s(QRect(20, 30, 600, 400), QRect(100, 200, 80, 30));
        ZWToolTip::showText(s.anchor, s.window.get(), QPoint(3, 3), QStringLiteral("first"));
        QPointer<CTipLabel> first = CTipLabel::instance;
        first->hideTip(); // a hidden balloon is replaced too
        ZWToolTip::showText(s.anchor, s.window.get(), QPoint(4, 4), QStringLiteral("second"));
        // No events are processed between the two calls, so the old balloon must be deleted by
        // showText itself and not by its removal timer.
        QVERIFY(!first);
        QCOMPARE(CTipLabel::instance->text(), QStringLiteral("second"));
        QCOMPARE(s.window->findChildren<CTipLabel *>().size(), 1);
    }

    void hiddenByEventsAnywhere_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("hides");
        QTest::addColumn<bool>("logs");
        QTest::newRow("press") << int(QEvent::MouseButtonPress) << true << true;
        QTest::newRow("double click") << int(QEvent::MouseButtonDblClick) << true << true;
        QTest::newRow("key") << int(QEvent::KeyPress) << true << true;
        QTest::newRow("wheel") << int(QEvent::Wheel) << true << true;
        QTest::newRow("leave") << int(QEvent::Leave) << true << false;
        QTest::newRow("release") << int(QEvent::MouseButtonRelease) << false << false;
        QTest::newRow("move") << int(QEvent::MouseMove) << false << false;
        QTest::newRow("focus") << int(QEvent::FocusIn) << false << false;
    }
    void hiddenByEventsAnywhere()
    {
        QFETCH(int, type);
        QFETCH(bool, hides);
        QFETCH(bool, logs);
        Scene s(QRect(20, 30, 600, 400), QRect(100, 200, 80, 30));
        // Has no connection with the balloon or its window, so a reaction to events sent here
        // shows that the balloon watches the whole program.
        QWidget elsewhere; // another window of the program
        ZWToolTip::showText(s.anchor, s.window.get(), QPoint(3, 3), QStringLiteral("tip"));
        QVERIFY(CTipLabel::instance->isVisible());
        const QString line = QStringLiteral("[CTipLabel][eventFilter]OTHER EVENT hideTip");
        // The log keeps growing across rows, so the test compares the increase and not the total.
        const int before = kittest::logCount(line);

        std::unique_ptr<QEvent> event;
        const auto t = QEvent::Type(type);
        switch (t) {
        case QEvent::KeyPress:
            event = std::make_unique<QKeyEvent>(t, Qt::Key_A, Qt::NoModifier);
            break;
        case QEvent::Wheel:
            event = std::make_unique<QWheelEvent>(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120),
                                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            break;
        case QEvent::Leave:
        case QEvent::FocusIn:
            event = t == QEvent::FocusIn ? std::unique_ptr<QEvent>(new QFocusEvent(t))
                                         : std::make_unique<QEvent>(t);
            break;
        // Press, double click, release and move. A release reports no button as still held, as a
        // real one would.
        default:
            event = std::make_unique<QMouseEvent>(t, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                                                  t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                                                  Qt::NoModifier);
            break;
        }
        // sendEvent delivers at once and leaves ownership with the caller, so the result can be
        // checked on the next line.
        QCoreApplication::sendEvent(&elsewhere, event.get());
        // Hiding does not delete the balloon straight away, which is why instance can still be
        // read in the rows that hide it.
        QCOMPARE(CTipLabel::instance->isVisible(), !hides);
        QCOMPARE(kittest::logCount(line), before + (logs ? 1 : 0));
    }

    // One second covers up to 100 units and each further unit adds 40 ms, so 150 units give 1000 +
    // 50 * 40 = 3000.
    void displayTime_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("ms");
        QTest::newRow("empty") << 0 << 1000;
        QTest::newRow("100 units") << 100 << 1000;
        QTest::newRow("101 units") << 101 << 1040;
        QTest::newRow("150 units") << 150 << 3000;
    }
    void displayTime()
    {
        QFETCH(int, length);
        QFETCH(int, ms);
        QCOMPARE(CTipLabel::displayTime(QString(length, QChar('x'))), ms);
    }

    // 50 letters and 26 emoji of two units each make 102 units, 2 over the limit. Counted as
    // characters they would be 76 and stay at 1000.
    void displayTimeCountsUtf16UnitsAndMarkup()
    {
        // A character outside the BMP counts two units; markup counts too.
        QCOMPARE(CTipLabel::displayTime(QString(50, QChar('x')) + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(26)),
                 1000 + 40 * 2);
        // The tags add 3 and 4 units to the 98 letters: 105 in all, 5 over the limit.
        QCOMPARE(CTipLabel::displayTime(QStringLiteral("<b>") + QString(98, QChar('x')) + QStringLiteral("</b>")),
                 1000 + 40 * 5);
    }

    void hidesAfterItsTimeAndIsDestroyedLater()
    {
        Scene s(QRect(20, 30, 600, 400), QRect(100, 200, 80, 30));
        QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
        QElapsedTimer clock;
        // Started before the balloon is shown, so the measured time cannot come out shorter than
        // the balloon's real time on screen.
        clock.start();
        ZWToolTip::showText(s.anchor, s.window.get(), QPoint(3, 3), QStringLiteral("short"));
        QPointer<CTipLabel> tip = CTipLabel::instance;
        HideClock hide(clock);
        tip->installEventFilter(&hide);
        // This loop only looks at intervals, so the exact moment comes from the event filter.
        // Testing tip first avoids using a balloon that is already deleted.
        QTRY_VERIFY_WITH_TIMEOUT(tip && !tip->isVisible(), 5000);
        const qint64 hiddenAt = hide.hiddenAt;
        // Five letters give 1000 ms; 10 ms are allowed for a timer that fires slightly early.
        QVERIFY2(hiddenAt >= 990, qPrintable(QString::number(hiddenAt)));
        QVERIFY(CTipLabel::instance); // still there while the removal timer runs
        QTRY_VERIFY_WITH_TIMEOUT(!tip, 5000);
        QVERIFY(clock.elapsed() - hiddenAt >= 240);
        QVERIFY(!CTipLabel::instance);
    }

    void hideTipRemovesAfter250ms()
    {
        Scene s(QRect(20, 30, 600, 400), QRect(100, 200, 80, 30));
        ZWToolTip::showText(s.anchor, s.window.get(), QPoint(3, 3), QStringLiteral("short"));
        QPointer<CTipLabel> tip = CTipLabel::instance;
        QElapsedTimer clock;
        clock.start();
        // Hides at once but only starts the removal, which needs the event loop that the waiting
        // check below keeps running.
        tip->hideTip();
        QVERIFY(!tip->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!tip, 5000);
        QVERIFY(clock.elapsed() >= 240);
        QVERIFY(!CTipLabel::instance);
    }

    void destroyedWithItsWindow()
    {
        auto s = std::make_unique<Scene>(QRect(20, 30, 600, 400), QRect(100, 200, 80, 30));
        ZWToolTip::showText(s->anchor, s->window.get(), QPoint(3, 3), QStringLiteral("tip"));
        QVERIFY(CTipLabel::instance);
        // The balloon is a child of the window and goes with it, without waiting for either timer.
        s.reset();
        QVERIFY(!CTipLabel::instance);
    }

    void balloonLooks()
    {
        Scene s(QRect(20, 30, 600, 400), QRect(100, 200, 80, 30));
        ZWToolTip::showText(s.anchor, s.window.get(), QPoint(3, 3), QStringLiteral("tip"));
        CTipLabel *tip = CTipLabel::instance;
        QVERIFY(tip->styleSheet().contains(QStringLiteral("border-image:url(:/Resources/hover_shadow.png)")));
        QCOMPARE(tip->alignment(), Qt::AlignTop | Qt::AlignHCenter);
        // Qt::Widget means a child drawn inside its window and not a window of its own, unlike the
        // tip label tested further down.
        QCOMPARE(tip->windowFlags() & Qt::WindowType_Mask, Qt::Widget);
        QVERIFY(tip->windowFlags() & Qt::FramelessWindowHint);
        // The style sheet only names the picture. Loading it here shows that the resource is
        // really built in; a missing one would give an empty size.
        const QImage picture(QStringLiteral(":/Resources/hover_shadow.png"));
        QCOMPARE(picture.size(), QSize(256, 101));
        QVERIFY(picture.hasAlphaChannel());
    }

    void redTipPaletteStays()
    {
        QWidget w;
        w.show();
        ZWToolTip::showRedTip(QPoint(100, 100), QStringLiteral("red"), &w);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("red"));
        QToolTip::hideText();
        // A later standard tooltip keeps the red inactive background.
        QToolTip::showText(QPoint(120, 120), QStringLiteral("plain"), &w);
        // The tooltip palette is shared by the whole program, so the colour outlives the red tip
        // that set it.
        QCOMPARE(QToolTip::palette().brush(QPalette::Inactive, QPalette::ToolTipBase).color(),
                 QColor(255, 0, 0, 200));
        QToolTip::hideText();
    }

    void setFontIsTheTipLabelClassFont()
    {
        QFont font(QStringLiteral("Arial"), 11);
        font.setItalic(true);
        ZWToolTip::setFont(font);
        // Qt keeps this font under the class name as text, so it reaches widgets of that class
        // only. It stays set after the test.
        QCOMPARE(QApplication::font("ZWTipLabel"), font);
        QCOMPARE(ZWToolTip::font(), font);
        // The balloon keeps its own Arial 13.
        Scene s(QRect(20, 30, 600, 400), QRect(100, 200, 80, 30));
        ZWToolTip::showText(s.anchor, s.window.get(), QPoint(3, 3), QStringLiteral("tip"));
        QVERIFY(!CTipLabel::instance->font().italic());
    }

    void tipLabelWindow()
    {
        QWidget w;
        w.resize(200, 100);
        w.show();
        ZWToolTip::showTipLabel(QPoint(50, 50), QStringLiteral("label"), &w, QRect(0, 0, 100, 50));
        QVERIFY(ZWToolTip::isTipLabelVisible());
        QCOMPARE(ZWToolTip::tipLabelText(), QStringLiteral("label"));
        ZWTipLabel *label = ZWTipLabel::instance;
        QCOMPARE(label->objectName(), QStringLiteral("ToolLabel"));
        QCOMPARE(label->windowType(), Qt::ToolTip);
        // Placed on the screen, however close to its edge.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        ZWToolTip::showTipLabel(screen.bottomRight(), QStringLiteral("at the corner"), &w);
        QVERIFY(screen.contains(ZWTipLabel::instance->geometry()));
        // Taken after the second call, which may have replaced the first label, and tracked
        // because the label may be deleted only once events run.
        QPointer<ZWTipLabel> kept = ZWTipLabel::instance;
        ZWToolTip::hideTipLabel();
        QTRY_VERIFY(!kept);
        QVERIFY(!ZWToolTip::isTipLabelVisible());
        QVERIFY(ZWToolTip::tipLabelText().isEmpty());
    }
};

ZW_TEST(ToolTipTest)
#include "tst_tooltip.moc"
