// The purchased-content list in table Unlocks, read back with the sqlite3
// shell; its writes on the update thread while the GUI thread writes
// device.db; and the logs of a whole run, searched for secrets.
#include "UpdateMonitorThread.h"
#include "ctrlweb.h"
#include "zwtest.h"

#include <QSignalSpy>

using namespace ctrltest;
using namespace ctrlweb;

namespace {
const QString kA = QStringLiteral("0783AAAA0001");
} // namespace

class TestCtrlPurchase : public QObject
{
    Q_OBJECT

    WebStandIn m_web;

    std::unique_ptr<ZWCtrlMgr> withUsers(Rig &rig, const QByteArray &rows = QByteArray())
    {
        for (const char *user : {"alice", "bob"})
            rig.addProfile(QLatin1String(user), {kA + QStringLiteral("|Car|PNDTOK-secret")});
        rig.makeDeviceDb("insert into PNDs(sn, model, version, mapversion) values('" + kA.toLatin1()
                         + "', 'Z5', '5.10', '2013.1|2.0');" + rows);
        pointAt(m_web);
        m_web.setRoute(kLogin, soap(loginDoc(QStringLiteral("UT-secret"), QStringLiteral("1"))));
        auto mgr = Rig::manager();
        QString message;
        for (const char *user : {"bob", "alice"})
            if (!mgr->UserLogin(QLatin1String(user), QStringLiteral("pw-Secret-1"), message, true, true))
                return nullptr;
        m_web.clearRequests();
        return mgr;
    }

    static ZWUserProfile::DEVINFO device(ZWCtrlMgr *mgr, const QString &user)
    {
        return mgr->GetUserProfile(user)->vDevices.first();
    }

    static QByteArray unlocks(const Rig &rig)
    {
        return sqlite3(rig.deviceDb(), "select id || ' ' || name || ' ' || sn || ' ' || account || ' ' || sync || ' ' "
                                       "|| category from Unlocks order by id;");
    }

private slots:
    void initTestCase() { QVERIFY2(m_web.start(), qPrintable(m_web.errorString())); }
    void init() { QVERIFY(m_web.reset()); }

    void purchasedContentRows()
    {
        Rig rig;
        auto mgr = withUsers(rig, "insert into Unlocks(id, name, sn, account, sync, category) "
                                  "values(7, 'Old', 'other', 'carl', 0, 2);");
        QVERIFY(mgr);
        m_web.setRoute(kWebContent, soap(webContentDoc({QStringLiteral("Maps A"), QStringLiteral("Maps B")})));
        const ZWUserProfile::DEVINFO dev = device(mgr.get(), QStringLiteral("alice"));
        QCOMPARE(mgr->CheckWebContetnt(QStringLiteral("alice"), dev), 16);
        const QByteArray first = "7 Old other carl 0 2\n8 Maps A " + kA.toLatin1() + " alice 1 1\n9 Maps B "
                                 + kA.toLatin1() + " alice 1 1";
        QCOMPARE(unlocks(rig), first);
        const auto sent = requestsTo(m_web, kWebContent);
        QCOMPARE(field(sent.first(), QStringLiteral("PNDtoken")), QStringLiteral("PNDTOK-secret"));
        QCOMPARE(field(sent.first(), QStringLiteral("Usertoken")), QStringLiteral("UT-secret"));

        // The same reply again: nothing new, both count as stored.
        QCOMPARE(mgr->CheckWebContetnt(QStringLiteral("alice"), dev), 16);
        QCOMPARE(unlocks(rig), first);

        // Another user of the same device gets rows of his own.
        QCOMPARE(mgr->CheckWebContetnt(QStringLiteral("bob"), device(mgr.get(), QStringLiteral("bob"))), 16);
        QCOMPARE(sqlite3(rig.deviceDb(), "select id from Unlocks where account = 'bob' order by id;"),
                 QByteArray("10\n11"));
    }

