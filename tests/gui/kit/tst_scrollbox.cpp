// The scrolling message box: size by the link's address, the program's
// scroll bar names, the link and OK; and the link message box as built.
#include "dialogtest.h"

#include "ZWMessageBoxLink.h"
#include "ZWMessageScrollBox.h"
#include "ZWWebAddr.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>

namespace {
// Reduces rich text to what the user reads, so that a link's visible text can be compared without
// its markup. Entities are decoded too: &amp; becomes &.
QString plain(const QString &rich)
{
    QTextDocument doc;
    doc.setHtml(rich);
    return doc.toPlainText();
}

// The size the box must take for an address: measured as the box does.
QSize expectedSize(const QString &address)
{
    QFont font(QStringLiteral("Arial"), 12);
    font.setWeight(QFont::Bold);
    // Without a word wrap flag the text stays on one line, so the measured width may exceed the
    // 509 pixels of the rectangle. The font has to match the box's own, or the two would disagree
    // near the limit.
    const int w = QFontMetrics(font).boundingRect(QRect(0, 0, 509, 14), Qt::AlignLeft, address).width();
    // The turning point is a text width of 500: 500 gives 520, which is not above 520, so the size
    // is 520 x 480; 501 gives 521 x 440. The wider box is the lower one.
    return w + 20 > 520 ? QSize(w + 20, 440) : QSize(520, 480);
}

// Numbers the lines from 1 to n and puts a break between neighbours, so 60 lines have 59 breaks
// and none at the end.
QString manyLines(int n)
{
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << QStringLiteral("Entry number %1 of the address book").arg(i);
    return lines.join(QStringLiteral("<br>"));
}
} // namespace

class ScrollBoxTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, because some of them write a version
    // configuration of their own.
    void init() { dialogtest::freshProgramFolder(); }
    // Override cursors form a stack in the application, shared by the tests. Popping until none is
    // left also covers a test that failed halfway and left its cursor behind.
    void cleanup()
    {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }

    void sizeFollowsTheAddress_data()
    {
        QTest::addColumn<QByteArray>("versionConf");
        QTest::addColumn<bool>("wide");
        // An empty array means that no configuration is written at all. The last row differs: it
        // writes the key with an empty value.
        QTest::newRow("built-in address") << QByteArray() << false;
        const QByteArray longAddress = "http://validation.zephrane.com/s.nl/sc.56/category.43975/"
                                       "very/long/path/that/does/not/fit/into/the/box/at/all/.f";
        QTest::newRow("long override") << QByteArray("[URL]\nAddressValidate=" + longAddress + "\n") << true;
        QTest::newRow("empty override") << QByteArray("[URL]\nAddressValidate=\n") << false;
    }
    void sizeFollowsTheAddress()
    {
        QFETCH(QByteArray, versionConf);
        QFETCH(bool, wide);
        if (!versionConf.isEmpty())
            dialogtest::setVersionConf(versionConf);
        // Read after the configuration is written, so the expected size and the link text come
        // from the same address that the box will look up.
        const QString address = GetWebAddr(QStringLiteral("AddressValidate"));
        const QSize expected = expectedSize(address);
        // Checks the row itself: an address that turned out too short in this font would otherwise
        // pass without reaching the wide case.
        QCOMPARE(expected.width() > 520, wide);

        ZWMessageScrollBox box(nullptr, QStringLiteral("<b>Invalid addresses</b>"), QStringLiteral("Home"), 0);
        // Equal minimum and maximum sizes mean that the user cannot resize the box.
        QCOMPARE(box.minimumSize(), expected);
        QCOMPARE(box.maximumSize(), expected);
        auto *link = box.findChild<QLabel *>(QStringLiteral("link"));
        QCOMPARE(plain(link->text()), address);
        QVERIFY(link->text().contains(QStringLiteral("href=\"%1\"").arg(address.toHtmlEscaped())));
    }

    void formAndScrollBar()
    {
        // The log keeps lines from earlier boxes, so the test compares counts before and after
        // instead of expecting a fixed number.
        const int lines = kittest::logCount(QStringLiteral("[ZWMessageScrollBox][ZWMessageScrollBox]--Scroll message box"));
        ZWMessageScrollBox box(nullptr, QStringLiteral("<b>Heading</b>"), manyLines(60), 0);
        QCOMPARE(kittest::logCount(QStringLiteral("[ZWMessageScrollBox][ZWMessageScrollBox]--Scroll message box")), lines + 1);
        QVERIFY(!box.testAttribute(Qt::WA_QuitOnClose));
        QCOMPARE(box.findChild<QLabel *>(QStringLiteral("title"))->text(), QString());
        QCOMPARE(box.findChild<QTextBrowser *>(QStringLiteral("textBrowser"))->toPlainText(), QStringLiteral("Heading"));
        auto *msg = box.findChild<QTextEdit *>(QStringLiteral("msg"));
        auto *bar = box.findChild<QScrollBar *>(QStringLiteral("ZWScrollBar"));
        QVERIFY(bar);
        // Finding a bar by its name is not enough; it must be the one the message view really
        // scrolls with.
        QCOMPARE(msg->verticalScrollBar(), bar);
        QCOMPARE(bar->parentWidget()->objectName(), QStringLiteral("ScrollParent"));
        // The alpha of 0 is what counts here: the base colour is fully transparent, so the box
        // shows through the text. The casts give the list a single element type.
        for (QWidget *w : {static_cast<QWidget *>(msg), static_cast<QWidget *>(box.findChild<QLabel *>(QStringLiteral("title"))),
                           static_cast<QWidget *>(box.findChild<QTextBrowser *>(QStringLiteral("textBrowser")))})
            QCOMPARE(w->palette().brush(QPalette::Active, QPalette::Base).color(), QColor(255, 0, 0, 0));

        // A long body scrolls with the program's bar while the rest stays.
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(bar->isVisible());
        // With a maximum of 0 the scroll step below would move nothing and the link's position
        // would prove nothing.
        QVERIFY(bar->maximum() > 0);
        auto *link = box.findChild<QLabel *>(QStringLiteral("link"));
        const QPoint linkAt = link->pos();
        bar->setValue(bar->maximum());
        QCOMPARE(link->pos(), linkAt);
        auto *browser = box.findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
        QCOMPARE(browser->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        dialogtest::screenshot(&box, QStringLiteral("scrollbox_scrolled.png"));
    }

    void linkOpensTheAddressAndOkAccepts()
    {
        dialogtest::setVersionConf("[URL]\nAddressValidate=https://validate.example.org/zw\n");
        dialogtest::UrlCatcher catcher;
        ZWMessageScrollBox box(nullptr, QStringLiteral("Heading"), QStringLiteral("Home"), 0);
        auto *link = box.findChild<QLabel *>(QStringLiteral("link"));
        // The signal is emitted directly, which tests the connection without having to find the
        // link's pixels. The catcher already exists, so it can record the request.
        emit link->linkActivated(QStringLiteral("https://validate.example.org/zw"));
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://validate.example.org/zw"))});

        auto *ok = box.findChild<QPushButton *>(QStringLiteral("btnRegister"));
        QVERIFY(ok);
        QCOMPARE(ok->font().weight(), QFont::Bold);
        QCOMPARE(box.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->buttonRole(ok), QDialogButtonBox::AcceptRole);
        QSignalSpy accepted(&box, &QDialog::accepted);
        // open() returns at once, whereas exec() would block here and the click would never be
        // sent.
        box.open();
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(!box.isVisible());
        QCOMPARE(box.result(), int(QDialog::Accepted));
        QVERIFY(accepted.size() >= 1);
    }

    void oneHandCursorOverTheLink()
    {
        ZWMessageScrollBox box(nullptr, QStringLiteral("Heading"), QStringLiteral("Home"), 0);
        auto *link = box.findChild<QLabel *>(QStringLiteral("link"));
        QVERIFY(link->hasMouseTracking());
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(link, &enter);
        // Twenty moves after the enter event would pile up twenty more cursors if each one set its
        // own.
        for (int i = 0; i < 20; ++i) {
            QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(link, &move);
        }
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
        // One restore must empty the stack, which shows that the enter and the moves together
        // pushed a single cursor.
        QApplication::restoreOverrideCursor();
        QVERIFY(!QApplication::overrideCursor());
        // Put back by hand, so that the leave event has exactly one cursor to remove.
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(link, &leave);
        QVERIFY(!QApplication::overrideCursor());
    }

    void quickStartFlag()
    {
        ZWMessageScrollBox box(nullptr, QStringLiteral("Heading"), QStringLiteral("Body"), 1);
        QCOMPARE(box.findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Zephrane Stashwell Quick Start Guide"));
        QVERIFY(!box.findChild<QPushButton *>(QStringLiteral("btnRegister")));
        QCOMPARE(box.minimumSize(), QSize(520, 400));
        QCOMPARE(plain(box.findChild<QLabel *>(QStringLiteral("link"))->text()),
                 QStringLiteral("http://www.zephrane.com/s.nl/sc.56/category.43975/.f"));
    }

    void linkBox_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("hasOk");
        QTest::newRow("login message box") << 0 << QSize(490, 360) << true;
        QTest::newRow("other type") << 3 << QSize(520, 400) << false;
    }
    void linkBox()
    {
        QFETCH(int, type);
        QFETCH(QSize, size);
        QFETCH(bool, hasOk);
        const int lines = kittest::logCount(QStringLiteral("[ZWMessageBoxLink][ZWMessageBoxLink]--login message box"));
        ZWMessageBoxLink box(nullptr, QStringLiteral("<p align=center><font size=4>Sign in</font></p>"), type);
        // The line is logged for type 0 alone of the two rows, so the expected rise is 1 there and
        // 0 for type 3.
        QCOMPARE(kittest::logCount(QStringLiteral("[ZWMessageBoxLink][ZWMessageBoxLink]--login message box")),
                 lines + (hasOk ? 1 : 0));
        QCOMPARE(box.minimumSize(), size);
        QCOMPARE(box.maximumSize(), size);
        QCOMPARE(box.frameStyle(), 0);
        auto *browser = box.findChild<QTextBrowser *>(QStringLiteral("textLink"));
        QVERIFY(browser->testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(browser->openExternalLinks());
        QCOMPARE(box.findChild<QLabel *>(QStringLiteral("msg"))->text(), QStringLiteral("<p align=center><font size=4>Sign in</font></p>"));
        auto *ok = box.findChild<QPushButton *>(QStringLiteral("btnRegister"));
        // For the other type the button must be missing altogether, not merely hidden, and the
        // click below is skipped.
        QCOMPARE(ok != nullptr, hasOk);
        if (ok) {
            QCOMPARE(ok->font().weight(), QFont::Bold);
            box.open();
            QTest::mouseClick(ok, Qt::LeftButton);
            QCOMPARE(box.result(), int(QDialog::Accepted));
        }
    }
};

ZW_TEST(ScrollBoxTest)
#include "tst_scrollbox.moc"
