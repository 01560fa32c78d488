// Drives webstandin.py over its stdin/stdout control channel.
#include "WebStandIn.h"

#include "zwtestpaths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>

namespace {

// Runs a Python web server as a child process and talks to it in lines of JSON, one object out and
// one line back. start() launches it and waits for the ready line that names its port; from then
// on routes, proxy mode and request records go through command(). Both take their lines from
// readLine(), which keeps bytes not yet used in m_pending. stop() ends the process and clears port
// and pending bytes, and start() calls it first, so one object can be started again.
// makeCertificates() and closedPort() need no running server.
QString pythonProgram()
{
    // Debian's interpreter when present: wrappers in PATH (pyenv shims) start slowly.
    if (QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("/usr/bin/python3");
    // Empty when there is no python3 in PATH; start() turns that into its error.
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// An array of [name, value] pairs, since a JSON object would lose the order and the duplicates.
QJsonArray headersToJson(const QList<WebStandIn::Header> &headers)
{
    QJsonArray out;
    for (const WebStandIn::Header &h : headers)
        out.append(QJsonArray{QString::fromUtf8(h.first), QString::fromUtf8(h.second)});
    return out;
}

bool runTool(const QString &program, const QStringList &args, const QString &dir, QString *error)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // waitForFinished() also returns false when the program could not be started or still runs
    // after 60 s, so this one test covers those cases and a non-zero exit code.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("%1 %2 failed: %3")
                         .arg(program, args.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAll()));
        // Needed after a time-out, when the tool is still running; the output was read into the
        // message before.
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    return true;
}

} // namespace

WebStandIn::Reply WebStandIn::Reply::text(const QByteArray &body, int status)
{
    Reply r;
    r.body = body;
    r.status = status;
    return r;
}

WebStandIn::Reply WebStandIn::Reply::fileStore(const QString &path, const QString &etag)
{
    Reply r;
    r.file = path;
    r.etag = etag;
    return r;
}

// Fields at their defaults are left out, so the server's own defaults apply. The body is the
// exception: without a file it is sent even when empty. A set file wins over body.
QJsonObject WebStandIn::Reply::toJson() const
{
    QJsonObject o;
    if (status)
        o[QStringLiteral("status")] = status;
    if (!reason.isEmpty())
        o[QStringLiteral("reason")] = QString::fromUtf8(reason);
    if (!headers.isEmpty())
        o[QStringLiteral("headers")] = headersToJson(headers);
    if (!file.isEmpty()) {
        // Absolute, so that the path does not depend on the server process's working directory.
        o[QStringLiteral("file")] = QFileInfo(file).absoluteFilePath();
        if (!etag.isEmpty())
            o[QStringLiteral("etag")] = etag;
        if (ignoreRange)
            o[QStringLiteral("range")] = QStringLiteral("ignore");
    } else {
        // Base64, because a JSON string holds text and could not carry arbitrary bytes.
        o[QStringLiteral("body_b64")] = QString::fromLatin1(body.toBase64());
    }
    if (!withLength)
        o[QStringLiteral("length")] = false;
    if (delayMs)
        o[QStringLiteral("delay_ms")] = delayMs;
    // 0 is a real value here, a stall before the first body byte; only a negative number turns it
    // off. The same holds for dropAfter.
    if (stallAfter >= 0) {
        o[QStringLiteral("stall_after")] = double(stallAfter);
        o[QStringLiteral("stall_ms")] = stallMs;
    }
    if (dropAfter >= 0)
        o[QStringLiteral("drop_after")] = double(dropAfter);
    if (dribbleBytes > 0) {
        o[QStringLiteral("dribble_bytes")] = dribbleBytes;
        o[QStringLiteral("dribble_ms")] = dribbleMs;
    }
    if (close)
        o[QStringLiteral("close")] = true;
    if (repeat != 1)
        o[QStringLiteral("repeat")] = double(repeat);
    if (hangUp)
        o[QStringLiteral("hangup")] = true;
    return o;
}

