// What the update dialogs ask of the manager besides the checks: the
// facade's progress and messages relayed, the web-service locks released
// (a waiting check ends at once), this program's update folder and the
// setting that lets its setup program start, starting programs, and which
// shop links are opened.
#include "ctrlweb.h"
#include "zepLib2.h"
#include "zepUtility.h"
#include "zwProcessStarter.h"
#include "zwUrlOpener.h"
#include "zwtest.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>

using namespace ctrltest;
using namespace ctrlweb;

namespace {
const QString kSupportUnit = QStringLiteral("0783AAAA0001");

// A null value removes the key and any other value, an empty string included, is stored, so a
// caller can test a setting that is absent. The local QSettings writes its pending change when it
// is destroyed on return, so the file is up to date before the caller asks the manager.
void setSupportSetting(const QString &key, const QString &value)
{
    QSettings ini(ZWConfigureMgr::appSettingsPath(), QSettings::IniFormat);
    if (value.isNull())
        ini.remove(key);
    else
        ini.setValue(key, value);
}

// Joins the arguments of one caught signal into a single text, so one comparison covers their
// number, order and values: a signal with 2, 125 and 40 gives "2,125,40".
QString args(const QList<QVariant> &list)
{
    QStringList out;
    for (const QVariant &v : list)
        out << v.toString();
    return out.join(QLatin1Char(','));
}
} // namespace

// The tests share only m_web, which is started once and reset before each of them. Each test
// builds its own Rig first and the manager after it, so the manager is destroyed before the Rig it
// was set up from.
class TestCtrlUpdateSupport : public QObject
{
    Q_OBJECT

    WebStandIn m_web;

private slots:
    // A failure here makes Qt Test skip the test functions, so none of them runs against a server
    // that is not listening.
    void initTestCase() { QVERIFY2(m_web.start(), qPrintable(m_web.errorString())); }
    // Clears what the test or data row before left in m_web; Qt Test calls init() before every
    // data row as well, not just once per function.
    void init() { QVERIFY(m_web.reset()); }

