// WebStandIn: the test side of the stand-in web server (webstandin.py).
//
// A QtTest program makes one WebStandIn, starts it (a Python 3 process that
// listens on 127.0.0.1 on a free port), sets the replies of the paths it
// needs, points the client at url()/hostPort(), and reads back with
// requests() what the client sent. The destructor stops the process.
//
//     WebStandIn web;
//     QVERIFY2(web.start(), qPrintable(web.errorString()));
//     web.setRoute("/svc", WebStandIn::Reply::text("<ok/>"));
//     ... client call against web.url("/svc") ...
//     const auto sent = web.requests();
//
// Faults (slow, stalled, dropped replies, status codes, duplicate headers),
// the file store (HEAD and GET with ETag and Range), the forward-proxy mode
// and the TLS mode are described with the fields below and at the top of
// webstandin.py. An object is used by the thread that made it; the client
// under test may run on any thread meanwhile. Every wait here is bounded.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>

class QJsonObject;
class QProcess;

class WebStandIn
{
public:
    using Header = QPair<QByteArray, QByteArray>;

    // One canned reply. Fields left at their defaults change nothing.
    struct Reply {
        int status = 0;                // 0: 200 (206 for an honoured Range)
        QByteArray reason;
        QList<Header> headers;         // sent in this order, duplicates too
        QByteArray body;
        QString file;                  // file store: body from this file
        QString etag;                  // "quoted" (default), "plain", "quoted-upper", "multipart", "none"
        bool ignoreRange = false;      // file store answers a Range with 200 and the whole file
        bool withLength = true;        // false: no Content-Length (chunked to HTTP/1.1), then close
        int delayMs = 0;               // before the status line
        qint64 stallAfter = -1;        // after that many body bytes, hold ...
        int stallMs = 30000;           // ... this long, then close
        qint64 dropAfter = -1;         // after that many body bytes, reset the connection
        int dribbleBytes = 0;          // the body in pieces of this size ...
        int dribbleMs = 0;             // ... at these pauses
        bool close = false;            // "Connection: close"
        qint64 repeat = 1;             // the body sent this many times over
        bool hangUp = false;           // read the request, close without answering

        static Reply text(const QByteArray &body, int status = 0);
        static Reply fileStore(const QString &path, const QString &etag = QString());
        QJsonObject toJson() const;
    };

    // One request as the server received it.
    struct Request {
        int id = 0;                    // numbered in the order heads were read
        QByteArray method;
        QByteArray target;             // as sent: "/p?q", "http://h:n/p" or "h:n"
        QByteArray version;
        QList<Header> headers;
        QByteArray body;
        // The ids of the requests read before this one whose answer had
        // not begun when its head was read. An answer is marked begun
        // before its first byte goes out: a client that sends only after
        // reading an answer never finds it here, however late any thread
        // runs (no clocks compared).
        QList<int> unanswered;
        int status = 0;                // status the server answered (0: none)
        qint64 sent = 0;               // body bytes sent
        QString outcome;               // "complete", "dropped", "stalled", "client-closed", "proxied", "tunnel", "refused", "hung-up"

        // The first header of that name (any letter case), or empty.
        QByteArray header(const QByteArray &name) const;
        bool hasHeader(const QByteArray &name) const;
        // The target without query (the path for origin-form targets).
        QByteArray path() const;
    };

    struct Options {
        QString tlsCert;               // PEM files of the TLS mode
        QString tlsKey;
    };

    WebStandIn();
    ~WebStandIn();
    WebStandIn(const WebStandIn &) = delete;
    WebStandIn &operator=(const WebStandIn &) = delete;

    // Starts the server; false (with errorString()) when it did not come up
    // within 15 s.
    bool start(const Options &options = Options());
    void stop();
    bool isRunning() const;
    QString errorString() const { return m_error; }

    quint16 port() const { return m_port; }
    QString hostPort() const;                  // "127.0.0.1:<port>"
    QUrl url(const QString &path) const;       // http or https, by the mode
    bool isTls() const { return m_tls; }

    // Replies for `path` (no query) and `method` ("*": any method; an exact
    // method wins); each request takes the next reply, the last repeats.
    bool setRoute(const QString &path, const Reply &reply, const QString &method = QStringLiteral("*"));
    bool setRoute(const QString &path, const QList<Reply> &replies,
                  const QString &method = QStringLiteral("*"));
    // Forward-proxy mode; `auth` "user:password" asks for those credentials.
    bool setProxy(bool enabled, const QString &auth = QString());
    bool reset();                              // routes, records, proxy mode
    bool clearRequests();
    // Every request so far, after waiting up to `settleMs` for those still
    // being answered. Empty on a failure of the control channel.
    QList<Request> requests(int settleMs = 2000);

    // A CA and a server certificate for 127.0.0.1 and localhost, made with
    // openssl in `dir`: ca.pem, ca.key, server.pem, server.key. Options
    // filled for start() on success.
    static bool makeCertificates(const QString &dir, Options *options, QString *error);
    // A loopback port on which nothing listens (just closed).
    static quint16 closedPort();

private:
    bool command(const QJsonObject &message, QJsonObject *answer = nullptr, int timeoutMs = 15000);
    bool readLine(QByteArray *line, int timeoutMs);

    std::unique_ptr<QProcess> m_process;
    QByteArray m_pending;
    quint16 m_port = 0;
    bool m_tls = false;
    QString m_error;
};