// An empty result can mean a missing header or one with an empty value; hasHeader() tells them
// apart.
QByteArray WebStandIn::Request::header(const QByteArray &name) const
{
    for (const Header &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return QByteArray();
}

bool WebStandIn::Request::hasHeader(const QByteArray &name) const
{
    for (const Header &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QByteArray WebStandIn::Request::path() const
{
    // "/p?q" gives "/p"; a target in absolute form keeps its scheme and host.
    const int q = target.indexOf('?');
    return q < 0 ? target : target.left(q);
}

// Defined here, not in the header, where QProcess is only forward-declared: unique_ptr needs the
// complete type to destroy it.
WebStandIn::WebStandIn() = default;

WebStandIn::~WebStandIn()
{
    stop();
}

bool WebStandIn::start(const Options &options)
{
    stop();
    m_error.clear();
    const QString python = pythonProgram();
    if (python.isEmpty()) {
        m_error = QStringLiteral("python3 not found");
        return false;
    }
    QStringList args{zwtest::path("ZW_WEBSTANDIN_SCRIPT")};
    // The certificate alone selects the TLS mode, and url() later takes its scheme from this flag.
    m_tls = !options.tlsCert.isEmpty();
    if (m_tls)
        args << QStringLiteral("--tls-cert") << options.tlsCert << QStringLiteral("--tls-key") << options.tlsKey;
    m_process = std::make_unique<QProcess>();
    // The server's error output goes to the test's own stderr, which keeps its stdout to the lines
    // that readLine() parses.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(python, args);
    QByteArray line;
    if (!m_process->waitForStarted(15000) || !readLine(&line, 15000)) {
        // The error text must be read before stop(), which destroys the process object.
        m_error = QStringLiteral("stand-in server did not start: %1").arg(m_process->errorString());
        stop();
        return false;
    }
    const QJsonObject ready = QJsonDocument::fromJson(line).object();
    m_port = quint16(ready.value(QStringLiteral("port")).toInt());
    // A line that is not JSON parses to an empty object, with no event and port 0, so this check
    // catches it too.
    if (ready.value(QStringLiteral("event")).toString() != QLatin1String("ready") || m_port == 0) {
        m_error = QStringLiteral("stand-in server said: %1").arg(QString::fromUtf8(line));
        stop();
        return false;
    }
    return true;
}

void WebStandIn::stop()
{
    if (!m_process)
        return;
    if (m_process->state() == QProcess::Running) {
        m_process->write("{\"cmd\": \"quit\"}\n");
        // Closing the channel ends the server's stdin after the quit line. If it still runs 5 s
        // later it is killed.
        m_process->closeWriteChannel();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    m_process.reset();
    // Bytes left from this server would otherwise be taken for the ready line of the next one.
    m_pending.clear();
    m_port = 0;
}

bool WebStandIn::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

QString WebStandIn::hostPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QUrl WebStandIn::url(const QString &path) const
{
    QString p = path;
    // "svc" and "/svc" give the same URL.
    if (!p.startsWith(QLatin1Char('/')))
        p.prepend(QLatin1Char('/'));
    return QUrl(QStringLiteral("%1://%2%3").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"),
                                               hostPort(), p));
}

// Takes one line, without its newline, from the server's output. The deadline covers the whole
// call, not each wait.
bool WebStandIn::readLine(QByteArray *line, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // An earlier read may have brought more than one line, so the pending bytes are looked at
    // before any wait.
    while (!m_pending.contains('\n')) {
        if (!m_process || m_process->state() != QProcess::Running)
            return false;
        // Bytes already buffered are taken first, as waitForReadyRead() waits for new ones and
        // could time out with a full line at hand.
        if (!m_process->bytesAvailable() && !m_process->waitForReadyRead(int(deadline.remainingTime())))
            return false;
        m_pending += m_process->readAllStandardOutput();
        // Stops a server that sends piece after piece without a newline; a line completed by the
        // last read still counts.
        if (deadline.hasExpired() && !m_pending.contains('\n'))
            return false;
    }
    const int nl = m_pending.indexOf('\n');
    *line = m_pending.left(nl);
    // What follows the newline stays for the next call: from "A\nB" this returns "A" and keeps
    // "B".
    m_pending.remove(0, nl + 1);
    return true;
}

bool WebStandIn::command(const QJsonObject &message, QJsonObject *answer, int timeoutMs)
{
    if (!isRunning()) {
        m_error = QStringLiteral("stand-in server is not running");
        return false;
    }
    // The compact form has no line breaks, so the added newline is the only one and marks the end
    // of the message.
    m_process->write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    QByteArray line;
    if (!readLine(&line, timeoutMs)) {
        m_error = QStringLiteral("no answer from the stand-in server");
        return false;
    }
    const QJsonObject reply = QJsonDocument::fromJson(line).object();
    // A reply without "ok", or one that is not JSON, counts as a failure as well; the error text
    // is then empty.
    if (!reply.value(QStringLiteral("ok")).toBool()) {
        m_error = reply.value(QStringLiteral("error")).toString();
        return false;
    }
    if (answer)
        *answer = reply;
    return true;
}

bool WebStandIn::setRoute(const QString &path, const Reply &reply, const QString &method)
{
    // A list of one: as the last reply repeats, it answers every matching request.
    return setRoute(path, QList<Reply>{reply}, method);
}

bool WebStandIn::setRoute(const QString &path, const QList<Reply> &replies, const QString &method)
{
    QJsonArray list;
    for (const Reply &r : replies)
        list.append(r.toJson());
    return command(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("route")},
                               {QStringLiteral("path"), path},
                               {QStringLiteral("method"), method},
                               {QStringLiteral("replies"), list}});
}

bool WebStandIn::setProxy(bool enabled, const QString &auth)
{
    QJsonObject o{{QStringLiteral("cmd"), QStringLiteral("proxy")}, {QStringLiteral("enabled"), enabled}};
    // Without credentials the field is sent as JSON null, not as an empty string.
    o[QStringLiteral("auth")] = auth.isEmpty() ? QJsonValue() : QJsonValue(auth);
    return command(o);
}

bool WebStandIn::reset()
{
    return command(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("reset")}});
}

