// zepHttp requests against the stand-in server: the request sent, the
// outcomes and their codes, the header map and text, proxy, https with
// certificate checks, and what the trace must never show.
#include "httptestsupport.h"
#include "zwtest.h"

#include "WebStandIn.h"
#include "zepHttp.h"

#include <QSslCertificate>
#include <QSslConfiguration>

using Reply = WebStandIn::Reply;

// The tests share one running server and tell it through setRoute what to answer. They then check
// both sides of the exchange: what zepHttp returned, and what the server recorded in requests().
class TestZepHttp : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Started once in initTestCase and reset before each test. Tests that need other start
    // options, such as https, create a server of their own.
    WebStandIn m_web;

private slots:
    void initTestCase()
    {
        // A QVERIFY that fails in initTestCase makes Qt Test skip the remaining test functions, so
        // none of them runs against a server that did not start.
        QVERIFY(m_dir.isValid());
        httptest::useProgramDir(m_dir);
        QVERIFY2(m_web.start(), qPrintable(m_web.errorString()));
    }
    void init()
    {
        // Qt Test calls init before each test function and also before each data row. The tests
        // count requests from zero, and those that switch the proxy mode on do not switch it off
        // themselves, so both rely on this reset.
        httptest::useProgramDir(m_dir);
        QVERIFY(m_web.reset());
    }

    void postSendsItsHeadersInOrder()
    {
        QVERIFY(m_web.setRoute(QStringLiteral("/svc/authenticate.asmx"), Reply::text("<r>ok</r>"), QStringLiteral("POST")));
        zepHttp http;
        // The variable starts with old content so that the comparison proves the reply replaced it
        // and was not appended to it.
        QString result = QStringLiteral("old");
        const QString body = QStringLiteral("<soap:Envelope>x</soap:Envelope>");
        // The third argument chooses the method: false posts the text as the body, true sends a
        // GET and leaves the text out, as the next test shows.
        QVERIFY(http.getWebSoap(m_web.url(QStringLiteral("/svc/authenticate.asmx")), body, false, result, 5000));
        QCOMPARE(result, QStringLiteral("<r>ok</r>"));
        QCOMPARE(http.getErrorCode(), 0);

        const auto sent = m_web.requests();
        QCOMPARE(sent.size(), 1);
        const WebStandIn::Request &r = sent.at(0);
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.body, body.toUtf8());
        QCOMPARE(r.header("User-Agent"), QByteArray("ZephraneGPS-QT-Library"));
        QCOMPARE(r.header("Host"), QByteArray("127.0.0.1"));
        // body.size() counts UTF-16 units while the header counts bytes. The two agree because
        // this body is plain ASCII; with an accented letter the expected value would have to come
        // from body.toUtf8().
        QCOMPARE(r.header("Content-Length"), QByteArray::number(body.size()));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/soap+xml; charset=utf-8"));
        QStringList order;
        for (const auto &h : r.headers) {
            // The network layer may add fields of its own, so just the four names of interest are
            // kept and their order relative to each other is compared. Names are lowered first
            // because the letter case of a header name carries no meaning.
            const QString name = QString::fromLatin1(h.first).toLower();
            if (name == QLatin1String("user-agent") || name == QLatin1String("host") ||
                name == QLatin1String("content-length") || name == QLatin1String("content-type"))
                order << name;
        }
        QCOMPARE(order, (QStringList{QStringLiteral("user-agent"), QStringLiteral("host"),
                                     QStringLiteral("content-length"), QStringLiteral("content-type")}));
    }

    void getSendsNoHeadersOfItsOwn()
    {
        QVERIFY(m_web.setRoute(QStringLiteral("/geo"), Reply::text("<geo/>")));
        zepHttp http;
        QString result;
        // A text is passed although this is a GET. The empty body checked below shows that it is
        // dropped, while the query of the address arrives unchanged.
        QVERIFY(http.getWebSoap(m_web.url(QStringLiteral("/geo?City=Lyon")), QStringLiteral("ignored"), true, result, 5000));
        QCOMPARE(result, QStringLiteral("<geo/>"));
        const auto sent = m_web.requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).method, QByteArray("GET"));
        QCOMPARE(sent.at(0).target, QByteArray("/geo?City=Lyon"));
        QVERIFY(sent.at(0).body.isEmpty());
        // The field may still be present with the network layer's own value, so the test excludes
        // this library's name instead of asking for no User-Agent at all.
        QVERIFY(sent.at(0).header("User-Agent") != "ZephraneGPS-QT-Library");
        QVERIFY(!sent.at(0).hasHeader("Content-Type"));
    }

    // Each row describes the server's behaviour in its first five columns and the expected outcome
    // in the last four. A delay of 0 and a dropAfter of -1 stand for a normal answer. The codes
    // are 4096 (0x1000) for the time-out, 4097 (0x1001) for an HTTP status that is not a success,
    // and 4099 (0x1003) for a broken or refused connection.
    void outcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<qint64>("dropAfter");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("result");

        QTest::newRow("200 empty body") << 200 << QByteArray() << 0 << qint64(-1) << false << true << 0 << QString() << QString();
        // The length 5 is needed because QByteArray would otherwise stop at the zero byte itself
        // and the server would send just ab. All five bytes go out, and the text handed back ends
        // before the zero byte, without an error.
        QTest::newRow("body cut at zero byte") << 200 << QByteArray("ab\0cd", 5) << 0 << qint64(-1) << false << true << 0
                                               << QString() << QStringLiteral("ab");
        QTest::newRow("utf-8 body") << 200 << QByteArray("caf\xc3\xa9") << 0 << qint64(-1) << false << true << 0
                                    << QString() << QStringLiteral("caf\u00e9");
        QTest::newRow("204") << 204 << QByteArray() << 0 << qint64(-1) << false << true << 0 << QString() << QString();
        // The outcomes test adds a Location header to this reply and gives its target a working
        // route. A client that followed it would return "followed" with success and leave two
        // recorded requests.
        QTest::newRow("302 is not followed") << 302 << QByteArray("moved") << 0 << qint64(-1) << false << false << 4097
                                             << QStringLiteral("ERROR http Status code: 302") << QString();
        QTest::newRow("404") << 404 << QByteArray("no") << 0 << qint64(-1) << false << false << 4097
                             << QStringLiteral("ERROR http Status code: 404") << QString();
        QTest::newRow("500") << 500 << QByteArray("<fault/>") << 0 << qint64(-1) << false << false << 4097
                             << QStringLiteral("ERROR http Status code: 500") << QString();
        // Held back far beyond the time-out: the call returns before the
        // answer, however loaded the machine.
        QTest::newRow("time-out") << 200 << QByteArray("late") << 30000 << qint64(-1) << false << false << 4096
                                  << QStringLiteral("zepHttp.getWebSoap.TIMEOUT") << QString();
        // The status line already said 200 when the connection broke after 100 of 4000 bytes. The
        // call must still fail and hand back nothing, so a caller never takes half a reply for a
        // whole one. The error column is empty because the wording is not fixed here.
        QTest::newRow("dropped mid-body") << 200 << QByteArray(4000, 'x') << 0 << qint64(100) << false << false << 4099
                                          << QString() << QString();
        QTest::newRow("connection refused") << 0 << QByteArray() << 0 << qint64(-1) << true << false << 4099 << QString()
                                            << QString();
    }
    void outcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, delayMs);
        QFETCH(qint64, dropAfter);
        QFETCH(bool, refused);
        QFETCH(bool, ok);
        QFETCH(int, code);
        QFETCH(QString, error);
        QFETCH(QString, result);

        Reply reply = Reply::text(body, status);
        reply.delayMs = delayMs;
        reply.dropAfter = dropAfter;
        if (status == 302)
            reply.headers = {{"Location", "/elsewhere"}};
        QVERIFY(m_web.setRoute(QStringLiteral("/svc"), reply));
        QVERIFY(m_web.setRoute(QStringLiteral("/elsewhere"), Reply::text("followed")));
        // The refused case aims at a port where nothing listens. The route set above is then
        // unused, which is why the status in that row can be 0.
        const QUrl url = refused ? QUrl(QStringLiteral("http://127.0.0.1:%1/svc").arg(WebStandIn::closedPort()))
                                 : m_web.url(QStringLiteral("/svc"));

        zepHttp http;
        QSignalSpy sys(&http, &zepBase::sysmessage);
        QString got = QStringLiteral("stale");
        // A row with a delay gets a time-out of 500 ms against an answer held back for 30 000 ms.
        // The other rows get 10 seconds, so a slow machine does not turn them into time-outs by
        // accident.
        QCOMPARE(http.getWebSoap(url, QStringLiteral("<q/>"), false, got, delayMs ? 500 : 10000), ok);
        QCOMPARE(got, result);
        QCOMPARE(http.getErrorCode(), code);
        if (!error.isEmpty())
            QCOMPARE(http.lastError(), error);
        // Where a row names no error text, the failure must still leave some text in lastError.
        // The network layer's wording may differ between systems, so it is not compared.
        if (!ok && error.isEmpty())
            QVERIFY(!http.lastError().isEmpty());
        // A failed request is reported through the return value, the code and lastError. No
        // outcome in the table may also raise sysmessage.
        QCOMPARE(sys.size(), 0);
        if (!refused) {
            // Exactly one request must have arrived, which rules out a silent retry and a followed
            // redirect.
            const auto sent = m_web.requests(delayMs ? 0 : 2000);
            QCOMPARE(sent.size(), 1);
            // A time-out returned while the server still held the answer back.
            if (delayMs)
                QCOMPARE(sent.at(0).status, 0);
        }
    }

    // A server that closes the connection without answering gets the
    // request once: the network layer would send it again on its own. Also
    // when an earlier request of the same object went well, and for a POST
    // behind a proxy that asks for credentials (the request then reaches
    // the proxy twice, the server once).
    void sentOnceWhenTheServerHangsUp_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("answeredFirst");
        QTest::addColumn<bool>("proxy");
        // Three kinds of call, each without and with an earlier answered request, give six rows;
        // the proxy row makes seven. A reused connection is its own case because network layers
        // tend to resend when a kept-alive connection turns out to be closed.
        for (const char *kind : {"post", "get", "probe"}) {
            QTest::addRow("%s", kind) << QString::fromLatin1(kind) << false << false;
            QTest::addRow("%s after an answer", kind) << QString::fromLatin1(kind) << true << false;
        }
        QTest::newRow("post through a proxy") << QStringLiteral("post") << false << true;
    }
    void sentOnceWhenTheServerHangsUp()
    {
        QFETCH(QString, kind);
        QFETCH(bool, answeredFirst);
        QFETCH(bool, proxy);
        Reply hangUp;
        hangUp.hangUp = true;
        // The route takes a list of replies for successive requests. With an answer put in front,
        // the first request succeeds and the second meets the hang-up.
        QList<Reply> replies{hangUp};
        if (answeredFirst)
            replies.prepend(Reply::text("<ok/>"));
        QVERIFY(m_web.setRoute(QStringLiteral("/svc"), replies));
        const QUrl url = m_web.url(QStringLiteral("/svc"));

        zepHttp http;
        if (proxy) {
            QVERIFY(m_web.setProxy(true, QStringLiteral("carol:pw-7")));
            http.setProxy(QStringLiteral("127.0.0.1"), m_web.port(), QStringLiteral("carol"), QStringLiteral("pw-7"));
        }
        QSignalSpy sys(&http, &zepBase::sysmessage);
        QSignalSpy log(&http, &zepBase::log);
        QString result;
        // One lambda serves the three kinds so that the checks below stay the same. It refills
        // result before each call; otherwise the answer to the first request could hide whether
        // the failed one emptied the variable.
        const auto send = [&]() {
            result = QStringLiteral("stale");
            if (kind == QLatin1String("probe"))
                return http.isConnectedToServices(url.toString(), 10000);
            return http.getWebSoap(url, QStringLiteral("<q/>"), kind == QLatin1String("get"), result, 10000);
        };
        if (answeredFirst)
            QVERIFY(send());
        QVERIFY(!send());
        // The probe answers with true or false alone and never touches result, which still holds
        // the stale text, so these checks apply to the other two kinds.
        if (kind != QLatin1String("probe")) {
            QCOMPARE(http.getErrorCode(), int(zepHttp::ErrTransfer));
            QVERIFY(result.isEmpty());
        }
        QList<WebStandIn::Request> atServer;
        int atProxy = 0;
        // A request to the server names a path and starts with a slash, while one to the proxy
        // names the full address or the host. That is enough to sort the two kinds.
        for (const auto &r : m_web.requests()) {
            if (r.target.startsWith('/'))
                atServer << r;
            else
                ++atProxy;
        }
        QVERIFY(httptest::trace(log).contains(QLatin1String("closed the connection without answering")));
        QCOMPARE(sys.size(), 0);

        // With an earlier answer the server has seen two requests, the answered one and the one it
        // hung up on; without it, one. A resend would add one more to either number.
        QCOMPARE(atServer.size(), answeredFirst ? 2 : 1);
        QCOMPARE(atServer.last().outcome, QStringLiteral("hung-up"));
        // The proxy sees the POST twice: first without credentials, which it turns down, then with
        // them. This repeat is part of proxy authentication and does not break the rule of one
        // request at the server.
        QCOMPARE(atProxy, proxy ? 2 : 0);
    }

    // A reply body beyond the limit ends the transfer without taking the
    // body into memory, announced or not; one at the limit is taken.
    void replyBeyondTheLimit_data()
    {
        // The body is a 64-byte piece sent repeat times. 1 << 20 repeats make 64 MiB, far over the
        // limit, and 1024 repeats make 65 536 bytes, exactly the limit of 64 * 1024 that the test
        // sets.
        QTest::addColumn<bool>("withLength");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("repeat");
        QTest::addColumn<bool>("ok");
        QTest::newRow("announced") << true << 200 << qint64(1 << 20) << false;
        QTest::newRow("not announced") << false << 200 << qint64(1 << 20) << false;
        // The size limit outranks the status: this 500 reply must end with ErrTransfer, not with
        // the code that other error pages get.
        QTest::newRow("error page") << true << 500 << qint64(1 << 20) << false;
        QTest::newRow("at the limit") << true << 200 << qint64(1024) << true;
        QTest::newRow("at the limit, not announced") << false << 200 << qint64(1024) << true;
    }
    void replyBeyondTheLimit()
    {
        QFETCH(bool, withLength);
        QFETCH(int, status);
        QFETCH(qint64, repeat);
        QFETCH(bool, ok);
        const QByteArray piece(64, 'x');
        const qint64 limit = 64 * 1024;
        zepHttp::setReplyLimit(limit);
        // The limit is static and so applies to every zepHttp object in the program. The guard
        // sets it back even when a failing check leaves the function early; otherwise the small
        // limit would reach the tests that follow.
        const auto restore = qScopeGuard([] { zepHttp::setReplyLimit(0); });
        Reply reply = Reply::text(piece, status);
        reply.repeat = repeat;
        reply.withLength = withLength;
        if (!withLength) {
            // At the full speed of the loopback the network layer's own
            // socket buffer takes in what comes until the end of the
            // transfer reaches its thread; a network this fast does not
            // reach the program.
            reply.dribbleBytes = 64 * 1024;
            // At 64 KiB every 2 ms, the whole 64 MiB would need 1024 steps, or roughly two
            // seconds. That is slow enough for the limit to act and well inside the time-out of 30
            // seconds.
            reply.dribbleMs = 2;
        }
        QVERIFY(m_web.setRoute(QStringLiteral("/big"), reply));

        zepHttp http;
        QSignalSpy log(&http, &zepBase::log);
        QString result = QStringLiteral("stale");
        // Starting from the opposite of the expected value makes the comparison fail if the lambda
        // is not run at all.
        bool got = !ok;
        const qint64 rise = httptest::peakRise([&]() {
            got = http.getWebSoap(m_web.url(QStringLiteral("/big")), QString(), true, result, 30000);
        });
        QCOMPARE(got, ok);
        const qint64 total = piece.size() * repeat;
        // A reply of exactly the limit must arrive complete, hence the comparison of its length.
        // The checks after this block concern refused replies, so the function ends here for the
        // others.
        if (ok) {
            QCOMPARE(result.size(), total);
            return;
        }
        // Taken whole, the 64 MiB would raise it by far more (and twice that
        // as text).
        QVERIFY2(rise < 16 * 1024 * 1024, qPrintable(QString::number(rise)));
        QCOMPARE(http.getErrorCode(), int(zepHttp::ErrTransfer));
        QVERIFY(result.isEmpty());
        QVERIFY2(httptest::trace(log).contains(QStringLiteral("the reply is larger than %1 bytes").arg(limit)),
                 qPrintable(http.lastError()));
        // Ending the transfer early must not look like a lost connection that is worth a second
        // try.
        QCOMPARE(m_web.requests().size(), 1);
    }

    void headerMapIsCaseBlindAndTextListsEveryValue()
    {
        // Qt folds repeated fields of one name (any letter case) into one
        // comma-joined field before the client sees them: the map's value
        // starts with the first one, and every value reaches the text.
        Reply reply = Reply::text("x");
        // ETag comes twice in different letter case with another field between, so joining the
        // values must work across both the spelling and the gap.
        reply.headers = {{"ETag", "\"first\""}, {"X-Probe", "one"}, {"etag", "\"second\""}};
        QVERIFY(m_web.setRoute(QStringLiteral("/h"), reply));
        zepHttp http;
        QString result;
        QVERIFY(http.getWebSoap(m_web.url(QStringLiteral("/h")), QString(), true, result, 5000));
        QCOMPARE(http.getHeaderAttribute(QStringLiteral("ETag")), QStringLiteral("\"first\", \"second\""));
        // The two spellings are compared with each other: whatever form the name was stored in,
        // the lookup must give the same value.
        QCOMPARE(http.getHeaderAttribute(QStringLiteral("etag")), http.getHeaderAttribute(QStringLiteral("ETAG")));
        QCOMPARE(http.getHeaderAttribute(QStringLiteral("Content-Length")), QStringLiteral("1"));
        QCOMPARE(http.getHeaderAttribute(QStringLiteral("x-probe")), QStringLiteral("one"));
        QCOMPARE(http.getHeaderAttribute(QStringLiteral("X-Missing")), QString());
        const QString text = http.getHeaderText();
        QVERIFY2(text.contains(QLatin1String("X-Probe : one\r\n")), qPrintable(text));
        // Just the joined value is checked here, without the name before it, because either of the
        // two spellings sent could be the one that is kept.
        QVERIFY(text.contains(QLatin1String(" : \"first\", \"second\"\r\n")));
        QVERIFY(text.contains(QLatin1String("Content-Length : 1\r\n")));
    }

    void headerAttributeBeforeAnyRequest()
    {
        zepHttp http;
        // Asking before any request gives an empty string, as a missing header does, but it also
        // leaves a message in lastError. getHeaderText is simply empty in this state.
        QCOMPARE(http.getHeaderAttribute(QStringLiteral("etag")), QString());
        QCOMPARE(http.lastError(), QStringLiteral("m_header variable is empty"));
        QCOMPARE(http.getHeaderText(), QString());
    }

    void errorCodeTrace()
    {
        zepHttp http;
        QSignalSpy spy(&http, &zepBase::log);
        // Reading the code writes a trace line of its own, in hexadecimal: 0 appears as 0x0 and
        // 4097 as 0x1001. Every call adds such a line.
        QCOMPARE(http.getErrorCode(), 0);
        QVERIFY(httptest::trace(spy).contains(QLatin1String("getErrorCode-Return=0x0\r\n")));
        QVERIFY(m_web.setRoute(QStringLiteral("/bad"), Reply::text("", 500)));
        QString result;
        QVERIFY(!http.getWebSoap(m_web.url(QStringLiteral("/bad")), QString(), true, result, 5000));
        // Clearing the spy drops the lines of the first read and of the request, so the match
        // below can only come from the next getErrorCode.
        spy.clear();
        QCOMPARE(http.getErrorCode(), 0x1001);
        QVERIFY(httptest::trace(spy).contains(QLatin1String("getErrorCode-Return=0x1001\r\n")));
        // A later success clears the code.
        QVERIFY(m_web.setRoute(QStringLiteral("/good"), Reply::text("y")));
        QVERIFY(http.getWebSoap(m_web.url(QStringLiteral("/good")), QString(), true, result, 5000));
        QCOMPARE(http.getErrorCode(), 0);
    }

    void proxySettingsTrace()
    {
        zepHttp http;
        QSignalSpy spy(&http, &zepBase::log);
        // An empty host with port 0 means no proxy. The trace must say so and must not also report
        // an activated one.
        http.setProxy(QString(), 0, QString(), QString());
        QVERIFY(httptest::trace(spy).contains(QLatin1String("Not Activating Proxy")));
        QVERIFY(!httptest::trace(spy).contains(QLatin1String("Proxy Activated!!")));
        spy.clear();
        // No request follows, so this host is never contacted. The trace may show the host, the
        // port and the user name, but the password given as the last argument must not appear in
        // it.
        http.setProxy(QStringLiteral("proxy.example"), 3128, QStringLiteral("alice"), QStringLiteral("Hush-9f2k"));
        const QString t = httptest::trace(spy);
        QVERIFY(t.contains(QLatin1String("setProxy(proxy.example,3128,alice)")));
        QVERIFY(t.contains(QLatin1String("Proxy Activated!!")));
        QVERIFY(!t.contains(QLatin1String("Hush-9f2k")));
    }

    void requestsGoThroughTheProxy()
    {
        const QString password = QStringLiteral("Pr0xy-Secret");
        QVERIFY(m_web.setProxy(true, QStringLiteral("bob:") + password));
        QVERIFY(m_web.setRoute(QStringLiteral("/svc"), Reply::text("<viaproxy/>")));
        zepHttp http;
        QSignalSpy spy(&http, &zepBase::log);
        http.setProxy(QStringLiteral("127.0.0.1"), m_web.port(), QStringLiteral("bob"), password);
        QString result;
        QVERIFY2(http.getWebSoap(m_web.url(QStringLiteral("/svc")), QStringLiteral("<q/>"), false, result, 10000),
                 qPrintable(http.lastError()));
        QCOMPARE(result, QStringLiteral("<viaproxy/>"));
        // The number of proxy requests is left open, because a first one without credentials may
        // be turned down. It is enough that one record was passed on with status 200 and carried
        // the full address as its target, which a direct request would not.
        bool proxied = false;
        for (const auto &r : m_web.requests())
            if (r.outcome == QLatin1String("proxied") && r.status == 200 && r.target == m_web.url(QStringLiteral("/svc")).toEncoded())
                proxied = true;
        QVERIFY(proxied);
        // The password was set and used successfully, so it passed through the code that writes
        // the trace; the trace must still not contain it.
        QVERIFY(!httptest::trace(spy).contains(password));
    }

    void traceHidesTheServiceKey()
    {
        QVERIFY(m_web.setRoute(QStringLiteral("/geocodeservice/Geocode.asmx/FindAddress2"), Reply::text("<r/>")));
        QUrl url = m_web.url(QStringLiteral("/geocodeservice/Geocode.asmx/FindAddress2"));
        // The key contains %23, an encoded hash sign. If it were decoded on the way, the rest of
        // the query would become a fragment and not reach the server, which the check on the
        // recorded target would catch.
        url.setQuery(QStringLiteral("City=Lyon&Authkey=K39150QWRT%237&ZIP="));
        zepHttp http;
        QSignalSpy spy(&http, &zepBase::log);
        QString result;
        QVERIFY(http.getWebSoap(url, QString(), true, result, 5000));
        const QString t = httptest::trace(spy);
        // The trace keeps the name Authkey and empties its value, while the parameters around it
        // stay readable. The real request is unaffected: the server still receives the full key.
        QVERIFY2(t.contains(QLatin1String("City=Lyon&Authkey=&ZIP=")), qPrintable(t));
        QVERIFY(!t.contains(QLatin1String("K39150QWRT")));
        const auto sent = m_web.requests();
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent.at(0).target.contains("Authkey=K39150QWRT%237"));
    }

    // These rows call the static traceUrl directly, without a request. The parameter name is
    // matched in any letter case and shown in its original spelling, and the value is emptied
    // wherever it stands in the query.
    void traceUrlForms_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no query") << "http://h/p" << "http://h/p";
        QTest::newRow("key first") << "http://h/p?authkey=abc&x=1" << "http://h/p?authkey=&x=1";
        QTest::newRow("key last") << "http://h/p?x=1&AuthKey=abc" << "http://h/p?x=1&AuthKey=";
        QTest::newRow("password in url") << "http://u:pw@h/p" << "http://u@h/p";
        // The signature of a signed address grants access by itself, so it is treated like a key.
        // The expiry time next to it stays, since it is of use when reading a trace.
        QTest::newRow("signed store url") << "https://h/f.zip?Expires=9&Signature=zz%2Bq" << "https://h/f.zip?Expires=9&Signature=";
        QTest::newRow("empty key stays") << "http://h/p?Authkey=" << "http://h/p?Authkey=";
    }
    void traceUrlForms()
    {
        QFETCH(QString, url);
        QFETCH(QString, shown);
        QCOMPARE(zepHttp::traceUrl(QUrl(url)), shown);
    }

    void httpsKeepsCertificateChecks()
    {
        // The folder is declared before the server, so it is destroyed after it and the
        // certificate files exist for as long as the server runs.
        QTemporaryDir certs;
        WebStandIn::Options options;
        QString error;
        QVERIFY2(WebStandIn::makeCertificates(certs.path(), &options, &error), qPrintable(error));
        WebStandIn tls;
        QVERIFY2(tls.start(options), qPrintable(tls.errorString()));
        QVERIFY(tls.setRoute(QStringLiteral("/secure"), Reply::text("<tls/>")));
        const QUrl url = tls.url(QStringLiteral("/secure"));
        QCOMPARE(url.scheme(), QStringLiteral("https"));

        // The default TLS configuration belongs to the whole process, so it is saved here and put
        // back before the final checks.
        const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
        {
            zepHttp http;
            QString result;
            QVERIFY(!http.getWebSoap(url, QString(), true, result, 10000));
            QCOMPARE(http.getErrorCode(), 0x1003);
            QVERIFY(result.isEmpty());
        }
        // One authority is added to a copy of the default list. The same address must now work,
        // which shows that the first failure came from the missing trust and not from the server.
        QSslConfiguration trusted = saved;
        trusted.addCaCertificates(QSslCertificate::fromPath(certs.filePath(QStringLiteral("ca.pem"))));
        QSslConfiguration::setDefaultConfiguration(trusted);
        bool ok = false;
        QString result;
        QString failure;
        {
            // A new object is used so that nothing from the refused attempt carries over. The
            // outcome is copied into variables outside the block because http is gone by the time
            // they are checked.
            zepHttp http;
            ok = http.getWebSoap(url, QString(), true, result, 10000);
            failure = http.lastError();
        }
        // The saved configuration returns before the QVERIFY2 below, since a failing check leaves
        // the function and would keep the added authority trusted for the rest of the program.
        QSslConfiguration::setDefaultConfiguration(saved);
        QVERIFY2(ok, qPrintable(failure));
        QCOMPARE(result, QStringLiteral("<tls/>"));
    }
};

ZW_TEST(TestZepHttp)
#include "tst_zepHttp.moc"
