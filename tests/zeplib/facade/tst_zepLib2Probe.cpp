// The facade's reachability probes against loopback: the two network hosts
// (settings, so a listening and a closed local port stand in for them) with
// their traces and error entries in order, and the service probes against
// the stand-in's statuses and a stall, at the configured scheme and port.
#include "webfacadefixture.h"
#include "zwtest.h"

#include "zepLib2.h"

#include <QElapsedTimer>

using Reply = WebStandIn::Reply;
Q_DECLARE_METATYPE(WebStandIn::Reply)

class TestZepLib2Probe : public QObject
{
    Q_OBJECT
    webfacade::ProgramDirGuard m_programDir;
    // Serves as the program folder for all tests; the settings and address files the facade reads
    // are written below it.
    QTemporaryDir m_dir;
    WebStandIn m_web;
    // Host and port of the listening server, filled once in initTestCase, as is the closed
    // counterpart.
    QString m_open;
    QString m_closed;

    // Writes both probe hosts in one go and returns whether that worked. Callers do this before
    // they create the facade object.
    bool setProbeHosts(const QString &first, const QString &second)
    {
        return webfacade::writeFile(m_dir.filePath(QStringLiteral("data/zw2.conf")),
                                    QStringLiteral("[WebService]\nNetworkProbeHost=%1\nNetworkProbeHost2=%2\n")
                                        .arg(first, second)
                                        .toUtf8());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(webfacade::useProgramDir(m_dir));
        QVERIFY2(m_web.start(), qPrintable(m_web.errorString()));
        m_open = m_web.hostPort();
        const quint16 closed = WebStandIn::closedPort();
        // Port 0 means that no closed port was found, and the unreachable cases would then have no
        // address.
        QVERIFY(closed != 0);
        m_closed = QStringLiteral("127.0.0.1:%1").arg(closed);
    }
    // Runs before every data row. Tests overwrite the address files and replace routes, and the
    // request counts below hold only if the server starts each row with none.
    void init()
    {
        QVERIFY(webfacade::useProgramDir(m_dir));
        QVERIFY(webfacade::pointAt(m_dir, m_web));
        QVERIFY(m_web.reset());
    }
    // The hook is static and outlives the facade object. Qt Test calls cleanup even when a check
    // has ended the test early, so a throwing hook cannot leak into later tests.
    void cleanup()
    {
        zepLib2::setWebFaultHook(nullptr);
    }

    void network_data()
    {
        QTest::addColumn<bool>("firstUp");
        QTest::addColumn<bool>("secondUp");
        QTest::addColumn<bool>("result");
        // The second host is closed here, which does not matter: once the first answers, the
        // second is not tried.
        QTest::newRow("first host") << true << false << true;
        QTest::newRow("second host") << false << true << true;
        QTest::newRow("neither") << false << false << false;
    }
    void network()
    {
        QFETCH(bool, firstUp);
        QFETCH(bool, secondUp);
        QFETCH(bool, result);
        const QString first = firstUp ? m_open : m_closed;
        const QString second = secondUp ? m_open : m_closed;
        QVERIFY(setProbeHosts(first, second));

        zepLib2 lib(nullptr, QStringLiteral("zepLib2-Test"));
        QSignalSpy spy(&lib, &zepLib2::logUpdate);
        QCOMPARE(lib.isConnectedToNetwork(1000), result);
        const QString t = webfacade::trace(spy);

        const QString probe = QStringLiteral("  http.isConnectedToNetwork(%1,1000)- %2");
        const QString errorEntry = QStringLiteral("isConnectedToNetwork-ERROR:(0) - ");
        const QString plain = QStringLiteral("isConnectedToNetwork-");
        const QString lastError = QStringLiteral("isConnectedToNetwork-      http.lastError() - ");
        // Grows along the expected path. With the first host closed and the second open it holds
        // the call, the error entry, the last error, the change of website, the TRUE line and the
        // return.
        QStringList expected{QStringLiteral("**** isConnectedToNetwork(1000)")};
        if (firstUp) {
            expected << plain + probe.arg(first, QStringLiteral("TRUE"));
        } else {
            expected << errorEntry + probe.arg(first, QStringLiteral("FALSE")) << lastError
                     << plain + QStringLiteral("  Testing a different website: ") + second;
            if (secondUp)
                expected << plain + probe.arg(second, QStringLiteral("TRUE"));
            else
                expected << plain + probe.arg(second, QStringLiteral("FALSE")) << lastError;
        }
        expected << QStringLiteral("isConnectedToNetwork-Return=%1").arg(result ? "true" : "false");
        QString missing;
        // The list is checked for order only, so the counts that follow rule out extra error
        // entries and a needless second attempt.
        QVERIFY2(webfacade::inOrder(t, expected, &missing), qPrintable(missing + "\n" + t));
        // The second host's failure is a plain line, not an error entry.
        QCOMPARE(t.count(QStringLiteral("ERROR:(")), firstUp ? 0 : 1);
        QCOMPARE(t.contains(QStringLiteral("Testing a different website")), !firstUp);
        // The HTTP object's own trace joined the facade's.
        QVERIFY(t.contains(QStringLiteral("--- ~zepHttp ---")));
    }

