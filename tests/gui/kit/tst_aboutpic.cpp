// The About box (version, address by edition, the About page on a click,
// the pointing-hand cursor) and the picture dialog (OK enabled by a change
// of a device recorded as disconnected).
#include "dialogtest.h"

#include "ZWAbout.h"
#include "ZWPicDialog.h"
#include "ZWWebAddr.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextDocument>
#include <memory>

namespace {
// Delivers the event straight to the widget's centre before returning, with no need for a shown
// window. A move reports no held buttons, so it reads as hovering, not dragging.
void sendMouse(QWidget *target, QEvent::Type type)
{
    const QPointF local(target->width() / 2.0, target->height() / 2.0);
    QMouseEvent event(type, local, target->mapToGlobal(local), Qt::LeftButton,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

void sendPlain(QWidget *target, QEvent::Type type)
{
    // Qt's widgets expect an Enter event to be a QEnterEvent with positions, so a bare QEvent of
    // that type would not do.
    if (type == QEvent::Enter) {
        const QPointF local(1, 1);
        QEnterEvent event(local, local, target->mapToGlobal(local));
        QCoreApplication::sendEvent(target, &event);
    } else {
        QEvent event(type);
        QCoreApplication::sendEvent(target, &event);
    }
}

// Qt has no call that tells how many override cursors are stacked, so the stack is emptied to
// count it.
int overrideDepth()
{
    // restoreOverrideCursor pops one level; count until none is left, then
    // put them back.
    int depth = 0;
    while (QApplication::overrideCursor()) {
        ++depth;
        QApplication::restoreOverrideCursor();
    }
    // The same number of levels goes back, so a Leave event sent after the count still has its
    // level to pop.
    for (int i = 0; i < depth; ++i)
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
    return depth;
}
} // namespace

// Qt Test runs each private slot as a test, except init and cleanup, which surround every data
// row, and the _data slots, which supply the rows.
class AboutPicTest : public QObject
{
    Q_OBJECT

private slots:
    // Without this, a version.conf written by one row would still be there for the "no
    // version.conf" row.
    void init() { dialogtest::freshProgramFolder(); }
    void cleanup()
    {
        // Override cursors belong to the whole application. A failed check returns early from its
        // test, and a cursor left behind would spoil the next test's depth count.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }

    void aboutShowsVersionAndEditionAddress_data()
    {
        QTest::addColumn<QByteArray>("versionConf");
        QTest::addColumn<QString>("address");
        QTest::newRow("no version.conf") << QByteArray() << "www.zephrane.com";
        QTest::newRow("NA") << QByteArray("SKU=NA\n") << "www.zephrane.com";
        QTest::newRow("Brazil") << QByteArray("SKU=Brazil\n") << "www.zephrane.com.br";
        // The edition name is matched with its case: "brazil" gets the same address as no file at
        // all.
        QTest::newRow("brazil in lower case") << QByteArray("SKU=brazil\n") << "www.zephrane.com";
    }
    void aboutShowsVersionAndEditionAddress()
    {
        QFETCH(QByteArray, versionConf);
        QFETCH(QString, address);
        // An empty text stands for no file; init has already removed any earlier one.
        if (!versionConf.isEmpty())
            dialogtest::setVersionConf(versionConf);
        // The log outlives a single test, so only the difference is checked: one construction adds
        // exactly one line.
        const int lines = kittest::logCount(QStringLiteral("[ZWAbout][ZWAbout]"));
        ZWAbout about(nullptr, QStringLiteral("Version 3.0"));
        QCOMPARE(kittest::logCount(QStringLiteral("[ZWAbout][ZWAbout]")), lines + 1);
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("label_version"))->text(), QStringLiteral("Version 3.0"));
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("Zephrane Stashwell"));

        auto *link = about.findChild<QLabel *>(QStringLiteral("label_link"));
        QTextDocument doc;
        // The label holds rich text, so a document strips the markup before the address is
        // compared.
        doc.setHtml(link->text());
        QCOMPARE(doc.toPlainText(), address);
        // With no anchor in the text, QLabel has no link to follow, and the click has to be
        // handled as a mouse event. Mouse tracking makes moves arrive without a pressed button.
        QVERIFY(!link->text().contains(QStringLiteral("<a ")));
        QVERIFY(link->hasMouseTracking());
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);

