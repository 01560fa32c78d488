// The typed message box: per type its size, buttons (text, object name,
// weight, placement) and what each button does; Escape; the backup and
// restore buttons; the box that waits for the active device; the box that
// closes itself; links; the bare box of unknown codes.
#include "dialogtest.h"

#include "ZWConfigureMgr.h"
#include "ZWDeviceCheckOwner.h"
#include "ZWMessageBox.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <memory>

namespace {
// Stands in for the update progress dialog, whose device checks the
// buttons of some types call.
class SlotParent : public QWidget, public ZWDeviceCheckOwner
{
    Q_OBJECT
public:
    // Holds the slot names in the order they were called. buttonActions compares the whole list,
    // so a slot called twice, or the wrong slot, fails just as a missing call does.
    QStringList calls;
    void CheckPNDConnect() override { calls << QStringLiteral("CheckPNDConnect"); }
    void CheckPNDDisonnect() override { calls << QStringLiteral("CheckPNDDisonnect"); }
};

// What the backup runner was asked to do.
struct BackupCall
{
    // The tests fill this struct from brace lists such as {devices, m, 0, true}, so the order of
    // the fields matters. The tests expect mode 0 for a backup and 1 for a restore; the -1
    // defaults match neither.
    QVector<ZWUserProfile::DEVINFO> devices;
    int mode = -1;
    double opacity = -1;
    bool boxVisible = false;
};

// Collects the buttons a user would see, in findChildren order, which callers rely on when they
// pick one by index. isVisibleTo tells whether a button would show once the box itself is shown,
// so this works on a box that has not been opened and still leaves out buttons inside a hidden
// container.
QList<QPushButton *> buttonsOf(ZWMessageBox &box)
{
    QList<QPushButton *> found;
    for (QPushButton *b : box.findChildren<QPushButton *>()) {
        if (b->isVisibleTo(&box))
            found << b;
    }
    return found;
}

// Plain ASCII, since it is read through QLatin1String. layouts() compares it with the label's
// text, so the box has to pass the markup on unchanged.
const char *const kText = "<p align=center><font size=4>Your device is up to date.</font></p>";
} // namespace

