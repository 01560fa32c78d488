// The tray balloons (ontrayShow) with the "bubbleType" they record, and the
// clicks on the tray icon while the program's dialogs are open.
#include "apptest.h"

#include "ZW2MainDlg.h"
#include "ZWDialogBase.h"
#include "ZWTrayIcon.h"
#include "ZepDLLInterface.h"

#include <QMenu>
#include <QProcess>
#include <memory>

namespace {
// Returns the window and hands its tray icon back through the pointer, so that a test can emit the
// icon's signals and read what it recorded. Callers use the icon only while the window lives.
std::unique_ptr<ZW2MainDlg> makeTrayWindow(ZWRecordingTrayIcon **tray)
{
    *tray = new ZWRecordingTrayIcon;
    return std::make_unique<ZW2MainDlg>(nullptr, Qt::WindowFlags(), *tray);
}

// What Python's configparser reads from profiles/conf.conf: every key of
// [General] as "key=value" lines, or the error it raised.
QStringList readTrayByConfigparser(const QString &file)
{
    // Reading the file with another parser checks what is really on disk, independently of the
    // code that wrote it.
    QProcess python;
    // Interpolation is off so that a percent sign in a value stays plain text, and optionxform is
    // replaced because the default would turn activeLogin into lower case.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import configparser,sys\n"
                                 "c=configparser.ConfigParser(interpolation=None)\n"
                                 "c.optionxform=str\n"
                                 "c.read(sys.argv[1])\n"
                                 "for k,v in c['General'].items(): print(k+'='+v)\n"),
                  file});
    // This also catches a python3 that could not be started. The returned text matches no key, so
    // the caller's check fails and shows it.
    if (!python.waitForFinished(20000))
        return {QStringLiteral("python3 did not finish")};
    // Error output is appended, so a traceback appears among the lines and upsets the count of
    // keys instead of going unnoticed.
    const QString out = QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError());
    return out.split('\n', Qt::SkipEmptyParts);
}
} // namespace

class TrayTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { apptest::freshProgramFolder(); }

    void balloons_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("windowShown");
        QTest::addColumn<bool>("userHasDevices");
        QTest::addColumn<QString>("balloon"); // empty: none
        // Whether bubbleType in the profiles file must change to this kind; if not, the older
        // value stays.
        QTest::addColumn<bool>("recorded");

        // Kind 0 is the one whose balloon depends on devices: without any, a hidden window shows
        // nothing but still records the kind.
        for (bool devices : {true, false}) {
            const char *d = devices ? "with devices" : "without devices";
            QTest::addRow("0 hidden %s", d) << 0 << false << devices
                                            << (devices ? "Your device is up to date." : "") << true;
            QTest::addRow("0 shown %s", d) << 0 << true << devices << "" << false;
        }
        QTest::newRow("1 hidden") << 1 << false << true << "Software Update Available." << true;
        QTest::newRow("1 shown") << 1 << true << true << "" << false;
        QTest::newRow("4 hidden") << 4 << false << false << "Map update available." << true;
        QTest::newRow("4 shown") << 4 << true << true << "" << false;
        // Kinds 5, 6 and 7 are shown and recorded whether the window is visible or not, while 1
        // and 4 are dropped when it is.
        QTest::newRow("5 hidden") << 5 << false << false << "Device is disconnected." << true;
        QTest::newRow("5 shown") << 5 << true << false << "Device is disconnected." << true;
        QTest::newRow("6 hidden") << 6 << false << true << "Device is connected." << true;
        QTest::newRow("6 shown") << 6 << true << true << "Device is connected." << true;
        QTest::newRow("7 hidden") << 7 << false << false << "Login successful." << true;
        QTest::newRow("7 shown") << 7 << true << false << "Login successful." << true;
        // A kind without a text gives no balloon, yet with the window hidden it is still recorded.
        QTest::newRow("2 hidden") << 2 << false << true << "" << true;
        QTest::newRow("3 hidden") << 3 << false << true << "" << true;
        QTest::newRow("8 hidden") << 8 << false << false << "" << true;
        QTest::newRow("8 shown") << 8 << true << false << "" << false;
        QTest::newRow("12 hidden") << 12 << false << false << "" << true;
    }
    void balloons()
    {
        QFETCH(int, kind);
        QFETCH(bool, windowShown);
        QFETCH(bool, userHasDevices);
        QFETCH(QString, balloon);
        QFETCH(bool, recorded);

        apptest::ActiveProfile active(QStringLiteral("tester"),
                                      userHasDevices ? QVector<ZWUserProfile::DEVINFO>{apptest::device(
                                                           QStringLiteral("0783AAA"), 783, QString(), true)}
                                                     : QVector<ZWUserProfile::DEVINFO>{});
        // The profiles file as sign-in leaves it, with an older kind.
        const QString conf = apptest::mgr()->profilesConfPath();
        QVERIFY(zwWriteFile(conf, "[General]\nactiveLogin=tester\nonLogin=false\nbubbleType=3\n"));

        ZWRecordingTrayIcon *tray = nullptr;
        auto window = makeTrayWindow(&tray);
        if (windowShown) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        }
        // Hidden first, so that finding the icon visible afterwards proves that the signal's
        // handler showed it.
        tray->setVisible(false);
        // The log may already hold this line, so the test compares the count before and after and
        // not the total.
        const int noData = apptest::logCount(QStringLiteral("[ontrayShow]No PND data--so don't show bulloon."));

        // The checks follow without a turn of the event loop, so the handler has to finish its
        // work before emit returns.
        emit window->trayShow(eTrayMsgType(kind));

        QVERIFY(tray->isVisible()); // in every case
        QCOMPARE(apptest::balloonsShown(*tray), apptest::windowBalloons(balloon));
        const bool noDataLine = kind == 0 && recorded && !userHasDevices;
        QCOMPARE(apptest::logCount(QStringLiteral("[ontrayShow]No PND data--so don't show bulloon.")),
                 noData + (noDataLine ? 1 : 0));

        const QStringList keys = readTrayByConfigparser(conf);
        QVERIFY2(keys.contains(QStringLiteral("activeLogin=tester")), qPrintable(keys.join('|')));
        QVERIFY2(keys.contains(QStringLiteral("onLogin=false")), qPrintable(keys.join('|')));
        // The file starts with 3. Kind 5 with the window shown must leave bubbleType=5, while kind
        // 1 with it shown must leave the 3.
        const QString bubble = QStringLiteral("bubbleType=%1").arg(recorded ? kind : 3);
        QVERIFY2(keys.contains(bubble), qPrintable(keys.join('|')));
        // Exactly three keys means that none was lost or added. A key written twice would show up
        // as well, because configparser raises an error for it.
        QCOMPARE(keys.size(), 3);
        QCOMPARE(apptest::mgr()->GetBubbleType(), recorded ? kind : 3);
    }

    void setConfValueKeepsOtherKeys()
    {
        const QString conf = apptest::mgr()->profilesConfPath();
        QVERIFY(zwWriteFile(conf, "[General]\nactiveLogin=ann\nonLogin=true\nbubbleType=7\n"));
        {
            // Two instances are alive while one of them writes, and both are destroyed at the
            // closing brace. If either wrote back an older copy of the file at that point, the
            // later checks would catch it.
            ZepDLLInterface first;
            ZepDLLInterface second;
            first.setConfValue(QStringLiteral("bubbleType"), QStringLiteral("0"));
        }
        // The temporary is destroyed at the end of this statement, before the file is read. The
        // value goes from 7 to 0 to 5, and the other two keys must survive both writes.
        ZepDLLInterface().setConfValue(QStringLiteral("bubbleType"), QStringLiteral("5"));
        const QStringList keys = readTrayByConfigparser(conf);
        QCOMPARE(keys.size(), 3);
        QVERIFY(keys.contains(QStringLiteral("activeLogin=ann")));
        QVERIFY(keys.contains(QStringLiteral("onLogin=true")));
        QVERIFY(keys.contains(QStringLiteral("bubbleType=5")));
    }

    void iconClicks_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<int>("dialogs"); // nested dialogs open
        // The dialogs are created first, then closedInner of them are destroyed, newest first.
        QTest::addColumn<int>("closedInner");
        QTest::addColumn<bool>("menuHidden");
        QTest::newRow("right click, no dialog") << int(QSystemTrayIcon::Context) << 0 << 0 << false;
        QTest::newRow("left click, no dialog") << int(QSystemTrayIcon::Trigger) << 0 << 0 << false;
        QTest::newRow("right click, a dialog") << int(QSystemTrayIcon::Context) << 1 << 0 << true;
        QTest::newRow("left click, a dialog") << int(QSystemTrayIcon::Trigger) << 1 << 0 << true;
        // Only the right click (Context) and the left click (Trigger) hide the menu; for the other
        // reasons it stays, even with a dialog open.
        QTest::newRow("double click, a dialog") << int(QSystemTrayIcon::DoubleClick) << 1 << 0 << false;
        QTest::newRow("middle click, a dialog") << int(QSystemTrayIcon::MiddleClick) << 1 << 0 << false;
        QTest::newRow("unknown reason, a dialog") << int(QSystemTrayIcon::Unknown) << 1 << 0 << false;
        // Two dialogs less one closed leaves one open, so the menu is still hidden. In the next
        // row none is left and the menu stays.
        QTest::newRow("right click, inner dialog closed") << int(QSystemTrayIcon::Context) << 2 << 1 << true;
        QTest::newRow("right click, both closed") << int(QSystemTrayIcon::Context) << 2 << 2 << false;
    }
    void iconClicks()
    {
        QFETCH(int, reason);
        QFETCH(int, dialogs);
        QFETCH(int, closedInner);
        QFETCH(bool, menuHidden);
        ZWRecordingTrayIcon *tray = nullptr;
        auto window = makeTrayWindow(&tray);
        // The menu belongs to this function, as the icon does not take ownership of it. Declared
        // after the window, it is destroyed first.
        QMenu menu;
        tray->setContextMenu(&menu);

        std::vector<std::unique_ptr<ZWDialogBase>> open;
        // The dialogs are only constructed, not shown or run, so the rows rely on a dialog
        // counting as open for as long as the object exists.
        for (int i = 0; i < dialogs; ++i)
            open.emplace_back(new ZWDialogBase);
        for (int i = 0; i < closedInner; ++i)
            open.pop_back();

        // popup() returns at once, where exec() would hold the test until the menu closed.
        menu.popup(QPoint(10, 10));
        QVERIFY(menu.isVisible());
        emit tray->activated(QSystemTrayIcon::ActivationReason(reason));
        QCOMPARE(menu.isVisible(), !menuHidden);
        menu.hide();
    }

    void balloonClickReadsTheRecordedKind()
    {
        ZWRecordingTrayIcon *tray = nullptr;
        auto window = makeTrayWindow(&tray);
        // Written after the window is made, so the 4 in the log line has to come from the file as
        // it is when the balloon is clicked.
        QVERIFY(zwWriteFile(apptest::mgr()->profilesConfPath(), "[General]\nbubbleType=4\n"));
        const int before = apptest::logCount(QStringLiteral("[ZW2MainDlg][trayMessageClicked]type1 = 4"));
        emit tray->messageClicked();
        QCOMPARE(apptest::logCount(QStringLiteral("[ZW2MainDlg][trayMessageClicked]type1 = 4")), before + 1);
    }
};

ZW_TEST(TrayTest)
#include "tst_tray.moc"
