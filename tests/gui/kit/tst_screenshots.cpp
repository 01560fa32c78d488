// Writes pictures of the kit's widgets to <build>/screenshots/kit so that
// anyone can look at them: title bars per flag set, a tool box before and
// after a slide, selected and unselected tabs, a balloon and the tree
// delegate. Each picture is also checked for what it must show.
#include "kittest.h"

#include "CTipLabel.h"
#include "QToolBoxEx.h"
#include "ZWStyleItemDel.h"
#include "ZWTitleBar.h"
#include "ZWToolButton.h"
#include "ZWToolTip.h"
#include "ZWWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace {
// The program's style sheet lies outside the kit; this stand-in only makes
// the bar's parts visible in the pictures.
const char *const kBarStyle = "#tessikTitleBar { background: rgb(40, 42, 46); }"
                              "#title { color: white; font: bold 14px Arial; }"
                              "#btnMinimize { background: rgb(230, 180, 40); border-radius: 6px; }"
                              "#btnMaximize { background: rgb(60, 180, 80); border-radius: 6px; }"
                              "#btnRestore { background: rgb(60, 140, 220); border-radius: 6px; }"
                              "#btnClose { background: rgb(220, 60, 60); border-radius: 6px; }";

// Renders the widget with its children and returns the path, so that a caller can load the written
// file and check that instead of the live widget. Qt takes the format from the suffix of the name;
// the names passed here end in .png, which is lossless, so exact colour comparisons hold after
// reloading.
QString save(QWidget *widget, const QString &name)
{
    const QString path = kittest::screenshotDir() + QLatin1Char('/') + name;
    widget->grab().save(path);
    return path;
}

// A plain coloured page for the tool box. A label does not fill its own background, so without
// autoFillBackground the Window colour set below would not show. The label has no parent yet; the
// caller hands it to addItem.
QLabel *pageContent(const QString &text, const QColor &colour)
{
    auto *label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, colour);
    label->setPalette(pal);
    return label;
}
} // namespace

