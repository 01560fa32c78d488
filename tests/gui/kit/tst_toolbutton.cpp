// The tab button: size hints, rotated text, count label, drags and the red
// count hint.
#include "kittest.h"

#include "ZWToolButton.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QToolTip>

// Checks a tab button outside any tool box: the sizes it reports, the pixels it paints and the
// signals it sends. Each test makes a fresh button, sets its text, orientation, width or flags,
// and then reads hints, grabbed images, the count label or signal spies. Width and selection steer
// the look of the count label, while the drop flag and selection together decide whether drags
// reach the button. The count hint is shown through the application-wide tooltip, so its test has
// to clear it between steps.
class ToolButtonTest : public QObject
{
    Q_OBJECT

private slots:
    void defaults()
    {
        ZWToolButton button;
        // The name is compared letter by letter as it is spelled, so a change of spelling has to
        // be made on both sides.
        QCOMPARE(button.objectName(), QStringLiteral("QToobBoxExButton"));
        QCOMPARE(button.orientation(), int(ZWToolButton::Horizontal));
        QVERIFY(!button.isSelected());
        QVERIFY(!button.acceptDrops());
        QCOMPARE(button.focusPolicy(), Qt::NoFocus);
        QCOMPARE(button.count(), 0);
        QVERIFY(button.countLabel()->text().isEmpty());
        QCOMPARE(button.countLabel()->alignment(), Qt::AlignRight | Qt::AlignBottom);
    }