// Builds real boxes, finds their parts by object name ("msg", "gridLayout", "btnRegister" and so
// on) and drives them with mouse and key events or manager signals. Renaming one of those objects
// in the box therefore breaks these tests. Device list, backup runner and stored settings outlive
// a single box, so what a test changes there has to be put back.
class MessageBoxTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row as well as before each plain test. Rows that expect
    // a disabled restore button count on finding no backup file from an earlier row.
    void init()
    {
        dialogtest::freshProgramFolder();
        m_savedDevices = dialogtest::mgr()->GetDevList();
        ZWMessageBox::setBackupRunner({});
    }
    // Runs after a failed test too. A failing QVERIFY or QCOMPARE returns from the test at once,
    // so shared state is put back here and not at the end of a test body. The runner has to go
    // because the tests' lambdas hold references to local variables that no longer exist by now.
    void cleanup()
    {
        dialogtest::mgr()->SetDevList(m_savedDevices);
        ZWMessageBox::setBackupRunner({});
    }

    // One table serves three tests: layouts() checks the look, buttonActions() clicks each button
    // and escapeRejects() presses Escape, so a new row is run by all three. The order of the
    // buttons in a row counts, as they are compared by index. Placement is checked for "box" and
    // "row N"; the other words serve as labels.
    void layouts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("bold");
        // "box": in the button box, accept role; "row N": the button row
        // with spacings of N; "column": the backup column.
        QTest::addColumn<QString>("placement");
        QTest::addColumn<bool>("narrowMargins");
        // text|object name|what a click does
        QTest::addColumn<QStringList>("buttons");

        const QString ok = QStringLiteral("OK|btnRegister|accept");
        QTest::newRow("0 INFO") << 0 << QSize(490, 360) << true << "box" << false << QStringList{ok};
        QTest::newRow("1 register") << 1 << QSize(520, 400) << false << "row 55" << false
                                    << QStringList{"Register Now|btnRegister|accept", "Register Later|btnRegister|reject"};
        QTest::newRow("2 RESULT_LIST") << 2 << QSize(360, 400) << true << "row 70" << true << QStringList{ok};
        QTest::newRow("3 HELP") << 3 << QSize(360, 440) << true << "row 70" << true << QStringList{ok};
        QTest::newRow("4 NOTICE") << 4 << QSize(490, 360) << true << "row 130" << true << QStringList{ok};
        QTest::newRow("5 DEVICE_HELP") << 5 << QSize(360, 460) << true << "row 70" << true << QStringList{ok};
        QTest::newRow("6 register column") << 6 << QSize(550, 450) << false << "other" << false
                                           << QStringList{"Register Now|btnRegister|accept",
                                                          "Register Later|btnRegister|reject"};
        // Restore is expected disabled here and in rows 15 and 20 because these rows write no
        // backup file. Tests further down write a matching file and expect the same button
        // enabled.
        QTest::newRow("7 old backup") << 7 << QSize(440, 380) << true << "column" << false
                                      << QStringList{"Backup Data|btnBackup|accept",
                                                     "Restore from Backup|btnRestore0|disabled", "Cancel|btnCancel|reject"};
        QTest::newRow("8 RETRY_CONNECT") << 8 << QSize(600, 250) << true << "row 55" << false
                                         << QStringList{"Retry|btnRegister|parent CheckPNDConnect", "Cancel|btnRegister|reject"};
        QTest::newRow("9 CONFIRM") << 9 << QSize(450, 250) << true << "row 55" << false
                                   << QStringList{ok, "Cancel|btnRegister|reject"};
        // Codes 10, 11, 25 and -1 share one expectation: a box of 520 by 400 without buttons.
        // Escape is then the way to close it, which escapeRejects() covers with these same rows.
        QTest::newRow("10 bare") << 10 << QSize(520, 400) << false << "none" << false << QStringList{};
        QTest::newRow("11 bare") << 11 << QSize(520, 400) << false << "none" << false << QStringList{};
        QTest::newRow("12 retry") << 12 << QSize(600, 250) << true << "row 55" << false
                                  << QStringList{"Retry|btnRegister|accept", "Cancel|btnRegister|reject"};
        QTest::newRow("13 SHORT_NOTICE") << 13 << QSize(490, 220) << true << "row 130" << true << QStringList{ok};
        QTest::newRow("14 YES_NO") << 14 << QSize(450, 250) << true << "row 55" << false
                                   << QStringList{"Yes|btnRegister|accept", "No|btnRegister|reject"};
        QTest::newRow("15 BACKUP_RESTORE") << 15 << QSize(440, 380) << true << "column" << false
                                           << QStringList{"Backup Data|btnBackup|accept",
                                                          "Restore from Backup|btnRestore0|disabled", "Cancel|btnCancel|reject"};
        QTest::newRow("16 RETRY") << 16 << QSize(600, 250) << true << "row 55" << false
                                  << QStringList{"Retry|btnRegister|accept", "Cancel|btnCancel|reject"};
        QTest::newRow("17 welcome") << 17 << QSize(500, 350) << true << "row 130" << true << QStringList{ok};
        QTest::newRow("18 UPDATE_REQUIRED") << 18 << QSize(600, 300) << true << "row 55" << false
                                            << QStringList{"Yes|btnRegister|accept", "No|btnRegister|reject"};
        QTest::newRow("19 WELCOME") << 19 << QSize(500, 350) << true << "row 130" << true << QStringList{ok};
        QTest::newRow("20 active backup") << 20 << QSize(440, 380) << true << "column" << false
                                          << QStringList{"Backup Data|btnBackup|accept",
                                                         "Restore from Backup|btnRestore0|disabled", "Cancel|btnCancel|reject"};
        // OK starts disabled and this table sends no broadcast, so buttonActions() expects the
        // click to leave the box open. waitDevice() covers how the button becomes enabled.
        QTest::newRow("21 WAIT_DEVICE") << 21 << QSize(490, 360) << true << "box" << false
                                        << QStringList{"OK|btnRegister|disabled"};
        QTest::newRow("22 notice") << 22 << QSize(400, 300) << true << "row 130" << false << QStringList{ok};
        QTest::newRow("23 AUTOCLOSEUI") << 23 << QSize(490, 360) << true << "none" << false << QStringList{};
        QTest::newRow("24 DISCONNECT_DEVICE") << 24 << QSize(490, 360) << true << "row 130" << false
                                              << QStringList{"OK|btnRegister|parent CheckPNDDisonnect"};
        QTest::newRow("25 bare") << 25 << QSize(520, 400) << false << "none" << false << QStringList{};
        QTest::newRow("-1 bare") << -1 << QSize(520, 400) << false << "none" << false << QStringList{};
    }
    void layouts()
    {
        QFETCH(int, type);
        QFETCH(QSize, size);
        QFETCH(bool, bold);
        QFETCH(QString, placement);
        QFETCH(bool, narrowMargins);
        QFETCH(QStringList, buttons);

        SlotParent parent;
        ZWMessageBox box(&parent, QLatin1String(kText), type);
        // Equal minimum and maximum sizes mean the user cannot resize the box.
        QCOMPARE(box.minimumSize(), size);
        QCOMPARE(box.maximumSize(), size);
        QCOMPARE(box.frameStyle(), 0);
        // With this attribute set, closing the box while it is the last visible window could end
        // the whole application.
        QVERIFY(!box.testAttribute(Qt::WA_QuitOnClose));
        QCOMPARE(box.findChild<QLabel *>(QStringLiteral("msg"))->text(), QLatin1String(kText));
        auto *grid = box.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
        QCOMPARE(grid->contentsMargins(), narrowMargins ? QMargins(50, 0, 50, 70) : QMargins(76, 60, 60, 60));

        // The box is never shown in this test, so the count depends on buttonsOf() asking for
        // visibility relative to the box.
        const QList<QPushButton *> made = buttonsOf(box);
        QCOMPARE(made.size(), buttons.size());
        auto *row = box.findChild<QHBoxLayout *>(QStringLiteral("Layout"));
        auto *buttonBox = box.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        for (int i = 0; i < buttons.size(); ++i) {
            // "Retry|btnRegister|parent CheckPNDConnect" splits into the text "Retry", the object
            // name "btnRegister" and the action "parent CheckPNDConnect".
            const QStringList parts = buttons.at(i).split(QLatin1Char('|'));
            QPushButton *b = made.at(i);
            QCOMPARE(b->text(), parts.at(0));
            QCOMPARE(b->objectName(), parts.at(1));
            QCOMPARE(b->font().family(), QStringLiteral("Arial"));
            QCOMPARE(b->font().pointSize(), 12);
            QCOMPARE(b->font().weight(), bold ? QFont::Bold : QFont::Normal);
            QCOMPARE(b->isEnabled(), parts.at(2) != QLatin1String("disabled"));
            if (placement == QLatin1String("box")) {
                QCOMPARE(buttonBox->buttonRole(b), QDialogButtonBox::AcceptRole);
            } else if (placement.startsWith(QLatin1String("row"))) {
                // Item 0 of the row is the leading spacer, so button 0 sits at index 1 and button
                // 1 at index 2.
                QCOMPARE(row->indexOf(b), i + 1);
            }
        }
        if (placement.startsWith(QLatin1String("row"))) {
            // mid(4) drops "row " from the label: "row 130" gives 130. The same width is expected
            // of the spacers at both ends, which centres the buttons. A row with two buttons has
            // four items: spacer, button, button, spacer.
            const int spacing = placement.mid(4).toInt();
            QCOMPARE(row->count(), buttons.size() + 2);
            QCOMPARE(row->itemAt(0)->spacerItem()->sizeHint().width(), spacing);
            QCOMPARE(row->itemAt(row->count() - 1)->spacerItem()->sizeHint().width(), spacing);
        }
    }

    // A text too tall for its place takes room from the margins, so it ends
    // above the buttons; a short one leaves the margins as they are.
    void longTextStaysAboveTheButtons_data()
    {
        // Five lines have to push into the margins while one line must not. The short row guards
        // against margins that shrink when there is no need.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("lines");
        QTest::newRow("CONFIRM, long") << int(ZWMessageBox::CONFIRM_TYPE) << 5;
        QTest::newRow("YES_NO, long") << int(ZWMessageBox::YES_NO_TYPE) << 5;
        QTest::newRow("CONFIRM, short") << int(ZWMessageBox::CONFIRM_TYPE) << 1;
    }
    void longTextStaysAboveTheButtons()
    {
        QFETCH(int, type);
        QFETCH(int, lines);
        QString text = QStringLiteral("<p align=center><font size=4>");
        for (int i = 0; i < lines; ++i)
            text += QStringLiteral("Line %1 of the message<br>").arg(i + 1);
        ZWMessageBox box(nullptr, text, type);
        box.show();
        // The label's final width and height exist only once the box has been shown and laid out,
        // so nothing is measured before this point.
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto *msg = box.findChild<QLabel *>(QStringLiteral("msg"));
        auto *grid = box.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
        // heightForWidth gives the height the wrapped text needs at the label's actual width. A
        // shorter label would cut off the last lines.
        QVERIFY(msg->height() >= msg->heightForWidth(msg->width()));
        // The text's last line ends a little above the buttons: its ink
        // ends within the label, and the label ends above the button row.
        const int textBottom = msg->mapTo(&box, QPoint(0, msg->heightForWidth(msg->width()))).y();
        // Both positions are mapped into the box's coordinates, since label and buttons may have
        // different parents. The gap must be at least half a line: with a line spacing of 18 and
        // text ending at 150, a button may start at 159 or lower.
        for (QPushButton *b : buttonsOf(box))
            QVERIFY2(b->mapTo(&box, QPoint(0, 0)).y() >= textBottom + msg->fontMetrics().lineSpacing() / 2,
                     qPrintable(b->text()));
        // Checks both directions at once: one line must leave the margins at their defaults, and
        // five lines must change them.
        QCOMPARE(grid->contentsMargins() == QMargins(76, 60, 60, 60), lines == 1);
        // Only the top and bottom margins may give way. The left one stays at 76, and neither
        // vertical margin may fall below 20, so the text keeps some distance from the edges.
        QCOMPARE(grid->contentsMargins().left(), 76);
        QVERIFY(grid->contentsMargins().top() >= 20 && grid->contentsMargins().bottom() >= 20);
    }

    void buttonActions_data() { layouts_data(); }
    // Each button gets a box and a parent of its own, because a click may close the box and
    // because calls recorded for one button must not count for the next.
    void buttonActions()
    {
        QFETCH(int, type);
        QFETCH(QStringList, buttons);
        for (int i = 0; i < buttons.size(); ++i) {
            // section() from field 2 on yields the action, such as "accept" or "parent
            // CheckPNDDisonnect".
            const QString action = buttons.at(i).section(QLatin1Char('|'), 2);
            SlotParent parent;
            ZWMessageBox box(&parent, QLatin1String(kText), type);
            // open() returns at once, whereas exec() would block here and the click below would
            // never be sent.
            box.open();
            QPushButton *b = buttonsOf(box).at(i);
            QTest::mouseClick(b, Qt::LeftButton);
            if (action == QLatin1String("accept")) {
                QVERIFY(!box.isVisible());
                QCOMPARE(box.result(), int(QDialog::Accepted));
            } else if (action == QLatin1String("reject")) {
                // QDialog's result is Rejected (0) before anything happens, so it is the
                // visibility check that shows the click closed the box.
                QVERIFY(!box.isVisible());
                QCOMPARE(box.result(), int(QDialog::Rejected));
            } else {
                // The parent's slot decides; the box stays open.
                QVERIFY2(box.isVisible(), qPrintable(buttons.at(i)));
                // "parent " is seven characters long, so mid(7) leaves the slot's name. For
                // "disabled" the name is empty and the parent must not have been called at all.
                const QString slot = action.startsWith(QLatin1String("parent ")) ? action.mid(7) : QString();
                QCOMPARE(parent.calls, slot.isEmpty() ? QStringList{} : QStringList{slot});
            }
        }
    }

    void escapeRejects_data() { layouts_data(); }
    // Goes through all the types, including those with no button, a disabled button or a timer,
    // and builds them without a parent. As the result is Rejected from the start, the hidden box
    // is what proves that the key took effect.
    void escapeRejects()
    {
        QFETCH(int, type);
        ZWMessageBox box(nullptr, QLatin1String(kText), type);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::keyClick(&box, Qt::Key_Escape);
        QVERIFY(!box.isVisible());
        QCOMPARE(box.result(), int(QDialog::Rejected));
    }

    // Covers the two ways in which there is nobody to call: a parent that is a plain QWidget
    // without ZWDeviceCheckOwner, and no parent at all. In both cases the click must do nothing
    // and the box must stay open.
    void aParentWithoutTheSlotLeavesTheButtonWithoutEffect()
    {
        QWidget plain;
        ZWMessageBox box(&plain, QLatin1String(kText), ZWMessageBox::RETRY_CONNECT_TYPE);
        box.open();
        QTest::mouseClick(buttonsOf(box).at(0), Qt::LeftButton);
        QVERIFY(box.isVisible());
        ZWMessageBox orphan(nullptr, QLatin1String(kText), ZWMessageBox::DISCONNECT_DEVICE_TYPE);
        orphan.open();
        QTest::mouseClick(buttonsOf(orphan).at(0), Qt::LeftButton);
        QVERIFY(orphan.isVisible());
    }

    void linkInTheTextOpensInTheBrowser()
    {
        // Created before the link is activated, so that the address ends up in catcher.opened,
        // where the test can compare it.
        dialogtest::UrlCatcher catcher;
        ZWMessageBox box(nullptr,
                         QStringLiteral("<p align=center><font size=4>See <a href=\"http://www.zephrane.com/help\">help</a></font></p>"),
                         ZWMessageBox::INFO_TYPE);
        auto *label = box.findChild<QLabel *>(QStringLiteral("msg"));
        // Only mouse access to links is allowed: the text cannot be selected, and links cannot be
        // reached by keyboard.
        QCOMPARE(label->textInteractionFlags(), Qt::LinksAccessibleByMouse);
        // Emitting the label's signal spares the test from finding the link's pixel position,
        // which depends on the font and the layout.
        emit label->linkActivated(QStringLiteral("http://www.zephrane.com/help"));
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("http://www.zephrane.com/help"))});
        box.open();
        QTest::mouseClick(buttonsOf(box).at(0), Qt::LeftButton);
        QCOMPARE(box.result(), int(QDialog::Accepted));
    }

    void autoCloseAcceptsAfterThreeSeconds()
    {
        // Other tests build this type too and may already have logged the same line, so the count
        // is compared with its earlier value and not with 1.
        const int lines = kittest::logCount(QStringLiteral("[ZWMessageBox][ZWMessageBox]--AUTOCLOSEUI_TYPE"));
        QElapsedTimer clock;
        // Started before the box is built, because the timer already runs once the constructor
        // returns, as checked below. Starting the clock later would measure too short a time.
        clock.start();
        ZWMessageBox box(nullptr, QLatin1String(kText), ZWMessageBox::AUTOCLOSEUI_TYPE);
        QCOMPARE(kittest::logCount(QStringLiteral("[ZWMessageBox][ZWMessageBox]--AUTOCLOSEUI_TYPE")), lines + 1);
        auto *timer = box.findChild<QTimer *>(QStringLiteral("autoCloseTimer"));
        QVERIFY(timer && timer->isSingleShot() && timer->isActive());
        QCOMPARE(timer->interval(), 3000);
        // exec() blocks until the timer closes the box. The limit that follows is 3000 ms less 5
        // %, which is 2850 ms.
        QCOMPARE(box.exec(), int(QDialog::Accepted));
        // Coarse timers may fire up to 5 % early.
        QVERIFY(clock.elapsed() >= 2850);
    }

    // Style 1 is logged as DEV_IN and style 2 as DEV_OFF. Both enable OK as long as the serial
    // equals the active one, letter case included, so "sn-active" does not count. Without an
    // active profile no serial matches.
    void waitDevice_data()
    {
        QTest::addColumn<bool>("profile");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("arrival of the active device") << true << 1 << "SN-ACTIVE" << true;
        QTest::newRow("removal of the active device") << true << 2 << "SN-ACTIVE" << true;
        QTest::newRow("another device") << true << 1 << "SN-OTHER" << false;
        QTest::newRow("serial in another case") << true << 1 << "sn-active" << false;
        QTest::newRow("no active profile") << false << 1 << "SN-ACTIVE" << false;
    }
    void waitDevice()
    {
        QFETCH(bool, profile);
        QFETCH(int, style);
        QFETCH(QString, serial);
        QFETCH(bool, enabled);
        // A pointer, so that the profile exists only in the rows that ask for it yet lives until
        // the end of the test. Being declared before the box, it is also destroyed after it.
        std::unique_ptr<dialogtest::ActiveProfile> active;
        if (profile)
            active = std::make_unique<dialogtest::ActiveProfile>(
                QStringLiteral("SN-ACTIVE"), QVector<ZWUserProfile::DEVINFO>{dialogtest::device(QStringLiteral("SN-ACTIVE"), 7, true)});
        ZWMessageBox box(nullptr, QLatin1String(kText), ZWMessageBox::WAIT_DEVICE_TYPE);
        auto *ok = box.findChild<QPushButton *>(QStringLiteral("btnRegister"));
        QVERIFY(!ok->isEnabled());

        // The box logs each broadcast, whether or not the serial matches, so the line is expected
        // in the disabled rows as well. The text must agree with the log letter for letter.
        const QString line = QStringLiteral("[ZWMessageBox][BroardcastDevChange]the %1 receive %2 singal")
                                 .arg(serial, style == 1 ? QStringLiteral("DEV_IN") : QStringLiteral("DEV_OFF"));
        const int before = kittest::logCount(line);
        // The manager's signal is emitted directly, so no real device is needed. The button is
        // checked straight afterwards without running an event loop, so the box has to react
        // within the emit.
        emit dialogtest::mgr()->BroardcastDevChange(style, serial);
        QCOMPARE(ok->isEnabled(), enabled);
        QCOMPARE(kittest::logCount(line), before + 1);

        // Once enabled it stays so, and OK accepts.
        emit dialogtest::mgr()->BroardcastDevChange(3 - style, QStringLiteral("SN-OTHER"));
        // 3 - style swaps 1 and 2, so the second broadcast is the opposite event for a device that
        // is not active. It must neither disable an enabled button nor enable a disabled one.
        QCOMPARE(ok->isEnabled(), enabled);
        if (enabled) {
            box.open();
            QTest::mouseClick(ok, Qt::LeftButton);
            QCOMPARE(box.result(), int(QDialog::Accepted));
        }
    }

    void broadcastsReachOnlyTheWaitingType()
    {
        dialogtest::ActiveProfile active(QStringLiteral("SN-ACTIVE"), {dialogtest::device(QStringLiteral("SN-ACTIVE"), 7, true)});
        ZWMessageBox box(nullptr, QLatin1String(kText), ZWMessageBox::INFO_TYPE);
        auto *ok = box.findChild<QPushButton *>(QStringLiteral("btnRegister"));
        // OK of this type starts enabled, so it is disabled by hand. Otherwise a broadcast that
        // wrongly reached the box would leave no trace.
        ok->setEnabled(false);
        emit dialogtest::mgr()->BroardcastDevChange(1, QStringLiteral("SN-ACTIVE"));
        QVERIFY(!ok->isEnabled());
    }

    // Restore is enabled when at least one registered device has a file named after its product
    // id: with ids 100 and 200, "200.mbk" alone is enough. An empty list of files means that no
    // folder is made, while a list holding one empty name makes the folder and leaves it empty.
    void restoreNeedsABackupOfARegisteredDevice_data()
    {
        QTest::addColumn<bool>("profile");
        QTest::addColumn<QList<int>>("pids");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("no Backups folder") << true << QList<int>{100, 200} << QStringList{} << false;
        QTest::newRow("empty Backups folder") << true << QList<int>{100, 200} << QStringList{""} << false;
        QTest::newRow("second device has one") << true << QList<int>{100, 200} << QStringList{"200.mbk"} << true;
        QTest::newRow("first device has one") << true << QList<int>{100, 200} << QStringList{"100.mbk"} << true;
        QTest::newRow("backup of an unregistered product") << true << QList<int>{100} << QStringList{"300.mbk"} << false;
        QTest::newRow("named by serial, not product id") << true << QList<int>{100} << QStringList{"SN-0.mbk"} << false;
        QTest::newRow("no registered device") << true << QList<int>{} << QStringList{"100.mbk"} << false;
        QTest::newRow("no active profile") << false << QList<int>{} << QStringList{"100.mbk"} << false;
    }
    void restoreNeedsABackupOfARegisteredDevice()
    {
        QFETCH(bool, profile);
        QFETCH(QList<int>, pids);
        QFETCH(QStringList, files);
        QFETCH(bool, enabled);
        const QString backups = dialogtest::programDir() + QStringLiteral("/Backups");
        for (const QString &name : files) {
            QVERIFY(QDir().mkpath(backups));
            if (!name.isEmpty())
                QVERIFY(dialogtest::writeFile(backups + QLatin1Char('/') + name, "backup"));
        }
        // Serials are numbered by position, so ids {100, 200} become SN-0 with 100 and SN-1 with
        // 200. The row with "SN-0.mbk" therefore names a real serial and still must not enable
        // Restore.
        QVector<ZWUserProfile::DEVINFO> devices;
        for (int i = 0; i < pids.size(); ++i)
            devices << dialogtest::device(QStringLiteral("SN-%1").arg(i), pids.at(i), false);
        std::unique_ptr<dialogtest::ActiveProfile> active;
        if (profile)
            active = std::make_unique<dialogtest::ActiveProfile>(QStringLiteral("SN-0"), devices);

        // Built last, once the files and the profile are in place, because the button's state is
        // read right after construction.
        ZWMessageBox box(nullptr, QLatin1String(kText), ZWMessageBox::BACKUP_RESTORE_TYPE);
        QCOMPARE(box.findChild<QPushButton *>(QStringLiteral("btnRestore0"))->isEnabled(), enabled);
        // Backup does not depend on existing files or on a profile, so it stays enabled in all
        // rows.
        QVERIFY(box.findChild<QPushButton *>(QStringLiteral("btnBackup"))->isEnabled());
    }

    // The row without a unit shows that the runner is still called once, with an empty list, and
    // that the box is accepted all the same.
    void backupAndRestoreRunTheBackupDialog_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("connected");
        QTest::newRow("backup of two units") << "btnBackup" << 0 << 2;
        QTest::newRow("restore of two units") << "btnRestore0" << 1 << 2;
        QTest::newRow("backup with no unit") << "btnBackup" << 0 << 0;
    }
    void backupAndRestoreRunTheBackupDialog()
    {
        QFETCH(QString, button);
        QFETCH(int, mode);
        QFETCH(int, connected);
        // The file matches product id 100 of the profile's device. Without it Restore would be
        // disabled and the click in the restore row would do nothing.
        QVERIFY(dialogtest::writeFile(dialogtest::programDir() + QStringLiteral("/Backups/100.mbk"), "backup"));
        dialogtest::ActiveProfile active(QStringLiteral("SN-A"), {dialogtest::device(QStringLiteral("SN-A"), 100, true)});
        QVector<ZWUserProfile::DEVINFO> units;
        // Two connected units become SN-A with id 100 and SN-B with id 101. The profile knows only
        // SN-A, so finding both in the runner's list shows that it comes from the connected
        // devices.
        for (int i = 0; i < connected; ++i)
            units << dialogtest::device(QStringLiteral("SN-%1").arg(QChar('A' + i)), 100 + i, true);
        dialogtest::mgr()->SetDevList(units);

        QList<BackupCall> calls;
        ZWMessageBox box(nullptr, QLatin1String(kText), ZWMessageBox::BACKUP_RESTORE_TYPE);
        // Opacity and visibility are copied during the call, as the box is already closed when the
        // checks below run. A failing QCOMPARE returns from the lambda only; no record is added
        // then, and the size check fails as well.
        ZWMessageBox::setBackupRunner([&](const QVector<ZWUserProfile::DEVINFO> &devices, int m, QWidget *parent) {
            QCOMPARE(parent, &box);
            calls.append({devices, m, parent->windowOpacity(), parent->isVisible()});
        });
        box.open();
        QTest::mouseClick(box.findChild<QPushButton *>(button), Qt::LeftButton);

        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.at(0).mode, mode);
        QCOMPARE(calls.at(0).devices.size(), connected);
        for (int i = 0; i < connected; ++i)
            QCOMPARE(calls.at(0).devices.at(i).sSn, units.at(i).sSn);
        // Invisible but open while the backup dialog runs, accepted after.
        QCOMPARE(calls.at(0).opacity, 0.0);
        QVERIFY(calls.at(0).boxVisible);
        QVERIFY(!box.isVisible());
        QCOMPARE(box.result(), int(QDialog::Accepted));
    }

    // init() has cleared the runner and none is set here, so the click finds nothing to run and
    // must still close the box as accepted.
    void backupWithoutABackupDialogStillAccepts()
    {
        ZWMessageBox box(nullptr, QLatin1String(kText), ZWMessageBox::BACKUP_RESTORE_TYPE);
        box.open();
        QTest::mouseClick(box.findChild<QPushButton *>(QStringLiteral("btnBackup")), Qt::LeftButton);
        QCOMPARE(box.result(), int(QDialog::Accepted));
        QCOMPARE(box.windowOpacity(), 0.0); // made invisible for the backup, as with a dialog
    }

    // Type 20 works on the active device alone: its restore file is named by
    // the serial and only that unit is backed up.
    void activeDeviceBackupLayout()
    {
        // Named by serial, unlike the product id names of BACKUP_RESTORE_TYPE. Two units are
        // connected below, so a backup that took the whole device list would show up as two
        // devices.
        QVERIFY(dialogtest::writeFile(dialogtest::programDir() + QStringLiteral("/Backups/SN-B.mbk"), "backup"));
        dialogtest::ActiveProfile active(QStringLiteral("SN-B"), {dialogtest::device(QStringLiteral("SN-B"), 100, true)});
        dialogtest::mgr()->SetDevList({dialogtest::device(QStringLiteral("SN-A"), 100, true), dialogtest::device(QStringLiteral("SN-B"), 101, true)});
        QList<BackupCall> calls;
        // The 0 and true only fill the opacity and visibility fields, which this test does not
        // check.
        ZWMessageBox::setBackupRunner([&](const QVector<ZWUserProfile::DEVINFO> &devices, int m, QWidget *) {
            calls.append({devices, m, 0, true});
        });

        ZWMessageBox restoreBox(nullptr, QLatin1String(kText), 20);
        auto *restore = restoreBox.findChild<QPushButton *>(QStringLiteral("btnRestore0"));
        QVERIFY(restore->isEnabled());
        restoreBox.open();
        QTest::mouseClick(restore, Qt::LeftButton);
        // For type 20 a click on the enabled Restore button neither calls the runner nor closes
        // the box, unlike the Backup button tested next.
        QVERIFY(calls.isEmpty());
        QVERIFY(restoreBox.isVisible());

        ZWMessageBox backupBox(nullptr, QLatin1String(kText), 20);
        backupBox.open();
        QTest::mouseClick(backupBox.findChild<QPushButton *>(QStringLiteral("btnBackup")), Qt::LeftButton);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.at(0).mode, 0);
        QCOMPARE(calls.at(0).devices.size(), 1);
        QCOMPARE(calls.at(0).devices.at(0).sSn, QStringLiteral("SN-B"));
        QCOMPARE(backupBox.result(), int(QDialog::Accepted));
    }

    // The older backup column's buttons back up or restore the active
    // device of the active profile, as its newer form does.
    void oldBackupLayoutWorksOnTheActiveDevice_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("mode");
        QTest::newRow("backup") << "btnBackup" << 0;
        QTest::newRow("restore") << "btnRestore0" << 1;
    }
    void oldBackupLayoutWorksOnTheActiveDevice()
    {
        QFETCH(QString, button);
        QFETCH(int, mode);
        ZWConfigureMgr *settings = ZWConfigureMgr::getInstance();
        const QString saved = settings->getValue(QStringLiteral("activeSN"), 2);
        // Set before the box is built, since type 7 looks up its restore file by this stored
        // serial. The active profile below names the same unit, SN-B.
        settings->setValue(QStringLiteral("activeSN"), QStringLiteral("SN-B"), 2);
        QVERIFY(dialogtest::writeFile(dialogtest::programDir() + QStringLiteral("/Backups/SN-B.mbk"), "backup"));
        dialogtest::ActiveProfile active(QStringLiteral("SN-B"), {dialogtest::device(QStringLiteral("SN-B"), 100, true)});
        dialogtest::mgr()->SetDevList({dialogtest::device(QStringLiteral("SN-A"), 100, true), dialogtest::device(QStringLiteral("SN-B"), 101, true)});
        QList<BackupCall> calls;
        ZWMessageBox::setBackupRunner([&](const QVector<ZWUserProfile::DEVINFO> &devices, int m, QWidget *) {
            calls.append({devices, m, 0, true});
        });
        ZWMessageBox box(nullptr, QLatin1String(kText), ZWMessageBox::ACTIVE_BACKUP_OLD_TYPE);
        box.open();
        QTest::mouseClick(box.findChild<QPushButton *>(button), Qt::LeftButton);
        // Put back before the checks, because a failing check leaves the test at once and later
        // tests would then see SN-B as the stored serial.
        settings->setValue(QStringLiteral("activeSN"), saved, 2);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.at(0).mode, mode);
        QCOMPARE(calls.at(0).devices.size(), 1);
        QCOMPARE(calls.at(0).devices.at(0).sSn, QStringLiteral("SN-B"));
        QCOMPARE(box.result(), int(QDialog::Accepted));
    }

    // Type 7 finds its restore file by the serial stored as "activeSN".
    void oldBackupLayoutReadsTheStoredActiveSerial()
    {
        ZWConfigureMgr *settings = ZWConfigureMgr::getInstance();
        const QString saved = settings->getValue(QStringLiteral("activeSN"), 2);
        settings->setValue(QStringLiteral("activeSN"), QStringLiteral("SN-7"), 2);
        // No active profile is set up in this test, so the stored "SN-7" is what links the box to
        // this file.
        QVERIFY(dialogtest::writeFile(dialogtest::programDir() + QStringLiteral("/Backups/SN-7.mbk"), "backup"));
        {
            // The inner block destroys the box before the stored serial is put back.
            ZWMessageBox box(nullptr, QLatin1String(kText), 7);
            QVERIFY(box.findChild<QPushButton *>(QStringLiteral("btnRestore0"))->isEnabled());
            // The box is never shown, so isVisible() would be false for each of its children.
            // isHidden() is true only for a widget that is itself hidden. The three buttons of
            // this layout stand outside the button box, or buttonsOf() would not find them in
            // layouts().
            QVERIFY(box.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->isHidden());
        }
        settings->setValue(QStringLiteral("activeSN"), saved, 2);
    }

private:
    // The manager's device list as init() found it. cleanup() hands it back, so a test may replace
    // the list freely.
    QVector<ZWUserProfile::DEVINFO> m_savedDevices;
};

// The moc include has to follow the classes, because both Q_OBJECT classes are defined in this
// source file and their generated code needs the full definitions.
ZW_TEST(MessageBoxTest)
#include "tst_messagebox.moc"