        auto *ok = about.findChild<QPushButton *>(QStringLiteral("btnRegister"));
        QVERIFY(ok);
        QCOMPARE(ok->font().weight(), QFont::Bold);
        QCOMPARE(ok->font().pointSize(), 12);
        // Unlike exec, open returns at once, so the test can go on to click the button and read
        // the result.
        about.open();
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(about.result(), int(QDialog::Accepted));
    }

    void aClickOnTheAddressOpensTheAboutPage_data()
    {
        QTest::addColumn<QByteArray>("versionConf");
        QTest::addColumn<QString>("opened");
        QTest::newRow("NA") << QByteArray("SKU=NA\n") << "http://www.zephrane.com/Stashwell-Software";
        QTest::newRow("Brazil") << QByteArray("SKU=Brazil\n") << "http://br.zephrane.com/stashwell";
        // An About entry in the URL section wins over the edition's own page, here over the Brazil
        // one.
        QTest::newRow("override") << QByteArray("SKU=Brazil\n[URL]\nAbout=https://about.example.org/zw\n")
                                  << "https://about.example.org/zw";
    }
    void aClickOnTheAddressOpensTheAboutPage()
    {
        QFETCH(QByteArray, versionConf);
        QFETCH(QString, opened);
        dialogtest::setVersionConf(versionConf);
        // Must exist before the click, or the address would go to a real browser. Being declared
        // before the dialog, it also outlives it.
        dialogtest::UrlCatcher catcher;
        ZWAbout about(nullptr, QStringLiteral("Version 3.0"));
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        auto *link = about.findChild<QLabel *>(QStringLiteral("label_link"));
        QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        // Comparing the whole list also proves that press and release together open the page only
        // once.
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(opened)});
        // The press is not consumed: the label still gets it.
        QVERIFY(about.isVisible());
    }

    // The events go directly to the label, so the dialog is never shown. Pushing a cursor per move
    // would give a depth of 25 or more, and a single Leave would then not bring it back to 0.
    void oneHandCursorAfterManyMovesNoneAfterLeaving()
    {
        ZWAbout about(nullptr, QStringLiteral("Version 3.0"));
        auto *link = about.findChild<QLabel *>(QStringLiteral("label_link"));
        sendPlain(link, QEvent::Enter);
        for (int i = 0; i < 25; ++i)
            sendMouse(link, QEvent::MouseMove);
        QCOMPARE(overrideDepth(), 1);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
        sendPlain(link, QEvent::Leave);
        QCOMPARE(overrideDepth(), 0);
    }

    void pictureDialogForm()
    {
        ZWPicDialog dialog(nullptr, QStringLiteral("<p>Press RESET</p>"));
        // Equal minimum and maximum sizes keep the dialog from being resized.
        QCOMPARE(dialog.minimumSize(), QSize(600, 640));
        QCOMPARE(dialog.maximumSize(), QSize(600, 640));
        // Closing this dialog as the last window must not end the program.
        QVERIFY(!dialog.testAttribute(Qt::WA_QuitOnClose));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("msg"))->text(), QStringLiteral("<p>Press RESET</p>"));
        auto *picture = dialog.findChild<QLabel *>(QStringLiteral("picture"));
        // This is the size of the pixmap itself; scaled contents fit it to the label only when
        // drawn.
        QCOMPARE(picture->pixmap().size(), QSize(594, 358));
        QVERIFY(picture->hasScaledContents());
        auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("btnRegister"));
        QVERIFY(ok && !ok->isEnabled());
        QCOMPARE(ok->font().pointSize(), 12);
        QCOMPARE(ok->cursor().shape(), Qt::PointingHandCursor);
    }

    // Each row is a sequence of broadcasts "style serial connected-flag";
    // the flag is what the profile records for the device when it comes.
    void pictureDialogOk_data()
    {
        // The two lists of a row run in step: enabledAfter needs one entry for each broadcast, as
        // the test reads it by the same index.
        QTest::addColumn<bool>("profile");
        QTest::addColumn<QStringList>("broadcasts");
        QTest::addColumn<QList<bool>>("enabledAfter");
        QTest::newRow("arrival while recorded connected")
            << true << QStringList{"1 SN-P 1"} << QList<bool>{false};
        // The removal finds SN-P recorded as disconnected and enables OK; the arrival that follows
        // does not disable it again.
        QTest::newRow("removal after recorded disconnected, then arrival")
            << true << QStringList{"1 SN-P 1", "2 SN-P 0", "1 SN-P 1"} << QList<bool>{false, true, true};
        QTest::newRow("style 3 still searches") << true << QStringList{"3 SN-P 0"} << QList<bool>{true};
        // The 0 is still recorded for SN-P, the test's fixed device, yet OK stays disabled because
        // the broadcast names another serial.
        QTest::newRow("unknown serial") << true << QStringList{"2 SN-X 0"} << QList<bool>{false};
        QTest::newRow("no active profile") << false << QStringList{"2 SN-P 0"} << QList<bool>{false};
    }
    void pictureDialogOk()
    {
        QFETCH(bool, profile);
        QFETCH(QStringList, broadcasts);
        QFETCH(QList<bool>, enabledAfter);
        // Held by pointer because one row needs no profile and the class cannot be copied.
        // Declared before the dialog, the profile stays active until the dialog is gone.
        std::unique_ptr<dialogtest::ActiveProfile> active;
        // SN-P is the active device but second in the list, so taking the first device would not
        // pass. The loop below relies on its index 1.
        if (profile)
            active = std::make_unique<dialogtest::ActiveProfile>(
                QStringLiteral("SN-P"), QVector<ZWUserProfile::DEVINFO>{dialogtest::device(QStringLiteral("SN-Q"), 5, true),
                                                                        dialogtest::device(QStringLiteral("SN-P"), 7, true)});
        ZWPicDialog dialog(nullptr, QStringLiteral("Press RESET"));
        auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("btnRegister"));
        for (int i = 0; i < broadcasts.size(); ++i) {
            const QStringList parts = broadcasts.at(i).split(QLatin1Char(' '));
            const int style = parts.at(0).toInt();
            // The record is changed before the broadcast, since the dialog's answer depends on
            // what the profile says when the signal comes.
            if (active)
                active->profile().vDevices[1].bConnected = parts.at(2) == QLatin1String("1");
            // The text is matched letter by letter, so the spelling here has to stay the same as
            // in the log.
            const QString inLine = QStringLiteral("[ZWPicDialog][BroardcastDevChange]the %1 receive DEV_IN singal").arg(parts.at(1));
            const QString offLine = QStringLiteral("[ZWPicDialog][BroardcastDevChange]the %1 receive DEV_OFF singal").arg(parts.at(1));
            const int in = kittest::logCount(inLine);
            const int off = kittest::logCount(offLine);
            // The checks follow without running the event loop, so the dialog has to react before
            // emit returns.
            emit dialogtest::mgr()->BroardcastDevChange(style, parts.at(1));
            QCOMPARE(ok->isEnabled(), enabledAfter.at(i));
            // Style 1 adds one arrival line and style 2 one removal line, also for an unknown
            // serial or no profile. Style 3 adds neither, even though it can enable OK.
            QCOMPARE(kittest::logCount(inLine), in + (style == 1 ? 1 : 0));
            QCOMPARE(kittest::logCount(offLine), off + (style == 2 ? 1 : 0));
        }
        // Only rows that end with OK enabled can test the click, as a disabled button ignores it.
        if (ok->isEnabled()) {
            dialog.open();
            QTest::mouseClick(ok, Qt::LeftButton);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
    }
};

ZW_TEST(AboutPicTest)
#include "tst_aboutpic.moc"