bool WebStandIn::clearRequests()
{
    return command(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("clear")}});
}

QList<WebStandIn::Request> WebStandIn::requests(int settleMs)
{
    QJsonObject answer;
    QList<Request> out;
    // The server may hold its answer for settleMs, so that time is added to the usual 15 s: the
    // default of 2000 waits up to 17 s.
    if (!command(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("requests")},
                             {QStringLiteral("settle_ms"), settleMs}},
                 &answer, settleMs + 15000))
        return out;
    const QJsonArray list = answer.value(QStringLiteral("requests")).toArray();
    for (const QJsonValue &v : list) {
        const QJsonObject o = v.toObject();
        Request r;
        r.id = o.value(QStringLiteral("id")).toInt();
        r.method = o.value(QStringLiteral("method")).toString().toUtf8();
        r.target = o.value(QStringLiteral("target")).toString().toLatin1();
        r.version = o.value(QStringLiteral("version")).toString().toLatin1();
        for (const QJsonValue &h : o.value(QStringLiteral("headers")).toArray()) {
            const QJsonArray pair = h.toArray();
            // Latin-1 turns each character up to 255 into one byte, where UTF-8 would make two of
            // those above 127.
            r.headers.append({pair.at(0).toString().toLatin1(), pair.at(1).toString().toLatin1()});
        }
        r.body = QByteArray::fromBase64(o.value(QStringLiteral("body_b64")).toString().toLatin1());
        for (const QJsonValue &earlier : o.value(QStringLiteral("unanswered")).toArray())
            r.unanswered.append(earlier.toInt());
        r.status = o.value(QStringLiteral("status")).toInt();
        // Read as a double, since a byte count can exceed an int; whole numbers stay exact up to
        // 2^53.
        r.sent = qint64(o.value(QStringLiteral("sent")).toDouble());
        r.outcome = o.value(QStringLiteral("outcome")).toString();
        out.append(r);
    }
    return out;
}

// Three openssl runs, each needing the files of those before: a self-signed CA, then the server's
// key and signing request, then the server certificate signed by that CA. The && stops at the
// first failure, whose output runTool() puts in error.
bool WebStandIn::makeCertificates(const QString &dir, Options *options, QString *error)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty()) {
        if (error)
            *error = QStringLiteral("openssl not found");
        return false;
    }
    QDir().mkpath(dir);
    {
        // The enclosing block closes the file, and so writes it out, before the last openssl run
        // reads it.
        QFile ext(QDir(dir).filePath(QStringLiteral("server.ext")));
        if (!ext.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        ext.write("basicConstraints=CA:FALSE\n"
                  "keyUsage=critical,digitalSignature,keyEncipherment\n"
                  "extendedKeyUsage=serverAuth\n"
                  "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    }
    // Shared by both key-making runs; -nodes leaves the keys unencrypted, so that openssl does not
    // ask for a passphrase.
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    const bool ok =
        runTool(openssl,
                QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                    QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                                QStringLiteral("-subj"), QStringLiteral("/CN=Stashwell Test CA"),
                                QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
                dir, error) &&
        runTool(openssl,
                QStringList{QStringLiteral("req")} + ec +
                    QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                                QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
                dir, error) &&
        runTool(openssl,
                QStringList{QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                            QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                            QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                            QStringLiteral("-out"), QStringLiteral("server.pem"), QStringLiteral("-days"),
                            QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")},
                dir, error);
    // On failure options stay as they were. The CA file is not among them: a client that is to
    // accept the server needs ca.pem from dir.
    if (ok && options) {
        options->tlsCert = QDir(dir).filePath(QStringLiteral("server.pem"));
        options->tlsKey = QDir(dir).filePath(QStringLiteral("server.key"));
    }
    return ok;
}

quint16 WebStandIn::closedPort()
{
    QTcpServer probe;
    // Port 0 lets the system choose a free port. The function returns 0 when even that fails, so
    // callers should check for it.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    // Once closed, the port is free for other programs too, so use it soon after the call.
    probe.close();
    return port;
}