    void sizeHints_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("orientation");
        // The orientation travels as a plain int here: 2 is vertical and 1 horizontal.
        QTest::newRow("vertical") << "Address Book" << 2;
        QTest::newRow("horizontal") << "Address Book" << 1;
        QTest::newRow("mnemonic") << "&Device Information" << 2;
        QTest::newRow("empty") << "" << 2;
    }
    void sizeHints()
    {
        QFETCH(QString, text);
        QFETCH(int, orientation);
        ZWToolButton button;
        button.setFont(QFont(QStringLiteral("Arial"), 10));
        button.setText(text);
        button.setOrientation(orientation);
        // A 60 x 14 text gives 68 x 22, turned to 22 x 68 for a vertical tab.
        const QSize measured = QFontMetrics(button.font()).size(Qt::TextShowMnemonic, text);
        // Both directions get 8 pixels on top of the text, so 8 is also the least height.
        QSize expected(8 + measured.width(), qMax(8, measured.height() + 8));
        if (orientation == 2)
            expected.transpose();
        QCOMPARE(button.sizeHint(), expected);
        // An invalid size is how Qt says that there is no recommended minimum.
        QCOMPARE(button.minimumSizeHint(), QSize(-1, -1));
        // Guards the measurement itself: the raw string includes the ampersand, so it must come
        // out wider, or the mnemonic row would prove nothing.
        if (text.contains('&'))
            QVERIFY(measured.width() < QFontMetrics(button.font()).horizontalAdvance(text));
    }

    void sizeHintsWithAnIcon()
    {
        ZWToolButton button;
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::red);
        button.setIcon(QIcon(pixmap));
        button.setText(QStringLiteral("Maps"));
        // The icon's share comes from the style's small icon size and not from the 16-pixel
        // pixmap, so the metric is asked for and no number is written down.
        const int m = button.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &button);
        const QSize text = button.fontMetrics().size(Qt::TextShowMnemonic, QStringLiteral("Maps"));
        // With m = 16 and a 30 x 14 text this is 16 + 10 + 30 = 56 wide and max(24, 22) = 24 high,
        // so here the icon sets the height.
        QCOMPARE(button.sizeHint(), QSize(m + 10 + text.width(), qMax(m + 8, text.height() + 8)));
        // The text plays no part in the minimum: for m = 16 it is a 24 x 24 square.
        QCOMPARE(button.minimumSizeHint(), QSize(m + 8, m + 8));
    }

    void orientationSetsThePolicy_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("horizontal");
        QTest::addColumn<int>("vertical");
        QTest::newRow("horizontal") << 1 << int(QSizePolicy::Minimum) << int(QSizePolicy::Fixed);
        QTest::newRow("vertical") << 2 << int(QSizePolicy::Fixed) << int(QSizePolicy::Minimum);
        // A value that is neither 1 nor 2 leaves the policy of a new button. That policy is not
        // the horizontal row's, although a new button reports Horizontal, so it takes a
        // setOrientation call to bring the two in line.
        QTest::newRow("other value keeps it") << 3 << int(QSizePolicy::Preferred) << int(QSizePolicy::Minimum);
    }
    void orientationSetsThePolicy()
    {
        QFETCH(int, orientation);
        QFETCH(int, horizontal);
        QFETCH(int, vertical);
        ZWToolButton button;
        button.setOrientation(orientation);
        QCOMPARE(int(button.sizePolicy().horizontalPolicy()), horizontal);
        QCOMPARE(int(button.sizePolicy().verticalPolicy()), vertical);
    }

    void verticalTextRunsBottomToTop()
    {
        // The text's own pixels: the button drawn with and without it.
        auto textBox = [](ZWToolButton *button, const QString &text) {
            // Both pictures are taken of one button in one state, so the background, border and
            // count label cancel out and only the text differs.
            button->setText(QString());
            const QImage bare = button->grab().toImage();
            button->setText(text);
            const QImage withText = button->grab().toImage();
            // Starts as a null rectangle, and uniting that with a pixel gives just the pixel. The
            // box grows from the first difference and stays empty when there is none.
            QRect box;
            for (int y = 0; y < bare.height(); ++y)
                for (int x = 0; x < bare.width(); ++x)
                    if (bare.pixel(x, y) != withText.pixel(x, y))
                        box |= QRect(x, y, 1, 1);
            return box;
        };
        const QString text = QStringLiteral("Device Information");
        ZWToolButton turned;
        turned.setOrientation(2);
        // The two buttons have transposed sizes, 26 x 200 and 200 x 26, so both texts have the
        // same room along their length.
        turned.setFixedSize(26, 200);
        turned.show();
        ZWToolButton flat;
        flat.setFixedSize(200, 26);
        flat.show();
        QVERIFY(QTest::qWaitForWindowExposed(&turned));
        QVERIFY(QTest::qWaitForWindowExposed(&flat));

        const QRect turnedInk = textBox(&turned, text);
        const QRect flatInk = textBox(&flat, text);
        // Two empty boxes would agree in extent as well, so some ink is demanded before the sizes
        // are compared.
        QVERIFY(!turnedInk.isEmpty() && !flatInk.isEmpty());
        // The same text, a quarter turn: tall and narrow where the flat one
        // is wide and low, and of the same extent.
        // (Centring may round a pixel the other way.)
        QVERIFY(qAbs(turnedInk.width() - flatInk.height()) <= 2);
        QVERIFY(qAbs(turnedInk.height() - flatInk.width()) <= 2);
        // A text that was not turned would be wide and low, and would fail here.
        QVERIFY(turnedInk.height() > 3 * turnedInk.width());

        // Bottom to top: the first letter, a capital, stands at the bottom,
        // so the ink reaches further left (the capital's height) near the
        // bottom than the lower-case letters near the top.
        const QImage image = turned.grab().toImage();
        auto leftmostInk = [&](int fromY, int toY) {
            // Starting from the image width makes a strip without ink count as far right, so a
            // missing first letter fails the comparison below.
            int left = image.width();
            for (int y = fromY; y < toY; ++y)
                for (int x = turnedInk.left(); x <= turnedInk.right(); ++x)
                    if (qGray(image.pixel(x, y)) < 128) {
                        // Grey values below 128 count as ink, which leaves out faint smoothed
                        // edges. Only the first such pixel in a row matters, so the scan of that
                        // row stops.
                        left = qMin(left, x);
                        break;
                    }
            return left;
        };
        // Each strip is an eighth of the ink's height: for ink 120 pixels high, 15 rows at the
        // bottom are compared with 15 at the top.
        const int bottomQuarter = turnedInk.bottom() - turnedInk.height() / 8;
        QVERIFY(leftmostInk(bottomQuarter, turnedInk.bottom()) < leftmostInk(turnedInk.top(), turnedInk.top() + turnedInk.height() / 8));
    }

    void countLabelByWidthAndSelection_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("points");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QMargins>("margins");
        QTest::newRow("tab 26 selected") << 26 << true << 18 << QColor(187, 187, 187) << QMargins(0, 0, 3, 10);
        QTest::newRow("tab 26 unselected") << 26 << false << 18 << QColor(138, 139, 142) << QMargins(0, 0, 3, 10);
        // Pins 30 to the narrow look; the wide look is checked at 65, and the rows say nothing
        // about the widths between.
        QTest::newRow("30 is still narrow") << 30 << false << 18 << QColor(138, 139, 142) << QMargins(0, 0, 3, 10);
        // The wide band has one colour for both states; only a narrow tab shows its selection
        // through the count.
        QTest::newRow("band 65 selected") << 65 << true << 36 << QColor(149, 209, 238) << QMargins(0, 0, 5, 5);
        QTest::newRow("band 65 unselected") << 65 << false << 36 << QColor(149, 209, 238) << QMargins(0, 0, 5, 5);
    }
    void countLabelByWidthAndSelection()
    {
        QFETCH(int, width);
        QFETCH(bool, selected);
        QFETCH(int, points);
        QFETCH(QColor, colour);
        QFETCH(QMargins, margins);
        ZWToolButton button;
        button.setOrientation(2);
        button.setFixedSize(width, 200);
        button.setSelected(selected);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        // grab() paints the button at once, so whatever painting updates is in place before the
        // label is read.
        button.grab();
        const QFont font = button.countLabel()->font();
        QCOMPARE(font.family(), QStringLiteral("Arial"));
        QCOMPARE(font.pointSize(), points);
        QVERIFY(font.bold());
        // A colour set for one group alone would change as the window gains or loses focus or is
        // disabled, so all three groups are checked.
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QCOMPARE(button.countLabel()->palette().color(group, QPalette::WindowText), colour);
        QCOMPARE(button.layout()->contentsMargins(), margins);
    }

    void countFontByCount_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("points");
        QTest::newRow("narrow, one digit") << 26 << "9" << 18;
        // The step comes with the second digit: 9 keeps 18 points and 10 drops to 14. The wide
        // band drops by the same 4 points, from 36 to 32.
        QTest::newRow("narrow, two digits") << 26 << "10" << 14;
        QTest::newRow("wide, one digit") << 65 << "3" << 36;
        QTest::newRow("wide, two digits") << 65 << "42" << 32;
        // Text that is not a number is taken as 0, a single digit, so the larger size stays.
        QTest::newRow("not a number counts 0") << 65 << "many" << 36;
    }
    void countFontByCount()
    {
        QFETCH(int, width);
        QFETCH(QString, count);
        QFETCH(int, points);
        ZWToolButton button;
        button.setFixedSize(width, 100);
        button.countLabel()->setText(count);
        // Called directly, since the button is neither shown nor painted in this test.
        button.updateCountFont();
        QCOMPARE(button.countLabel()->font().pointSize(), points);
        QVERIFY(button.countLabel()->font().bold());
    }

    void acceptsDrops_data()
    {
        QTest::addColumn<bool>("dropFlag");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("accepts");
        // Drops are accepted only when both conditions hold: the flag is set and the tab is not
        // selected.
        QTest::newRow("drop flag, unselected") << true << false << true;
        QTest::newRow("drop flag, selected") << true << true << false;
        QTest::newRow("no drop flag, unselected") << false << false << false;
        QTest::newRow("no drop flag, selected") << false << true << false;
    }
    void acceptsDrops()
    {
        QFETCH(bool, dropFlag);
        QFETCH(bool, selected);
        QFETCH(bool, accepts);
        ZWToolButton button;
        button.m_bDrop = dropFlag;
        // Passing through the opposite state first makes the second call a real change, also in
        // the rows that end unselected, which is how a new button starts.
        button.setSelected(!selected);
        button.setSelected(selected);
        QCOMPARE(button.acceptDrops(), accepts);
    }

    void dragEnterSignals_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("more");
        QTest::addColumn<int>("showMore");
        QTest::addColumn<int>("showOther");
        // The m_bMore flag picks which of the two signals an address-book drag sends; it is one or
        // the other, and a different format sends neither.
        QTest::newRow("poi on a more tab") << "text/zw-poi" << true << 1 << 0;
        QTest::newRow("poi on another tab") << "text/zw-poi" << false << 0 << 1;
        QTest::newRow("plain text") << "text/plain" << false << 0 << 0;
        QTest::newRow("plain text on a more tab") << "text/plain" << true << 0 << 0;
    }
    void dragEnterSignals()
    {
        QFETCH(QString, format);
        QFETCH(bool, more);
        QFETCH(int, showMore);
        QFETCH(int, showOther);
        ZWToolButton button;
        button.m_bMore = more;
        button.m_bDrop = true;
        // Needed before the drag: with the flag set, this call turns acceptDrops on, even though
        // the button is already unselected. QApplication would otherwise not hand the drag-enter
        // to the button.
        button.setSelected(false);
        QSignalSpy moreSpy(&button, &ZWToolButton::showMore);
        QSignalSpy otherSpy(&button, &ZWToolButton::showOther);
        QSignalSpy dropSpy(&button, &ZWToolButton::dropMimeDataTo);
        QMimeData data;
        data.setData(format, "1");
        QDragEnterEvent enter(QPoint(3, 3), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&button, &enter);
        QCOMPARE(moreSpy.size(), showMore);
        QCOMPARE(otherSpy.size(), showOther);
        // The drag is never taken, so nothing is dropped on the button.
        QVERIFY(!enter.isAccepted());
        // The drop is sent although the enter was refused, so the spy shows that even a drop
        // arriving here is not passed on.
        QDropEvent drop(QPointF(3, 3), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&button, &drop);
        QCOMPARE(dropSpy.size(), 0);
    }

    void redCountHint()
    {
        QWidget host;
        host.resize(100, 300);
        auto *button = new ZWToolButton(&host);
        button->setOrientation(2);
        button->setGeometry(10, 10, 26, 250);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QLabel *label = button->countLabel();
        // Near the left edge and 12 pixels above the bottom, y = 238 of 250, where a count would
        // stand.
        const QPoint onCount(2, button->height() - 12);

        // Without a count nothing is shown.
        QMouseEvent empty(QEvent::MouseMove, QPointF(onCount), QPointF(button->mapToGlobal(onCount)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &empty);
        QVERIFY(!QToolTip::isVisible());

        label->setText(QStringLiteral("7"));
        // The label gets its height from the layout once events have run, and the point below is
        // worked out from that height.
        QTRY_VERIFY(label->height() > 0);
        // Aims at the middle of the count: for a label 30 pixels high, y is 250 - 11 - 15 = 224.
        const QPoint inside(1, button->height() - 11 - label->height() / 2);
        // Sent by hand, so the test depends neither on where the real pointer is nor on mouse
        // tracking.
        QMouseEvent move(QEvent::MouseMove, QPointF(inside), QPointF(button->mapToGlobal(inside)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &move);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("7 POI Needs to be synced.\n\n\n"));
        // This palette is shared by all tooltips of the application. The comparison includes the
        // alpha of 200, so an opaque red would not pass.
        QCOMPARE(QToolTip::palette().brush(QPalette::Inactive, QPalette::ToolTipBase).color(), QColor(255, 0, 0, 200));
        // Asks for the font registered for this widget class. Without a registration the
        // application's default font would come back, and the checks are there to tell the two
        // apart.
        const QFont tipFont = QApplication::font("ZWTipLabel");
        QCOMPARE(tipFont.family(), QStringLiteral("Arial"));
        QCOMPARE(tipFont.pixelSize(), 19);
        // The old hint has to be gone before the next move, or the last check could see it.
        // hideText() takes effect after a short delay, hence the wait.
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());

        // Above the count rectangle the button handles the move as usual.
        const QPoint above(1, 5);
        QMouseEvent away(QEvent::MouseMove, QPointF(above), QPointF(button->mapToGlobal(above)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &away);
        QVERIFY(!QToolTip::isVisible());
    }

    void pressAndDragOffReleasesThePressedLook()
    {
        QWidget host;
        host.resize(200, 200);
        auto *button = new ZWToolButton(&host);
        button->setGeometry(10, 10, 26, 150);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(button->isDown());
        // As in a real drag, no button caused this event but the left one is still held. x = 120
        // lies far beyond the button's width of 26.
        QMouseEvent off(QEvent::MouseMove, QPointF(120, 5), QPointF(button->mapToGlobal(QPoint(120, 5))),
                        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &off);
        QVERIFY(!button->isDown());
        // The release comes outside the button, after the pressed look has gone, and so must not
        // count as a click.
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(120, 5));
        QCOMPARE(clicked.size(), 0);
    }
};

ZW_TEST(ToolButtonTest)
#include "tst_toolbutton.moc"