    void services_data()
    {
        QTest::addColumn<bool>("geocoder");
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<bool>("result");

        // Held back far beyond the time-out: the probe returns before the
        // answer, however loaded the machine.
        Reply stalled = Reply::text("<ok/>");
        stalled.delayMs = 30000;
        for (bool geocoder : {true, false}) {
            const char *name = geocoder ? "geocoder" : "web service";
            QTest::newRow(qPrintable(QStringLiteral("%1: 200").arg(name))) << geocoder << Reply::text("<ok/>") << true;
            QTest::newRow(qPrintable(QStringLiteral("%1: 204").arg(name))) << geocoder << Reply::text("", 204) << true;
            // A redirect counts as not reached. Its target is given a good answer in the test, so
            // following it would turn the result to true.
            Reply moved = Reply::text("", 302);
            moved.headers = {{"Location", "/elsewhere"}};
            QTest::newRow(qPrintable(QStringLiteral("%1: 302").arg(name))) << geocoder << moved << false;
            QTest::newRow(qPrintable(QStringLiteral("%1: 404").arg(name))) << geocoder << Reply::text("no", 404) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1: stall").arg(name))) << geocoder << stalled << false;
        }
    }
    void services()
    {
        QFETCH(bool, geocoder);
        QFETCH(Reply, reply);
        QFETCH(bool, result);
        const QString path = geocoder ? QStringLiteral("/geocodeservice/Geocode.asmx") : QStringLiteral("/authenticate.asmx");
        QVERIFY(m_web.setRoute(path, reply));
        QVERIFY(m_web.setRoute(QStringLiteral("/elsewhere"), Reply::text("<ok/>")));
        // The geocoder's address carries a path and a query of its own.
        QVERIFY(webfacade::writeFile(m_dir.filePath(QStringLiteral("geoaddr.ini")),
                                     m_web.url(QStringLiteral("/some/where")).toString().toUtf8() + "?x=1\n"));

        const int timeout = 1000;
        zepLib2 lib(nullptr, QStringLiteral("zepLib2-Test"));
        QSignalSpy spy(&lib, &zepLib2::logUpdate);
        QElapsedTimer clock;
        clock.start();
        const bool reached = geocoder ? lib.isConnectedToGeoLocationService(timeout) : lib.isConnectedToWebService(timeout);
        // Taken right after the probe so that trace checks do not add to it. With a time-out of
        // 1000 a stalled row must show at least 950 ms, the 50 being tolerance.
        const qint64 ms = clock.elapsed();
        QCOMPARE(reached, result);
        // A stall is waited out for the whole time-out.
        if (reply.delayMs > 0)
            QVERIFY2(ms >= timeout - 50, qPrintable(QString::number(ms)));

        const QString name = geocoder ? QStringLiteral("isConnectedToGeoLocationService")
                                      : QStringLiteral("isConnectedToWebService");
        // The expected address has only the service's own path: of the configured geocoder
        // address, scheme, host and port stay, while /some/where and ?x=1 must be gone.
        const QString address = m_web.url(path).toString();
        // The address and time-out are filled in here; %3 stays open for TRUE or FALSE, depending
        // on the expected result.
        const QString line = QStringLiteral("  http.isConnectedToService(%1,%2)- %3").arg(address).arg(timeout);
        QStringList expected{QStringLiteral("**** %1(%2)").arg(name).arg(timeout)};
        if (result)
            expected << name + "-" + line.arg(QStringLiteral("TRUE"));
        else
            expected << name + "-ERROR:(0) - " + line.arg(QStringLiteral("FALSE"))
                     << name + QStringLiteral("-     http-response: ");
        expected << QStringLiteral("%1-Return=%2").arg(name, result ? "true" : "false");
        const QString t = webfacade::trace(spy);
        QString missing;
        QVERIFY2(webfacade::inOrder(t, expected, &missing), qPrintable(missing + "\n" + t));

        // A stalled row passes 0 instead of 2000, since its answer is due only after 30 seconds
        // and the status must be read while still 0.
        const auto requests = m_web.requests(reply.delayMs > 0 ? 0 : 2000);
        // Exactly one request also shows that the 302 was not followed to /elsewhere.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).method, QByteArray("GET"));
        QCOMPARE(requests.at(0).target, path.toLatin1());
        // ... and no longer: the probe returned while the server held the
        // answer back.
        if (reply.delayMs > 0)
            QCOMPARE(requests.at(0).status, 0);
    }

