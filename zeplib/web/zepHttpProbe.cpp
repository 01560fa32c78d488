// zepHttp reachability probes: a TCP connection within a time-out, and a GET
// (sent once, its body dropped) that must end with a 2xx within a time-out. A failed probe is an answer,
// not an error: its text goes to the trace only, and the error code and the
// last error stay as they were. Both wait in a local event loop, so a probe
// on the GUI thread leaves it painting and running its timers (user input
// waits until the probe has its answer).
#include "zepHttp.h"

#include "zepTraceFalse.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimer>

namespace {

// "host", "host:port", "[v6]" or "[v6]:port"; a bare host means port 80.
void splitHostPort(const QString &text, QString *host, quint16 *port)
{
    *host = text;
    *port = 80;
    QString portText;
    if (text.startsWith(QLatin1Char('['))) {
        const int close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            return;
        *host = text.mid(1, close - 1);
        if (text.mid(close + 1).startsWith(QLatin1Char(':')))
            portText = text.mid(close + 2);
    } else if (text.count(QLatin1Char(':')) == 1) {
        const int colon = text.indexOf(QLatin1Char(':'));
        *host = text.left(colon);
        portText = text.mid(colon + 1);
    }
    if (portText.isEmpty())
        return;
    bool ok = false;
    const uint value = portText.toUInt(&ok);
    // A port that is no port leaves the text as the host: the probe then fails.
    if (ok && value > 0 && value <= 65535)
        *port = quint16(value);
    else
        *host = text;
}

} // namespace

bool zepHttp::isConnectedToNetwork(QString host, int timeout)
{
    traceEnter(QStringLiteral("isConnectedToNetwork"), QStringLiteral("%1,%2").arg(host, QString::number(timeout)));
    QString name;
    quint16 port = 80;
    splitHostPort(host, &name, &port);
    bool connected = false;
    {
        QTcpSocket socket;
        if (m_proxyActive)
            socket.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, m_proxyHost, quint16(m_proxyPort), m_proxyUser,
                                          m_proxyPassword));
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(&socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
        connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
        socket.connectToHost(name, port, QIODevice::ReadWrite);
        if (socket.state() != QAbstractSocket::ConnectedState && socket.error() == QAbstractSocket::UnknownSocketError) {
            timer.start(qMax(timeout, 0));
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        connected = socket.state() == QAbstractSocket::ConnectedState;
        if (connected) {
            socket.disconnectFromHost();
        } else {
            // The texts a blocking wait gave: the socket's error, or the time-out.
            m_transferError = socket.error() == QAbstractSocket::UnknownSocketError
                                  ? QStringLiteral("Socket operation timed out")
                                  : socket.errorString();
            socket.abort();
            writeLog(m_transferError);
        }
    }
    traceReturn(connected ? QStringLiteral("true") : QStringLiteral("false"));
    return connected;
}

bool zepHttp::isConnectedToServices(QString address, int timeout)
{
    const QUrl url(address);
    traceEnter(QStringLiteral("isConnectedToServices"), QStringLiteral("%1,%2").arg(traceUrl(url), QString::number(timeout)));
    m_header.clear();
    m_httpStatus = 0;
    m_transferError.clear();
    QNetworkReply *reply = sendOnce(QNetworkRequest(url), QByteArrayLiteral("GET"), QByteArray());
    m_reply = reply;
    // The body is not wanted: dropped as it comes, and ended when too large.
    if (!receiveReply(reply, timeout, nullptr)) {
        reply->deleteLater();
        writeLog(m_transferError);
        return traceFalse(*this);
    }

    if (!reply->isFinished()) {
        m_transferError = QStringLiteral("zepHttp.Header.TIMEOUT");
        // Dropped: nothing will read it.
        reply->abort();
        reply->deleteLater();
        writeLog(m_transferError);
        return traceFalse(*this);
    }
    if (reply->error() != QNetworkReply::NoError) {
        m_transferError = QStringLiteral("Errorcode: %1 - %2").arg(QString::number(int(reply->error())), failureText(reply));
        reply->deleteLater();
        writeLog(m_transferError);
        return traceFalse(*this);
    }
    extractHeader();
    reply->deleteLater();
    m_httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_httpStatus >= 200 && m_httpStatus <= 299) {
        traceReturn(QStringLiteral("true"));
        return true;
    }
    m_transferError = QStringLiteral("Bad http Status:%1\r\n\r\n").arg(m_httpStatus) + getHeaderText();
    writeLog(m_transferError);
    return traceFalse(*this);
}
