// The dialog base: window flags, fixed size, translucency and palette, the
// frame picture per frame style and dialog size (its panel opaque), the
// place where a dialog opens and its window title, links, and the control
// manager's dialog mark with nested dialogs.
#include "dialogtest.h"

#include "ZWDialogBase.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QProcess>
#include <memory>

namespace {
// A dialog as a subclass makes one: its own frame style and size.
class FramedDialog : public ZWDialogBase
{
public:
    FramedDialog(int style, const QSize &size, QWidget *parent = nullptr) : ZWDialogBase(parent)
    {
        m_nFrameStyle = style;
        if (size.isValid())
            setFixedSize(size);
    }
};

// What the base must paint: the whole picture stretched over the window.
QImage expectedFrame(const QString &picture, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!picture.isEmpty()) {
        QPainter painter(&image);
        const QPixmap pix(picture);
        painter.drawPixmap(QRect(QPoint(0, 0), size), pix, pix.rect());
    }
    return image;
}

QImage painted(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
} // namespace

class DialogBaseTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { dialogtest::freshProgramFolder(); }

    void frameAndPalette()
    {
        ZWDialogBase dialog;
        QCOMPARE(int(dialog.windowFlags() & ~Qt::WindowType_Mask), 0x4800);
        QCOMPARE(dialog.minimumSize(), QSize(520, 400));
        QCOMPARE(dialog.maximumSize(), QSize(520, 400));
        QCOMPARE(dialog.size(), QSize(520, 400));
        QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(dialog.frameStyle(), 0);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            QCOMPARE(dialog.palette().brush(group, QPalette::Window).color(), QColor(255, 0, 0, 200));
            QCOMPARE(dialog.palette().brush(group, QPalette::Window).style(), Qt::SolidPattern);
        }
    }

    void picturesHaveTheirSizesAndAlpha_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("large frame") << "u34.png" << QSize(800, 394);
        QTest::newRow("small frame") << "u29.png" << QSize(404, 244);
        QTest::newRow("back of the unit") << "Back of Plinthor.png" << QSize(594, 358);
    }
    void picturesHaveTheirSizesAndAlpha()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        initKitResources();
        const QImage image(QStringLiteral(":/Resources/") + name);
        QCOMPARE(image.size(), size);
        QVERIFY(image.hasAlphaChannel());

        // file(1) judges the delivered file itself.
        QProcess file;
        file.start(QStringLiteral("file"), {QStringLiteral("-b"), zwtest::path("ZW_SOURCE_DIR", "/gui/kit/Resources/") + name});
        QVERIFY(file.waitForFinished(10000));
        const QString verdict = QString::fromUtf8(file.readAllStandardOutput());
        QVERIFY2(verdict.contains(QStringLiteral("PNG image data, %1 x %2, 8-bit/color RGBA").arg(size.width()).arg(size.height())),
                 qPrintable(verdict));
    }

    void paintsThePictureOfItsFrameStyle_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("picture");
        QTest::newRow("style 0, base size") << 0 << QSize() << ":/Resources/u34.png";
        QTest::newRow("style 1, base size") << 1 << QSize() << ":/Resources/u29.png";
        QTest::newRow("style 2 paints nothing") << 2 << QSize() << "";
        QTest::newRow("style -1 paints nothing") << -1 << QSize() << "";
        QTest::newRow("style 0 stretched to 360 x 460") << 0 << QSize(360, 460) << ":/Resources/u34.png";
        QTest::newRow("style 0 stretched to 600 x 640") << 0 << QSize(600, 640) << ":/Resources/u34.png";
        QTest::newRow("style 1 stretched to 600 x 640") << 1 << QSize(600, 640) << ":/Resources/u29.png";
    }
    void paintsThePictureOfItsFrameStyle()
    {
        QFETCH(int, style);
        QFETCH(QSize, size);
        QFETCH(QString, picture);
        FramedDialog dialog(style, size);
        const QImage image = painted(&dialog);
        QCOMPARE(image.size(), size.isValid() ? size : QSize(520, 400));
        QCOMPARE(image, expectedFrame(picture, image.size()));
        // The frame's outline: corners clear, middle covered (or all clear).
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(image.width() / 2, image.height() / 2)) > 200, !picture.isEmpty());
    }

    // Inside the rim the frames are opaque: nothing behind a dialog shows
    // through it, at any size the picture is stretched to.
    void framePanelIsOpaque_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QSize>("size");
        QTest::newRow("large frame, base size") << 0 << QSize();
        QTest::newRow("large frame, 588 x 230") << 0 << QSize(588, 230);
        QTest::newRow("small frame, 550 x 300") << 1 << QSize(550, 300);
    }
    void framePanelIsOpaque()
    {
        QFETCH(int, style);
        QFETCH(QSize, size);
        FramedDialog dialog(style, size);
        const QImage image = painted(&dialog);
        // Clear of the shadow and the rounded corners.
        const QRect panel = image.rect().adjusted(30, 30, -30, -30);
        int seeThrough = 0;
        for (int y = panel.top(); y <= panel.bottom(); y += 3)
            for (int x = panel.left(); x <= panel.right(); x += 3)
                seeThrough += qAlpha(image.pixel(x, y)) < 255;
        QCOMPARE(seeThrough, 0);
    }

    // A dialog opens centred over the window that opened it (a dialog
    // opened from another dialog over that one), or over the screen when
    // none is shown; a place that would leave the screen is moved onto it.
    void opensCentredOverItsOpener_data()
    {
        QTest::addColumn<QRect>("opener"); // empty: no parent
        QTest::addColumn<bool>("onScreen"); // the opener reaches off the screen
        QTest::newRow("over a dialog") << QRect(100, 150, 550, 200) << false;
        QTest::newRow("over a window at the top-left") << QRect(0, 0, 700, 500) << false;
        QTest::newRow("no parent") << QRect() << false;
        QTest::newRow("opener off the screen's corner") << QRect(-400, -300, 500, 400) << true;
    }
    void opensCentredOverItsOpener()
    {
        QFETCH(QRect, opener);
        QFETCH(bool, onScreen);
        std::unique_ptr<QWidget> parent;
        if (opener.isValid()) {
            parent = std::make_unique<QWidget>();
            parent->setGeometry(opener);
            parent->show();
            QVERIFY(QTest::qWaitForWindowExposed(parent.get()));
        }
        ZWDialogBase dialog(parent.get());
        const auto placedOverOpener = [&] {
            const QRect room = dialog.screen()->availableGeometry();
            if (onScreen)
                return dialog.frameGeometry().topLeft() == room.topLeft();
            const QRect over = parent ? parent->frameGeometry() : room;
            return (dialog.frameGeometry().center() - over.center()).manhattanLength() <= 1;
        };
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(placedOverOpener());
        // Shown again after it was moved away: over its opener once more.
        dialog.hide();
        dialog.move(dialog.screen()->availableGeometry().topLeft() + QPoint(7, 7));
        dialog.show();
        QVERIFY(placedOverOpener());
    }

    // The forms' placeholder title "Dialog" never names a window: the
    // program's name does; a title of the dialog's own stays.
    void windowTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << "" << "Zephrane Stashwell";
        QTest::newRow("the forms' placeholder") << "Dialog" << "Zephrane Stashwell";
        QTest::newRow("its own") << "login to Zephrane" << "login to Zephrane";
    }
    void windowTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        ZWDialogBase dialog;
        dialog.setWindowTitle(title);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), shown);
    }

    void theTwoFramesDiffer()
    {
        initKitResources();
        QVERIFY(expectedFrame(QStringLiteral(":/Resources/u34.png"), QSize(520, 400))
                != expectedFrame(QStringLiteral(":/Resources/u29.png"), QSize(520, 400)));
    }

    void frameStyleScreenshots_data()
    {
        QTest::addColumn<int>("style");
        QTest::newRow("0") << 0;
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
    }
    void frameStyleScreenshots()
    {
        QFETCH(int, style);
        FramedDialog dialog(style, QSize());
        auto *label = new QLabel(QStringLiteral("Frame style %1").arg(style), &dialog);
        label->setGeometry(60, 180, 400, 40);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: white;"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QImage image = dialogtest::screenshot(&dialog, QStringLiteral("dialogbase_style%1.png").arg(style));
        QCOMPARE(image.size(), QSize(520, 400));
    }

    // The mark stays set while any dialog lives: the inner of two nested
    // dialogs closing leaves it set for the outer one.
    void dialogMarkCountsNestedDialogs()
    {
        ZWCtrlMgr *mgr = dialogtest::mgr();
        const int before = mgr->bDialogOpen.count();
        QCOMPARE(mgr->GetSubWidgetStatus(), before > 0);
        auto outer = std::make_unique<ZWDialogBase>();
        QVERIFY(mgr->GetSubWidgetStatus());
        auto inner = std::make_unique<ZWDialogBase>(outer.get());
        QCOMPARE(mgr->bDialogOpen.count(), before + 2);
        inner.reset();
        QVERIFY(mgr->GetSubWidgetStatus());
        QCOMPARE(mgr->bDialogOpen.count(), before + 1);
        outer.reset();
        QCOMPARE(mgr->bDialogOpen.count(), before);
        QCOMPARE(mgr->GetSubWidgetStatus(), before > 0);
    }

    void markFollowsLifetimeNotVisibility()
    {
        ZWCtrlMgr *mgr = dialogtest::mgr();
        const int before = mgr->bDialogOpen.count();
        {
            ZWDialogBase neverShown;
            QCOMPARE(mgr->bDialogOpen.count(), before + 1);
            ZWDialogBase closed;
            closed.show();
            closed.reject();
            QVERIFY(!closed.isVisible());
            QCOMPARE(mgr->bDialogOpen.count(), before + 2);
        }
        QCOMPARE(mgr->bDialogOpen.count(), before);
    }

    void linksOpenOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("http") << "http://www.zephrane.com/Stashwell-Software" << true;
        QTest::newRow("https with query") << "https://checkout.tillhaven.com/s.nl?c=1&sc=1" << true;
        QTest::newRow("no scheme") << "www.zephrane.com" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("empty") << "" << false;
    }
    void linksOpenOnlyWebAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        dialogtest::UrlCatcher catcher;
        FramedDialog dialog(0, QSize());
        auto *label = new QLabel(&dialog);
        connect(label, SIGNAL(linkActivated(QString)), &dialog, SLOT(onLinkClicked(QString)));
        emit label->linkActivated(url);
        QCOMPARE(catcher.opened.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(catcher.opened.first(), QUrl(url));
    }
};

ZW_TEST(DialogBaseTest)
#include "tst_dialogbase.moc"
