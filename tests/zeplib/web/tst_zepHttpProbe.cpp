// zepHttp reachability probes against the stand-in server and loopback
// ports: connected, refused, unresolvable, timed out, 2xx and other answers,
// through the proxy; a failed probe leaves the object's error as it was.
#include "httptestsupport.h"
#include "zwtest.h"

#include "WebStandIn.h"
#include "zepHttp.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <vector>

using Reply = WebStandIn::Reply;

class TestZepHttpProbe : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    WebStandIn m_web;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        httptest::useProgramDir(m_dir);
        QVERIFY2(m_web.start(), qPrintable(m_web.errorString()));
    }
    void init()
    {
        httptest::useProgramDir(m_dir);
        QVERIFY(m_web.reset());
    }

    // A row names its target, the expected answer, a word the trace must hold and whether the
    // answer must be quick. An empty traced means that no particular error wording is expected.
    void tcp_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("traced");
        QTest::addColumn<bool>("quick");
        QTest::newRow("listening port") << "server" << true << QString() << true;
        QTest::newRow("refused") << "closed" << false << "refused" << true;
        // The answer may come from a resolver far away: only the time-out bounds it.
        QTest::newRow("unresolvable") << "nohost.invalid" << false << QString() << false;
        QTest::newRow("port that is no port") << "127.0.0.1:http" << false << QString() << false;
    }
    void tcp()
    {
        QFETCH(QString, target);
        QFETCH(bool, ok);
        QFETCH(QString, traced);
        QFETCH(bool, quick);
        // The words server and closed stand for ports that are chosen at run time and become host
        // and port texts here; other targets, such as nohost.invalid, go to the probe as written.
        if (target == QLatin1String("server"))
            target = m_web.hostPort();
        else if (target == QLatin1String("closed"))
            target = QStringLiteral("127.0.0.1:%1").arg(WebStandIn::closedPort());
        zepHttp http;
        QSignalSpy log(&http, &zepBase::log);
        // A quick answer comes far sooner than the time-out, however loaded
        // the machine.
        const int timeout = 10000;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(http.isConnectedToNetwork(target, timeout), ok);
        // With a time-out of 10000 ms a quick row must end below 5000 ms, and the others below
        // 11500 ms, where the last 1500 ms are room for the call to wind up after its time-out.
        QVERIFY2(clock.elapsed() < (quick ? timeout / 2 : timeout + 1500), qPrintable(QString::number(clock.elapsed())));
        const QString t = httptest::trace(log);
        QVERIFY(t.contains(QStringLiteral("isConnectedToNetwork(%1,%2)").arg(target).arg(timeout)));
        QVERIFY(t.contains(ok ? QLatin1String("Return=true") : QLatin1String("Return=false")));
        if (!traced.isEmpty())
            QVERIFY2(t.contains(traced, Qt::CaseInsensitive), qPrintable(t));
        if (!ok) {
            // The socket's error text is the line just before the result.
            const QStringList lines = t.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            const int at = lines.indexOf(QRegularExpression(QStringLiteral(".*Return=false$")));
            QVERIFY(at > 0);
            // What follows the first greater-than sign of that line must be longer than the 21
            // characters of isConnectedToNetwork-, so that at least one character of error text
            // stands behind the method's name.
            QVERIFY2(lines.at(at - 1).section(QLatin1Char('>'), 1).size() > QStringLiteral("isConnectedToNetwork-").size(),
                     qPrintable(t));
        }
    }

    void tcpTimeOut()
    {
        // A listener that never accepts, its queue full: further connection
        // attempts get no answer at all.
        QTcpServer silent;
        // The backlog is used by listen(), so it has to be set before that call; with the default
        // queue the few fillers below would not fill it.
        silent.setListenBacklogSize(0);
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        std::vector<std::unique_ptr<QTcpSocket>> fillers;
        // Three connections, since a queue of size 0 may still take one or more, and those beyond
        // it just use up their 300 ms. The results are ignored, and the vector keeps the sockets
        // open so that no place in the queue falls free before the probe.
        for (int i = 0; i < 3; ++i) {
            fillers.push_back(std::make_unique<QTcpSocket>());
            fillers.back()->connectToHost(QHostAddress::LocalHost, silent.serverPort());
            fillers.back()->waitForConnected(300);
        }
        zepHttp http;
        QSignalSpy log(&http, &zepBase::log);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!http.isConnectedToNetwork(QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()), 700));
        // Asked for 700 ms, the probe may not end before 600 ms: an early end would mean that it
        // was refused or failed at once rather than timed out.
        QVERIFY2(clock.elapsed() >= 600 && clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(httptest::trace(log).contains(QLatin1String("timed out"), Qt::CaseInsensitive));
    }

    void tcpThroughTheProxy()
    {
        const QString password = QStringLiteral("Tunnel-Pass-77");
        QVERIFY(m_web.setProxy(true, QStringLiteral("carol:") + password));
        zepHttp http;
        QSignalSpy log(&http, &zepBase::log);
        http.setProxy(QStringLiteral("127.0.0.1"), m_web.port(), QStringLiteral("carol"), password);
        QVERIFY(http.isConnectedToNetwork(m_web.hostPort(), 5000));
        // The target is on loopback and could be reached directly as well, so a true answer proves
        // nothing about the proxy; a recorded CONNECT for that host and port, answered 200, does.
        bool tunnelled = false;
        for (const auto &r : m_web.requests())
            tunnelled |= r.method == "CONNECT" && r.target == m_web.hostPort().toLatin1() && r.status == 200;
        QVERIFY(tunnelled);
        // The proxy reaches loopback hosts only: elsewhere the tunnel is refused.
        QVERIFY(!http.isConnectedToNetwork(QStringLiteral("nohost.invalid"), 5000));
        QVERIFY(!httptest::trace(log).contains(password));
    }

    void services_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("traced");
        QTest::newRow("200") << 200 << 0 << false << true << QString();
        QTest::newRow("204") << 204 << 0 << false << true << QString();
        // Redirects are expected as a bad status, whereas 404 and 500 show an error code. Those
        // texts end at the dash, so the wording behind it is left open.
        QTest::newRow("301") << 301 << 0 << false << false << "Bad http Status:301\r\n";
        QTest::newRow("302") << 302 << 0 << false << false << "Bad http Status:302\r\n";
        QTest::newRow("404") << 404 << 0 << false << false << "Errorcode: 203 - ";
        QTest::newRow("500") << 500 << 0 << false << false << "Errorcode: 401 - ";
        // Held back far beyond the time-out: the probe returns before the
        // answer, however loaded the machine.
        QTest::newRow("time-out") << 200 << 30000 << false << false << "zepHttp.Header.TIMEOUT";
        QTest::newRow("refused") << 200 << 0 << true << false << "Errorcode: 1 - ";
    }
    void services()
    {
        QFETCH(int, status);
        QFETCH(int, delayMs);
        QFETCH(bool, refused);
        QFETCH(bool, ok);
        QFETCH(QString, traced);
        Reply reply = Reply::text("<html/>", status);
        reply.delayMs = delayMs;
        reply.headers = {{"X-Probe", "yes"}};
        if (status == 301 || status == 302)
            reply.headers.append(WebStandIn::Header("Location", "/moved-here"));
        QVERIFY(m_web.setRoute(QStringLiteral("/geocodeservice/Geocode.asmx"), reply));
        // The redirect's target exists and would answer 200, so a probe that followed it would
        // return true and fail the row.
        QVERIFY(m_web.setRoute(QStringLiteral("/moved-here"), Reply::text("followed")));
        const QString address = refused
            ? QStringLiteral("http://127.0.0.1:%1/geocodeservice/Geocode.asmx").arg(WebStandIn::closedPort())
            : m_web.url(QStringLiteral("/geocodeservice/Geocode.asmx")).toString();

        zepHttp http;
        QSignalSpy log(&http, &zepBase::log);
        QCOMPARE(http.isConnectedToServices(address, delayMs ? 500 : 5000), ok);
        const QString t = httptest::trace(log);
        QVERIFY(t.contains(QStringLiteral("isConnectedToServices(%1,%2)").arg(address).arg(delayMs ? 500 : 5000)));
        if (!traced.isEmpty())
            QVERIFY2(t.contains(traced), qPrintable(t));
        // The header was sent as X-Probe and is asked for as x-probe, so the lookup has to ignore
        // case. It must work for the 301 and 302 rows too, although the probe returned false
        // there.
        if (ok || status == 301 || status == 302)
            QCOMPARE(http.getHeaderAttribute(QStringLiteral("x-probe")), QStringLiteral("yes"));
        if (status == 301 || status == 302)
            QVERIFY2(t.contains(QLatin1String("Location : /moved-here")), qPrintable(t));
        if (!refused) {
            const auto sent = m_web.requests(delayMs ? 0 : 2000);
            // Redirects are not followed.
            for (const auto &r : sent)
                QVERIFY(r.path() != "/moved-here");
            // A time-out returned while the server still held the answer back.
            if (delayMs)
                QCOMPARE(sent.value(0).status, 0);
        }
    }

    void servicesThroughTheProxy()
    {
        QVERIFY(m_web.setProxy(true, QStringLiteral("dave:pw-Services-3")));
        QVERIFY(m_web.setRoute(QStringLiteral("/svc/authenticate.asmx"), Reply::text("ok")));
        zepHttp http;
        QSignalSpy log(&http, &zepBase::log);
        http.setProxy(QStringLiteral("127.0.0.1"), m_web.port(), QStringLiteral("dave"), QStringLiteral("pw-Services-3"));
        const QString address = m_web.url(QStringLiteral("/svc/authenticate.asmx")).toString();
        QVERIFY(http.isConnectedToServices(address, 5000));
        // A plain http request goes to a proxy with its whole address as the target and needs no
        // CONNECT, so the record to look for differs from that in tcpThroughTheProxy().
        bool proxied = false;
        for (const auto &r : m_web.requests())
            proxied |= r.outcome == QLatin1String("proxied") && r.target == address.toLatin1() && r.status == 200;
        QVERIFY(proxied);
        QVERIFY(!httptest::trace(log).contains(QLatin1String("pw-Services-3")));
    }

    void failedProbesLeaveTheErrorAlone()
    {
        QVERIFY(m_web.setRoute(QStringLiteral("/missing"), Reply::text("", 404)));
        QVERIFY(m_web.setRoute(QStringLiteral("/fine"), Reply::text("ok")));
        zepHttp http;
        QSignalSpy sys(&http, &zepBase::sysmessage);
        QString result;
        // This failed request plants the error, code 0x1001 with its text, that the four probes
        // below must leave as it is. Two of them fail and two succeed, so neither outcome may
        // clear or replace it.
        QVERIFY(!http.getWebSoap(m_web.url(QStringLiteral("/missing")), QString(), true, result, 5000));
        QCOMPARE(http.getErrorCode(), 0x1001);
        const QString error = http.lastError();
        QVERIFY(!http.isConnectedToNetwork(QStringLiteral("127.0.0.1:%1").arg(WebStandIn::closedPort()), 2000));
        QVERIFY(!http.isConnectedToServices(m_web.url(QStringLiteral("/missing")).toString(), 2000));
        QVERIFY(http.isConnectedToServices(m_web.url(QStringLiteral("/fine")).toString(), 2000));
        QVERIFY(http.isConnectedToNetwork(m_web.hostPort(), 2000));
        QCOMPARE(http.getErrorCode(), 0x1001);
        QCOMPARE(http.lastError(), error);
        QCOMPARE(sys.size(), 0);
    }
};

ZW_TEST(TestZepHttpProbe)
#include "tst_zepHttpProbe.moc"