    void relaysTheFacadesSignals()
    {
        Rig rig;
        auto mgr = Rig::manager();
        QVERIFY(mgr->pLib);
        QSignalSpy download(mgr.get(), &ZWCtrlMgr::DownloadTimeRemaining);
        QSignalSpy unzip(mgr.get(), &ZWCtrlMgr::UnzipTimeRemaining);
        QSignalSpy install(mgr.get(), &ZWCtrlMgr::InstallTimeRemaining);
        QSignalSpy messages(mgr.get(), &ZWCtrlMgr::LibraryMessages);
        // The signals are emitted straight on the facade, so no download or installation is needed
        // and only the relay is tested. The three numbers differ, so arguments passed on in the
        // wrong order would show up in the comparison with "2,125,40".
        emit mgr->pLib->DownloadTimeRemaining(2, 125, 40);
        emit mgr->pLib->UnzipTimeRemaining(1, 0, 0);
        emit mgr->pLib->InstallTimeRemaining(3, 0, 100);
        emit mgr->pLib->LibraryMessages(QStringLiteral("Start Install"), 0x2D0);
        // No event loop runs between the emits and this line, so the relay has to deliver
        // directly; a queued one would leave the spies empty here.
        QCOMPARE(download.size(), 1);
        QCOMPARE(args(download.first()), QStringLiteral("2,125,40"));
        QCOMPARE(args(unzip.first()), QStringLiteral("1,0,0"));
        QCOMPARE(args(install.first()), QStringLiteral("3,0,100"));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().at(0).toString(), QStringLiteral("Start Install"));
        QCOMPARE(messages.first().at(1).value<quint32>(), quint32(0x2D0));
    }

    // The check facade goes at once from pCheckLib, its instance only when
    // the event loop is back; without one nothing happens but pLib's call.
    void releaseDropsTheCheckFacadeLater()
    {
        Rig rig;
        auto mgr = Rig::manager();
        // The first call is made while there is no check facade, which covers the null case before
        // one is planted below.
        mgr->releaseWebServiceLocks();
        QVERIFY(!mgr->pCheckLib);
        // The QPointer turns null when the object is deleted, which is how the test tells "dropped
        // from pCheckLib" from "destroyed".
        QPointer<zepLib2> check = new zepLib2(mgr.get(), QStringLiteral("zepLib2-CheckUpdate"));
        mgr->pCheckLib = check.data();
        mgr->releaseWebServiceLocks();
        QVERIFY(!mgr->pCheckLib);
        QVERIFY(check);
        // The test function does not return to an event loop, so the posted deletion is delivered
        // by hand. Only after this may the object be gone; the check before it shows that it still
        // lived when the release returned.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!check);
    }

    // A manual check waiting for a slow service ends as soon as the locks
    // are released, with the failure of a check that got no answer.
    void releaseEndsAWaitingCheck()
    {
        Rig rig;
        rig.addProfile(QStringLiteral("alice"), {kSupportUnit + QStringLiteral("|Car|PNDTOK-secret")});
        rig.makeDeviceDb("insert into PNDs(sn, model, version, mapversion) values('" + kSupportUnit.toLatin1() + "', 'Z5', '5.10', '|');");
        pointAt(m_web);
        m_web.setRoute(kLogin, soap(loginDoc(QStringLiteral("UT-secret"), QStringLiteral("1"))));
        auto mgr = Rig::manager();
        QString message;
        QVERIFY(mgr->UserLogin(QStringLiteral("alice"), QStringLiteral("pw"), message, false, true));
        Reply slow = soap(noUpdateDoc());
        // Longer than the 15 seconds allowed below, so a check that sat out the reply instead of
        // ending at the release would fail the time limit.
        slow.delayMs = 20000;
        m_web.setRoute(kSoftware, slow);
        bool released = false;
        auto *poll = new QTimer(mgr.get());
        // CheckDevUpdate() blocks this function, so the release has to come from a timer that
        // fires in the event loop the check runs while it waits. Both conditions are needed: the
        // facade must be published and the request must have reached the server, otherwise the
        // release could come before there is a wait to end.
        connect(poll, &QTimer::timeout, mgr.get(), [&] {
            if (!mgr->pCheckLib || requestsTo(m_web, kSoftware).isEmpty())
                return;
            poll->stop();
            released = true;
            mgr->releaseWebServiceLocks();
        });
        poll->start(20);
        QElapsedTimer clock;
        clock.start();
        // 128 is the result of a failed check, the same value a reply with status 500 gives in the
        // manual device check.
        QCOMPARE(mgr->CheckDevUpdate(QStringLiteral("alice"), kSupportUnit), 128);
        QVERIFY(released);
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!mgr->pCheckLib);
        // The timer's slot refers to local variables, so it is deleted while they still exist.
        // Deleting it here also takes it out of the manager's children, so the manager does not
        // delete it a second time.
        delete poll;
    }

    // Below the private temporary folder held, shown by its name.
    void selfUpdateFolder()
    {
        QCOMPARE(ZWCtrlMgr::selfUpdateFolder(), zepUtility::privateTempFolder() + QStringLiteral("/Download"));
        // Only the part for the private folder may change in the shown path; the "/Download"
        // behind it stays as it is.
        QCOMPARE(ZWCtrlMgr::shownPath(ZWCtrlMgr::selfUpdateFolder()),
                 zepUtility::privateTempFolderPath() + QStringLiteral("/Download"));
    }

    void startDownloadedSetup_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("start");
        // The null string reaches setSupportSetting() and removes the key, so this row tests the
        // default, which is not to start.
        QTest::newRow("absent") << QString() << false;
        QTest::newRow("true") << "true" << true;
        QTest::newRow("false") << "false" << false;
        // Only the exact lower-case text "true" switches the setting on. A QVariant conversion to
        // bool would also accept "1" and "TRUE", so these two rows would fail if the text
        // comparison were replaced by toBool().
        QTest::newRow("1") << "1" << false;
        QTest::newRow("TRUE") << "TRUE" << false;
    }
    void startDownloadedSetup()
    {
        QFETCH(QString, stored);
        Rig rig;
        auto mgr = Rig::manager();
        setSupportSetting(QStringLiteral("StartDownloadedSetup"), stored);
        QTEST(mgr->IsStartDownloadedSetup(), "start");
        setSupportSetting(QStringLiteral("StartDownloadedSetup"), QString());
    }

    void startProgramThroughTheStarter()
    {
        Rig rig;
        auto mgr = Rig::manager();
        zwRecordingProcessStarter starter;
        mgr->setProcessStarter(&starter);
        QVERIFY(mgr->startProgram(QStringLiteral("/tmp/x/Zw_Setup.exe"), {QStringLiteral("/L0009")}));
        // The recording starter now reports failure, and startProgram() must hand that result on.
        // The attempt is still recorded, which is why two starts are counted below although only
        // one succeeded.
        starter.result = false;
        QVERIFY(!mgr->startProgram(QStringLiteral("/tmp/y"), {}));
        QCOMPARE(starter.starts.size(), 2);
        QCOMPARE(starter.starts.first().program, QStringLiteral("/tmp/x/Zw_Setup.exe"));
        QCOMPARE(starter.starts.first().arguments, QStringList{QStringLiteral("/L0009")});
        // The starter is a local declared after the manager and so is destroyed before it. Without
        // this the manager would hold a dangling pointer during its own destruction.
        mgr->setProcessStarter(nullptr);
    }

    void webLinks_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened"); // empty: refused
        QTest::newRow("https") << "https://shop.example/maps?id=7" << "https://shop.example/maps?id=7";
        QTest::newRow("http") << "http://shop.example/a" << "http://shop.example/a";
        // QUrl turns the scheme into lower case, so the address is accepted and the opener gets it
        // as "https".
        QTest::newRow("upper-case scheme") << "HTTPS://shop.example/" << "https://shop.example/";
        // Spaces and the line feed around the address are dropped before it is judged and opened.
        QTest::newRow("blanks around") << "  https://shop.example/b \n" << "https://shop.example/b";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("no scheme") << "shop.example/maps" << "";
        // The scheme alone is not enough: with three slashes the host is empty and "/maps" is only
        // a path, so the link is refused.
        QTest::newRow("no host") << "https:///maps" << "";
        QTest::newRow("file") << "file:///etc" << "";
        QTest::newRow("local folder") << "/tmp" << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << "";
        QTest::newRow("ftp") << "ftp://shop.example/x" << "";
        QTest::newRow("other program") << "mailto:shop@shop.example" << "";
    }
    void webLinks()
    {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        Rig rig;
        auto mgr = Rig::manager();
        zwRecordingUrlOpener opener;
        mgr->setUrlOpener(&opener);
        // The return value tells whether the link was opened, so an empty "opened" column has to
        // come with false.
        QCOMPARE(mgr->openWebLink(address), !opened.isEmpty());
        if (opened.isEmpty()) {
            QVERIFY(opener.opened.isEmpty()); // not even handed to the opener (nothing refused there)
        } else {
            // Compared as QUrl and as a whole list, so the link must have been handed over exactly
            // once.
            QCOMPARE(opener.opened, QList<QUrl>{QUrl(opened)});
        }
        QVERIFY(opener.refused.isEmpty());
        mgr->setUrlOpener(nullptr);
    }
};

ZW_TEST(TestCtrlUpdateSupport)
#include "tst_updatesupport.moc"
