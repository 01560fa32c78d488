// The update check dialog against the stand-in web services: the periodic
// thread gone exactly while it lives, the progress bar, failed checks in
// both modes, Cancel during a check, the tray broadcast and the list.
#include "ZWCheckDlg.h"
#include "ZWUpdateDlg.h"
#include "UpdateMonitorThread.h"
#include "updatetest.h"

#include <QProgressBar>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace updatetest;
using namespace ctrlweb;

namespace {
const QString kA = QStringLiteral("0783AAAA0001");
const QString kB = QStringLiteral("0790BBBB0002");

QProgressBar *bar(QWidget *dialog)
{
    return dialog->findChild<QProgressBar *>(QStringLiteral("progressBar"));
}

// The update keys of the rows a list shows.
QStringList listedKeys(QDialog &dialog)
{
    QStringList keys;
    for (QTreeWidgetItemIterator it(dialog.findChild<QTreeWidget *>()); *it; ++it)
        if (!(*it)->text(ZWUpdateDlg::KeyColumn).isEmpty())
            keys << (*it)->text(ZWUpdateDlg::KeyColumn);
    return keys;
}

Reply failing()
{
    Reply r = soap(noUpdateDoc());
    r.status = 500;
    return r;
}

QString trayFlags(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << QStringLiteral("%1:%2").arg(args.at(0).toInt()).arg(args.at(1).toString());
    return out.join(QLatin1Char(','));
}

// Presses Cancel once a check's facade exists (a web check is under way).
void cancelDuringACheck(ZWCheckDlg *dialog)
{
    auto *poll = new QTimer(dialog);
    QObject::connect(poll, &QTimer::timeout, dialog, [dialog, poll] {
        if (!mgr()->pCheckLib)
            return;
        poll->stop();
        dialog->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    });
    poll->start(5);
}
} // namespace

class TestCheckDialog : public QObject
{
    Q_OBJECT

    QuietUpdateThread m_quiet;
    std::unique_ptr<Web> m_web;

    // Replies, in the order of the checks: device A has software and a map,
    // B nothing; this program has a newer version.
    void serveUpdates(Reply program = soap(updateDoc(QStringLiteral("2"), QStringLiteral("6"), QStringLiteral("ZW-KEY"))),
                      int devices = 2)
    {
        WebStandIn &web = m_web->server;
        const QList<Reply> software{soap(updateDoc(QStringLiteral("5"), QStringLiteral("20"), QStringLiteral("SW-A"))),
                                    soap(noUpdateDoc())};
        web.setRoute(kSoftware, software.mid(0, devices) + QList<Reply>{program});
        web.setRoute(kPurchase, QList<Reply>{soap(updateDoc(QStringLiteral("2014"), QStringLiteral("10"), QStringLiteral("MAP-A"))),
                                             soap(noUpdateDoc())});
        web.setRoute(kWebContent, soap(webContentDoc({})));
        web.setRoute(kContentAvailable, soap(contentAvailableDoc(QString(), QStringLiteral("True"), QStringLiteral("Owned"))));
    }

private slots:
    void initTestCase() { m_web = std::make_unique<Web>(); }
    void cleanupTestCase() { m_web.reset(); }
    void init() { QVERIFY(m_web->server.reset()); }