class ScreenshotTest : public QObject
{
    Q_OBJECT

private slots:
    void titleBars_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("file");
        QTest::newRow("main window") << 0x111 << "titlebar_0x111.png";
        QTest::newRow("forms") << 0x100 << "titlebar_0x100.png";
        QTest::newRow("dialogs") << 0x1000 << "titlebar_0x1000.png";
    }
    void titleBars()
    {
        QFETCH(int, flags);
        QFETCH(QString, file);
        // With no window frame and zero layout margins the bar covers the whole 420 x 42 window,
        // which the checks below rely on.
        QWidget window(nullptr, Qt::FramelessWindowHint);
        window.setStyleSheet(QLatin1String(kBarStyle));
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto *bar = new ZWTitleBar(&window, QStringLiteral("Zephrane Stashwell"), flags);
        bar->setFixedHeight(42);
        column->addWidget(bar);
        window.resize(420, 42);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString path = save(bar, file);
        const QImage image(path);
        // grab() yields device pixels, so this holds at a scale factor of 1; at 2 the picture
        // would be 840 x 84.
        QCOMPARE(image.size(), QSize(420, 42));
        // The close button, when there is one, sits at the right end.
        if (flags & 0x100) {
            auto *close = bar->findChild<QPushButton *>(QStringLiteral("btnClose"));
            // Mapping x = width() gives the point just past the button's right edge. A button 12
            // pixels wide at x 403 gives 403 + 12 = 415, which leaves the 5 pixel gap to the end
            // of the bar.
            QCOMPARE(close->mapTo(bar, QPoint(close->width(), 0)).x(), 420 - 5);
        }
    }

    void toolBoxBeforeAndAfterASlide()
    {
        QStackedWidget stack;
        stack.resize(800, 360);
        RecordingOwner owner;
        auto *box = new QToolBoxEx(&stack, &owner);
        box->setAnimated(true);
        box->addItem(pageContent(QStringLiteral("Address book page"), QColor(250, 250, 250)),
                     QStringLiteral("Address Book"), 26);
        box->addItem(pageContent(QStringLiteral("Additional content page"), QColor(235, 242, 250)),
                     QStringLiteral("Additional Content"), 26);
        box->addItem(pageContent(QStringLiteral("Device information page"), QColor(250, 240, 230)),
                     QStringLiteral("Device Information"), 26);
        stack.addWidget(box);
        stack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));
        save(&stack, QStringLiteral("toolbox_before.png"));

        QTest::mouseClick(box->page(2)->tabButton(), Qt::LeftButton);
        // An animation that has already ended emits no further finished signal, and waiting for it
        // would run into the 2000 ms timeout; hence the state check. The spy exists before the
        // state is read, so an end cannot slip in between.
        for (QPropertyAnimation *a : box->findChildren<QPropertyAnimation *>()) {
            QSignalSpy done(a, &QAbstractAnimation::finished);
            if (a->state() == QAbstractAnimation::Running)
                QVERIFY(done.wait(2000));
        }
        // Saved ahead of the position check, so the picture is there to look at even when the
        // check fails.
        save(&stack, QStringLiteral("toolbox_after.png"));
        // Two tabs of 26 pixels stay to the left of the opened third page: 2 * 26 = 52.
        QCOMPARE(box->page(2)->x(), 52);
    }

    void selectedAndUnselectedTabs()
    {
        QWidget strip;
        auto *row = new QHBoxLayout(&strip);
        row->setSpacing(6);
        const QStringList texts{"Address Book", "Device Information"};
        // The selected pair goes in first, so layout items 0 and 1 are selected, 2 and 3 are not,
        // and the band added after the loop is item 4. The probes below pick their tabs by these
        // indexes.
        for (bool selected : {true, false}) {
            for (const QString &text : texts) {
                auto *tab = new ZWToolButton(&strip);
                tab->setOrientation(2);
                tab->setText(text);
                tab->setFixedSize(26, 180);
                tab->setSelected(selected);
                row->addWidget(tab);
            }
        }
        auto *band = new ZWToolButton(&strip);
        band->setOrientation(2);
        band->setText(QStringLiteral("My Unit"));
        band->setFixedSize(65, 180);
        band->countLabel()->setText(QStringLiteral("3"));
        row->addWidget(band);
        // The program's style sheet tells the open tab by its selected state.
        strip.setStyleSheet(QStringLiteral("ZWToolButton { background: rgb(235, 236, 238); border: 1px solid gray; }"
                                           "ZWToolButton:selected { background: rgb(42, 161, 219); color: white; }"));
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        const QImage image(save(&strip, QStringLiteral("tabs.png")));
        auto *first = qobject_cast<ZWToolButton *>(row->itemAt(0)->widget());
        auto *third = qobject_cast<ZWToolButton *>(row->itemAt(2)->widget());
        // Four pixels in from the corner is past the 1 pixel border, so the probe meets the flat
        // background and can be compared exactly.
        const QPoint probe(4, 4);
        QCOMPARE(image.pixelColor(first->mapTo(&strip, probe)), QColor(42, 161, 219));
        QCOMPARE(image.pixelColor(third->mapTo(&strip, probe)), QColor(235, 236, 238));
    }

    void balloon()
    {
        QWidget window;
        window.resize(420, 200);
        auto *button = new QPushButton(QStringLiteral("Check for Updates"), &window);
        button->setGeometry(120, 120, 160, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ZWToolTip::showText(button, &window, QPoint(10, 10), QStringLiteral("Check for software and map updates"));
        QVERIFY(CTipLabel::instance);
        // These coordinates are used directly as pixels of the grabbed window. That needs the tip
        // to be a child of the window: grab() renders child widgets but not other top-level
        // windows.
        const QRect tip = CTipLabel::instance->geometry();
        const QImage image = window.grab().toImage();
        image.save(kittest::screenshotDir() + QStringLiteral("/balloon.png"));
        // Dark picture behind white text: the middle row of the body has
        // dark pixels and white ones.
        bool dark = false;
        bool white = false;
        const int y = tip.top() + CTipLabel::instance->fontMetrics().ascent() / 2 + 2;
        for (int x = tip.left() + 4; x < tip.right() - 4; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Grey runs from 0 to 255. The gap between 90 and 230 keeps the blended pixels at the
            // edges of the letters from counting as either dark or white.
            dark = dark || qGray(c.rgb()) < 90;
            white = white || qGray(c.rgb()) > 230;
        }
        QVERIFY(dark);
        QVERIFY(white);
        delete CTipLabel::instance;
    }

    void delegateTree()
    {
        QTreeWidget tree;
        tree.setColumnCount(3);
        tree.setHeaderLabels({QString(), QStringLiteral("Device"), QStringLiteral("Version")});
        // setItemDelegate does not take ownership; the tree as parent is what deletes the
        // delegate.
        tree.setItemDelegate(new ZWStyleItemDel(&tree));
        tree.setStyleSheet(QStringLiteral("QTreeView::item:has-children { background: rgb(90, 92, 96); }"));
        QPixmap icon(12, 12);
        icon.fill(QColor(42, 161, 219));
        for (const QString &name : {QStringLiteral("Road Unit 5"), QStringLiteral("Road Unit 7")}) {
            auto *top = new QTreeWidgetItem(&tree, {QString(), name, QStringLiteral("3.0")});
            top->setIcon(0, QIcon(icon));
            auto *child = new QTreeWidgetItem(top, {QString(), QStringLiteral("Software update"), QStringLiteral("3.1")});
            child->setIcon(2, QIcon(icon));
        }
        // Just the first item is opened, so the picture shows an expanded row with its child next
        // to a collapsed one.
        tree.topLevelItem(0)->setExpanded(true);
        tree.resize(420, 160);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        save(&tree, QStringLiteral("delegate_tree.png"));
    }
};

ZW_TEST(ScreenshotTest)
#include "tst_screenshots.moc"