    // The configured addresses are read at each probe.
    void addressesReadAnew()
    {
        QVERIFY(m_web.setRoute(QStringLiteral("/geocodeservice/Geocode.asmx"), Reply::text("<ok/>")));
        QVERIFY(m_web.setRoute(QStringLiteral("/authenticate.asmx"), Reply::text("<ok/>")));
        zepLib2 lib(nullptr, QStringLiteral("zepLib2-Test"));
        QVERIFY(lib.isConnectedToGeoLocationService(1000));
        QVERIFY(lib.isConnectedToWebService(1000));
        // The same facade object is used throughout, so a changed result can only come from
        // reading the files again. This file takes a full URL, while webaddr.ini gets a bare host
        // and port.
        QVERIFY(webfacade::writeFile(m_dir.filePath(QStringLiteral("geoaddr.ini")),
                                     QStringLiteral("http://%1/").arg(m_closed).toUtf8()));
        QVERIFY(webfacade::writeFile(m_dir.filePath(QStringLiteral("webaddr.ini")), m_closed.toUtf8()));
        QVERIFY(!lib.isConnectedToGeoLocationService(1000));
        QVERIFY(!lib.isConnectedToWebService(1000));
        QVERIFY(webfacade::pointAt(m_dir, m_web));
        QVERIFY(lib.isConnectedToGeoLocationService(1000));
        // Two probes before the change and one after it; the two sent to the closed port never
        // reach this server.
        QCOMPARE(m_web.requests().size(), 3);
    }

    void exceptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("network") << "isConnectedToNetwork";
        QTest::newRow("geocoder") << "isConnectedToGeoLocationService";
        QTest::newRow("web service") << "isConnectedToWebService";
    }
    void exceptions()
    {
        QFETCH(QString, name);
        // Hosts and routes are all set up to succeed, so a false result can be put down to the
        // hook alone.
        QVERIFY(setProbeHosts(m_open, m_open));
        QVERIFY(m_web.setRoute(QStringLiteral("/geocodeservice/Geocode.asmx"), Reply::text("<ok/>")));
        QVERIFY(m_web.setRoute(QStringLiteral("/authenticate.asmx"), Reply::text("<ok/>")));
        // Throws a QString, which is no std::exception, hence the "unknown exception" text
        // expected in the trace.
        zepLib2::setWebFaultHook([](const QString &) { throw QStringLiteral("broken"); });
        zepLib2 lib(nullptr, QStringLiteral("zepLib2-Test"));
        QSignalSpy spy(&lib, &zepLib2::logUpdate);
        // A name that matches neither comparison falls through to the geocoder probe, so a new row
        // needs its own branch here.
        const bool reached = name == QLatin1String("isConnectedToNetwork") ? lib.isConnectedToNetwork(1000)
                           : name == QLatin1String("isConnectedToWebService") ? lib.isConnectedToWebService(1000)
                                                                              : lib.isConnectedToGeoLocationService(1000);
        QVERIFY(!reached);
        QString missing;
        QVERIFY2(webfacade::inOrder(webfacade::trace(spy),
                                    {QStringLiteral("%1-ERROR:(0) - %1() - ERROR: unknown exception").arg(name),
                                     QStringLiteral("%1-Return=false").arg(name)},
                                    &missing),
                 qPrintable(missing));
        // No request arrives, so the exception must strike before the probe sends anything.
        QCOMPARE(m_web.requests(200).size(), 0);
    }
};

ZW_TEST(TestZepLib2Probe)
#include "tst_zepLib2Probe.moc"