    void layout()
    {
        ActiveProfile profile({device(kA, QStringLiteral("R500"))});
        auto dialog = std::make_unique<ZWCheckDlg>(QStringLiteral("tester"), profile.profile().vDevices, nullptr, true);
        QCOMPARE(dialog->size(), QSize(550, 200));
        QCOMPARE(dialog->objectName(), QStringLiteral("checkUpdateDialog"));
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("Checking for Updates."));
        QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("btnCancel"))->text(), QStringLiteral("    Cancel    "));
        QCOMPARE(bar(dialog.get())->maximum(), 2);
        QCOMPARE(bar(dialog.get())->value(), 0);
        emit dialog->UpdateProcUi(1);
        QCOMPARE(bar(dialog.get())->value(), 1);
    }

    // The periodic thread is stopped while the dialog exists and a new one
    // (without a check at start) runs after it.
    void updateThreadStopsForTheDialogsLife()
    {
        mgr()->restratUpdateThread();
        QVERIFY(mgr()->pUpdateThread);
        dialogstest::Boxes boxes;
        const qint64 logStart = QFileInfo(programDir() + QStringLiteral("/Stashwell.log")).size();
        auto dialog = std::make_unique<ZWCheckDlg>(QStringLiteral("tester"), QVector<ZWUserProfile::DEVINFO>{}, nullptr, false);
        QVERIFY(!mgr()->pUpdateThread);
        dialog.reset();
        QVERIFY(mgr()->pUpdateThread);
        QVERIFY(mgr()->pUpdateThread->isRunning());
        QFile log(programDir() + QStringLiteral("/Stashwell.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        log.seek(logStart);
        const QByteArray text = log.readAll();
        const qsizetype destroyed = text.indexOf("[ZWCheckDlg][~ZWCheckDlg]");
        QVERIFY(destroyed >= 0);
        QVERIFY(text.indexOf("[ZWCtrlMgr][restratUpdateThread]", destroyed) > destroyed);
        QVERIFY(text.indexOf("[ZWCheckDlg][~ZWCheckDlg]end", destroyed) > destroyed);
    }

    // All checks answer: the bar reaches devices + 1, the tray hears the
    // flags found, and the list opens over the records the checks filled.
    void success_data()
    {
        QTest::addColumn<int>("devices");
        QTest::addColumn<bool>("showUi");
        QTest::addColumn<bool>("programUpdate");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("two devices") << 2 << true << true << 7
                                     << QStringList{"ZW-KEY", "SW-A", "MAP-A"};
        QTest::newRow("no devices") << 0 << true << true << 1 << QStringList{"ZW-KEY"};
        QTest::newRow("nothing new") << 0 << true << false << 0 << QStringList{};
        QTest::newRow("quiet") << 2 << false << true << 7 << QStringList{};
    }
    void success()
    {
        QFETCH(int, devices);
        QFETCH(bool, showUi);
        QFETCH(bool, programUpdate);
        QFETCH(QStringList, keys);
        serveUpdates(programUpdate ? soap(updateDoc(QStringLiteral("2"), QStringLiteral("6"), QStringLiteral("ZW-KEY")))
                                   : soap(noUpdateDoc()),
                     devices);
        const QVector<ZWUserProfile::DEVINFO> all{device(kA, QStringLiteral("R500")), device(kB, QStringLiteral("R700"))};
        // The profile also holds a unit the dialog was not given.
        ActiveProfile profile(all + QVector<ZWUserProfile::DEVINFO>{device(QStringLiteral("0790CCCC0003"), "R900")});
        QSignalSpy tray(mgr(), QOverload<int, QString>::of(&ZWCtrlMgr::BroadcastTrayUpdate));
        QStringList listed;
        bool threadDuringList = false;
        Runner runner([&](QDialog &dialog) {
            listed = listedKeys(dialog);
            threadDuringList = mgr()->pUpdateThread != nullptr;
            return 1;
        });
        auto dialog = std::make_unique<ZWCheckDlg>(QStringLiteral("tester"), all.mid(0, devices), nullptr, showUi);
        QCOMPARE(dialog->exec(), int(QDialog::Accepted));
        QCOMPARE(bar(dialog.get())->value(), devices + 1);
        QCOMPARE(bar(dialog.get())->maximum(), devices + 1);
        QTEST(dialog->flags(), "flags");
        QCOMPARE(trayFlags(tray), QStringLiteral("%1:").arg(dialog->flags()));
        QCOMPARE(runner.kinds(), showUi ? QStringList{QStringLiteral("ZWUpdateDlg")} : QStringList{});
        QCOMPARE(listed, keys);
        QVERIFY(!threadDuringList);
        QCOMPARE(m_web->to(kSoftware).size(), devices + 1);
        dialog.reset();
        QVERIFY(!mgr()->pCheckLib);
    }

    // A failed check stops the run: no later check, no tray broadcast, no
    // list; the message with the UI, a short pause without.
    void failure_data()
    {
        QTest::addColumn<QString>("check"); // software, purchase or program
        QTest::addColumn<bool>("showUi");
        QTest::addColumn<int>("softwareRequests");
        QTest::newRow("device software") << "software" << true << 1;
        QTest::newRow("device purchase") << "purchase" << true << 1;
        QTest::newRow("this program") << "program" << true << 3;
        QTest::newRow("device software, quiet") << "software" << false << 1;
        QTest::newRow("this program, quiet") << "program" << false << 3;
    }
    void failure()
    {
        QFETCH(QString, check);
        QFETCH(bool, showUi);
        serveUpdates(check == QLatin1String("program") ? failing() : soap(noUpdateDoc()));
        if (check == QLatin1String("software"))
            m_web->server.setRoute(kSoftware, failing());
        if (check == QLatin1String("purchase"))
            m_web->server.setRoute(kPurchase, failing());
        const QVector<ZWUserProfile::DEVINFO> all{device(kA, QStringLiteral("R500")), device(kB, QStringLiteral("R700"))};
        ActiveProfile profile(all);
        QSignalSpy tray(mgr(), QOverload<int, QString>::of(&ZWCtrlMgr::BroadcastTrayUpdate));
        auto dialog = std::make_unique<ZWCheckDlg>(QStringLiteral("tester"), all, nullptr, showUi);
        QList<double> opacity;
        Runner runner;
        runner.lookAtBoxes([&](ZWMessageBox &) { opacity << dialog->windowOpacity(); });
        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
        if (showUi) {
            QCOMPARE(runner.boxTypes(), QList<int>{ZWMessageBox::INFO_TYPE});
            QCOMPARE(runner.shown.first().text, QStringLiteral("<p align=center><font size=4>Server is busy. Please try again."));
            QCOMPARE(opacity, QList<double>{1.0}); // the dialog stays in sight behind its box
            QCOMPARE(dialog->windowOpacity(), 1.0);
        } else {
            QVERIFY(runner.shown.isEmpty());
        }
        QVERIFY(tray.isEmpty());
        QTEST(int(m_web->to(kSoftware).size()), "softwareRequests");
    }

    // Cancel while a device is being checked: that check ends, the bar does
    // not move for it, no other device is checked, the program still is,
    // and the tray hears what was found; the dialog closes without a list.
    void cancelDuringADeviceCheck()
    {
        serveUpdates();
        Reply slow = soap(updateDoc(QStringLiteral("5"), QStringLiteral("20"), QStringLiteral("SW-A")));
        slow.delayMs = 1500;
        m_web->server.setRoute(kSoftware, QList<Reply>{slow, soap(updateDoc(QStringLiteral("2"), QStringLiteral("6"),
                                                                            QStringLiteral("ZW-KEY")))});
        const QVector<ZWUserProfile::DEVINFO> all{device(kA, QStringLiteral("R500")), device(kB, QStringLiteral("R700"))};
        ActiveProfile profile(all);
        QSignalSpy tray(mgr(), QOverload<int, QString>::of(&ZWCtrlMgr::BroadcastTrayUpdate));
        Runner runner([](QDialog &) { return 1; });
        auto dialog = std::make_unique<ZWCheckDlg>(QStringLiteral("tester"), all, nullptr, true);
        cancelDuringACheck(dialog.get());
        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
        // A's four calls, then the program's: B was never asked for.
        const auto software = m_web->to(kSoftware);
        QCOMPARE(software.size(), 2);
        QCOMPARE(field(software.at(0), QStringLiteral("SN")), kA);
        QCOMPARE(m_web->to(kPurchase).size(), 1);
        QCOMPARE(m_web->to(kContentAvailable).size(), 1);
        QCOMPARE(bar(dialog.get())->value(), 1); // the program's step only
        QCOMPARE(trayFlags(tray), QStringLiteral("7:"));
        QVERIFY(runner.shown.isEmpty());
    }

    // Cancel while the program itself is checked (no devices): the dialog
    // closes, and the tray still hears the result when the check returns.
    void cancelDuringTheProgramCheck()
    {
        Reply slow = soap(updateDoc(QStringLiteral("2"), QStringLiteral("6"), QStringLiteral("ZW-KEY")));
        slow.delayMs = 1000;
        m_web->server.setRoute(kSoftware, slow);
        ActiveProfile profile({});
        QSignalSpy tray(mgr(), QOverload<int, QString>::of(&ZWCtrlMgr::BroadcastTrayUpdate));
        Runner runner([](QDialog &) { return 1; });
        auto dialog = std::make_unique<ZWCheckDlg>(QStringLiteral("tester"), QVector<ZWUserProfile::DEVINFO>{}, nullptr, true);
        cancelDuringACheck(dialog.get());
        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
        QCOMPARE(trayFlags(tray), QStringLiteral("1:"));
        QVERIFY(runner.shown.isEmpty());
        QCOMPARE(bar(dialog.get())->value(), 1);
    }
};

ZW_TEST(TestCheckDialog)
#include "tst_checkdlg.moc"