    void nothingStored_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("result");
        QTest::newRow("no items") << webContentDoc({}) << 0 << 0;
        // Items without a download key are not content to list.
        QTest::newRow("no keys") << gps(QStringLiteral("<Products><Item><Contents><Item><ProductDesc>X</ProductDesc>"
                                                        "</Item></Contents></Item></Products>")) << 0 << 0;
        QTest::newRow("unreadable") << QStringLiteral("<Reply><a>1</a></Reply>") << 0 << 0;
        QTest::newRow("failed") << webContentDoc({QStringLiteral("X")}) << 500 << 128;
    }

    void nothingStored()
    {
        QFETCH(QString, document);
        QFETCH(int, status);
        QFETCH(int, result);
        Rig rig;
        auto mgr = withUsers(rig);
        QVERIFY(mgr);
        Reply reply = soap(document);
        reply.status = status;
        m_web.setRoute(kWebContent, reply);
        QCOMPARE(mgr->CheckWebContetnt(QStringLiteral("alice"), device(mgr.get(), QStringLiteral("alice"))), result);
        QCOMPARE(sqlite3(rig.deviceDb(), "select count(*) from Unlocks;"), QByteArray("0"));
        QVERIFY(!mgr->pCheckLib);
    }

    void namedContentStoredAgain_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QByteArray>("row");
        QTest::newRow("new content") << "New content is available: 3.2" << QByteArray("3.2|1|New content is available: 3.2");
        QTest::newRow("other reason") << "Renewed" << QByteArray("3.2|0|Renewed");
        QTest::newRow("other case") << "new content is available" << QByteArray("3.2|0|new content is available");
    }

    // A named content stored before keeps its row (and id); version and
    // detail follow the reply, sync only for new content.
    void namedContentStoredAgain()
    {
        QFETCH(QString, reason);
        QFETCH(QByteArray, row);
        Rig rig;
        auto mgr = withUsers(rig, "insert into Unlocks(id, name, sn, account, sync, category, version, detail) "
                                  "values(4, 'Alert pack', '" + kA.toLatin1() + "', 'alice', 0, 1, '1.0', 'old');");
        QVERIFY(mgr);
        m_web.setRoute(kContentAvailable, soap(contentAvailableDoc(QStringLiteral("DL"), QStringLiteral("False"), reason)));
        QString out;
        const ZWUserProfile::DEVINFO dev = device(mgr.get(), QStringLiteral("alice"));
        QCOMPARE(mgr->CheckSpecifiedContentUpdate(QStringLiteral("alice"), dev, out), 32);
        QCOMPARE(field(requestsTo(m_web, kContentAvailable).first(), QStringLiteral("Major")), QStringLiteral("2"));
        QCOMPARE(sqlite3(rig.deviceDb(), "select id || '|' || version || '|' || sync || '|' || detail from Unlocks;"),
                 "4|" + row);
    }

    // The update thread inserts content rows through its own connection
    // while the GUI thread keeps writing device.db: every row of both lands.
    void writesOnBothThreads()
    {
        Rig rig;
        auto mgr = withUsers(rig);
        QVERIFY(mgr);
        QStringList names;
        for (int i = 0; i < 25; ++i)
            names << QStringLiteral("Content %1").arg(i);
        m_web.setRoute(kSoftware, soap(noUpdateDoc()));
        m_web.setRoute(kPurchase, soap(noUpdateDoc()));
        m_web.setRoute(kWebContent, soap(webContentDoc(names)));
        m_web.setRoute(kContentAvailable, soap(contentAvailableDoc(QString(), QStringLiteral("True"), QStringLiteral("x"))));
        mgr->setUpdateDelays(10, 600000, 600000);
        QSignalSpy trayed(mgr.get(), QOverload<int, QString>::of(&ZWCtrlMgr::BroadcastTrayUpdate));
        mgr->SetActDev(QStringLiteral("alice"), kA, true);
        int written = 0;
        QByteArray landed = sqlite3(rig.deviceDb(), "select count(*) from Unlocks;");
        while (trayed.isEmpty() && written < 2000) {
            ZWDBProxy db(QStringLiteral("device"));
            QVERIFY(db.InsertRecord(QStringLiteral("NewMap"), {QStringLiteral("namesn"), QStringLiteral("name")},
                                    {QStringLiteral("m%1").arg(written), QStringLiteral("map")}));
            ++written;
            // The next write once the update thread has landed its next row
            // (or is done), as a busy GUI might; a loop with no pause at all
            // would starve the other connection past SQLite's busy time-out.
            QVERIFY(QTest::qWaitFor([&] {
                const QByteArray now = sqlite3(rig.deviceDb(), "select count(*) from Unlocks;");
                const bool moved = now != landed;
                landed = now;
                return moved || !trayed.isEmpty();
            }, 20000));
        }
        QTRY_COMPARE_WITH_TIMEOUT(trayed.size(), 1, 20000);
        QCOMPARE(trayed.first().at(0).toInt(), 16);
        mgr->exitUpdateThread();
        QCOMPARE(sqlite3(rig.deviceDb(), "select count(*), count(distinct id), min(id), max(id) from Unlocks;"),
                 QByteArray("25|25|1|25"));
        QCOMPARE(sqlite3(rig.deviceDb(), "select count(*) from NewMap;"), QByteArray::number(written));
    }

    // A whole run (sign-in with a remembered password, registration, a full
    // check sequence) leaves no password, token or reply document in the
    // program log or the library trace.
    void noSecretsInLogs()
    {
        Rig rig;
        auto mgr = withUsers(rig);
        QVERIFY(mgr);
        m_web.setRoute(kRegister, soap(QStringLiteral("<ZephraneGPS><User><Status>SUCCESS</Status></User><Products>"
                                                      "<Item><PNDtoken>PNDTOK-secret2</PNDtoken><PNDtype>XL</PNDtype>"
                                                      "</Item></Products></ZephraneGPS>")));
        m_web.setRoute(kSoftware, soap(updateDoc(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("KEY-secret"))));
        m_web.setRoute(kPurchase, soap(updateDoc(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("KEY-secret"))));
        m_web.setRoute(kWebContent, soap(webContentDoc({QStringLiteral("Maps A")})));
        m_web.setRoute(kContentAvailable, soap(contentAvailableDoc(QStringLiteral("KEY-secret"), QStringLiteral("False"), QStringLiteral("x"))));
        ZWUserProfile::DEVINFO dev;
        dev.sSn = QStringLiteral("0783BBBB0002");
        dev.sName = QStringLiteral("Van");
        dev.sSwVersion = QStringLiteral("5.10");
        QVERIFY(mgr->RegDev(QStringLiteral("alice"), dev));
        mgr->setUpdateDelays(10, 600000, 600000);
        QSignalSpy trayed(mgr.get(), QOverload<int, QString>::of(&ZWCtrlMgr::BroadcastTrayUpdate));
        mgr->SetActDev(QStringLiteral("alice"), kA, true);
        QTRY_COMPARE_WITH_TIMEOUT(trayed.size(), 1, 20000);
        mgr->exitUpdateThread();
        mgr.reset();

        const QStringList secrets{QStringLiteral("pw-Secret-1"), QStringLiteral("UT-secret"),
                                  QStringLiteral("PNDTOK-secret")};
        // Reply documents show by elements only replies carry. The library
        // trace shows them with the tokens masked (the web client's own
        // trace); the program log shows none.
        const QStringList replies{QStringLiteral("<PNDtype>"), QStringLiteral("<Downloadkey>"),
                                  QStringLiteral("<Fullname>")};
        const QList<QPair<QString, QStringList>> checks{
            {LogTail::path(), secrets + replies}, {programDir() + QStringLiteral("/zepPND.log"), secrets}};
        for (const auto &[file, secrets] : checks) {
            QVERIFY2(QFileInfo(file).size() > 0, qPrintable(file));
            bool ok = false;
            const QString found = webfacade::grepSecrets(file, secrets, &ok);
            QVERIFY(ok);
            if (!found.isEmpty()) {
                // The first line that gives it away, for the report.
                const QString text = QString::fromUtf8(readFile(file));
                const qsizetype at = text.indexOf(found.section(QLatin1Char('\n'), 0, 0));
                QFAIL(qPrintable(file + QStringLiteral(": ") + text.mid(qMax<qsizetype>(0, at - 200), 400)));
            }
        }
    }
};

ZW_TEST(TestCtrlPurchase)
#include "tst_purchase.moc"
