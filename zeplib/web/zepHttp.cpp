// zepHttp: construction, proxy, the request with time-out and the headers of
// the last reply. Downloads are in zepHttpDownload.cpp, probes in
// zepHttpProbe.cpp.
#include "zepHttp.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

namespace {

// Header bytes as text: UTF-8 up to the first zero byte.
QString headerText(QByteArray bytes)
{
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromUtf8(bytes);
}

QString headerLines(const QList<QPair<QByteArray, QByteArray>> &pairs)
{
    QString text;
    for (const auto &pair : pairs)
        text += QStringLiteral("%1 : %2\r\n").arg(headerText(pair.first), headerText(pair.second));
    return text;
}

} // namespace

zepHttp::zepHttp(QObject *parent)
    : zepBase(parent)
{
    setObjectName(QStringLiteral("zepHttp"));
    m_manager = new QNetworkAccessManager;
    // Callers must see a 3xx as such, never the page it points to.
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_hash = new QCryptographicHash(QCryptographicHash::Md5);
    m_ProgressInterval = 2000;
    traceEnter(QStringLiteral("zepHttp-Object"), QString());
}

zepHttp::~zepHttp()
{
    delete m_manager;
    delete m_hash;
    traceReturn(QStringLiteral("--- ~zepHttp ---"));
}

QString zepHttp::traceUrl(const QUrl &url)
{
    // Values of query items named like a secret are emptied; the names stay.
    static const QRegularExpression secret(
        QStringLiteral("((?:^|&)[^=&]*(?:authkey|password|passwd|pwd|token|secret|signature)[^=&]*=)[^&]*"),
        QRegularExpression::CaseInsensitiveOption);
    QUrl shown = url;
    if (shown.hasQuery()) {
        QString query = shown.query(QUrl::FullyEncoded);
        query.replace(secret, QStringLiteral("\\1"));
        shown.setQuery(query, QUrl::StrictMode);
    }
    return shown.toString(QUrl::RemovePassword);
}

void zepHttp::setProxy(QString host, int port, QString user, QString password)
{
    m_proxyHost = host;
    m_proxyPort = port;
    m_proxyUser = user;
    m_proxyPassword = password;
    traceEnter(QStringLiteral("setProxy"), QStringLiteral("%1,%2,%3").arg(host, QString::number(port), user));
    if (!host.isEmpty()) {
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, host, quint16(port), user, password));
        writeLog(QStringLiteral("Proxy Activated!!"));
        m_proxyActive = true;
    } else {
        writeLog(QStringLiteral("Not Activating Proxy"));
        m_proxyActive = false;
    }
    traceReturn(QString());
}

int zepHttp::getErrorCode()
{
    traceEnter(QStringLiteral("getErrorCode"), QString());
    traceReturn(QStringLiteral("0x%1").arg(QString::number(m_errorCode, 16)));
    return m_errorCode;
}

void zepHttp::waitForReply(QNetworkReply *reply, int timeout)
{
    if (reply->isFinished())
        return;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The network layer always sends finished after an error, so waiting for
    // finished alone sees every end and never mistakes an error for a time-out.
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (timeout >= 0)
        timer.start(timeout);
    loop.exec();
}

bool zepHttp::getWebSoap(QUrl url, QString request, bool get, QString &result, int timeout)
{
    m_header.clear();
    m_httpStatus = 0;
    m_transferError.clear();
    result.clear();
    const QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    traceEnter(QStringLiteral("getWebSoap"), QStringLiteral("%1  Timeout=%2").arg(traceUrl(url), QString::number(timeout)));

    QNetworkRequest req(url);
    QNetworkReply *reply = nullptr;
    if (get) {
        reply = m_manager->get(req);
    } else {
        const QByteArray body = request.toUtf8();
        req.setRawHeader("User-Agent", "ZephraneGPS-QT-Library");
        req.setRawHeader("Host", host);
        // The length of what is sent: bytes, which equal characters for ASCII.
        req.setHeader(QNetworkRequest::ContentLengthHeader, QByteArray::number(body.size()));
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/soap+xml; charset=utf-8"));
        extractHeader(req);
        reply = m_manager->post(req, body);
    }
    m_reply = reply;
    waitForReply(reply, timeout);
    extractHeader();

    if (!reply->isFinished()) {
        m_errorCode = ErrTimeout;
        m_transferError = QStringLiteral("zepHttp.getWebSoap.TIMEOUT");
        reportError(m_transferError, false, 0);
        traceReturn(QStringLiteral("false"));
        return false;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    m_httpStatus = status.toInt();
    const bool badStatus = status.isValid() && (m_httpStatus < 200 || m_httpStatus > 299);
    // The network layer reports 4xx and 5xx as errors too; a status received
    // is told as a status (4097), 4099 stays for transfers that got none.
    if (reply->error() != QNetworkReply::NoError && !badStatus) {
        m_transferError = reply->errorString();
        reportError(m_transferError, false, 0);
        m_errorCode = ErrTransfer;
        traceReturn(QStringLiteral("false"));
        return false;
    }
    if (m_httpStatus < 200 || m_httpStatus > 299) {
        m_transferError = QStringLiteral("ERROR http Status code: %1").arg(m_httpStatus);
        reportError(m_transferError, false, 0);
        m_errorCode = ErrHttpStatus;
        traceReturn(QStringLiteral("false"));
        return false;
    }
    QByteArray body = reply->readAll();
    // The network layer may end a transfer cut mid-body like a whole one;
    // the length the server announced tells them apart.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && body.size() < length.toLongLong()) {
        m_transferError = QStringLiteral("zepHttp.getWebSoap: the reply ended after %1 of %2 bytes")
                              .arg(body.size())
                              .arg(length.toLongLong());
        reportError(m_transferError, false, 0);
        m_errorCode = ErrTransfer;
        traceReturn(QStringLiteral("false"));
        return false;
    }
    const int zero = body.indexOf('\0');
    if (zero >= 0)
        body.truncate(zero);
    result = QString::fromUtf8(body);
    reply->deleteLater();
    traceReturn(QStringLiteral("true"));
    m_errorCode = 0;
    return true;
}

void zepHttp::extractHeader()
{
    m_header.clear();
    m_headerText.clear();
    traceEnter(QStringLiteral("extractHeader"), QString());
    if (m_reply) {
        const auto pairs = m_reply->rawHeaderPairs();
        for (const auto &pair : pairs) {
            const QString name = headerText(pair.first);
            const QString value = headerText(pair.second);
            m_headerText += QStringLiteral("%1 : %2\r\n").arg(name, value);
            const QString key = name.toLower();
            if (!m_header.contains(key))
                m_header.insert(key, value);
        }
    }
    writeLog(m_headerText);
    traceReturn(QString());
}

QString zepHttp::extractHeader(QNetworkReply *reply)
{
    traceEnter(QStringLiteral("extractHeader-reply-"), QString());
    const QString text = reply ? headerLines(reply->rawHeaderPairs()) : QString();
    writeLog(text);
    traceReturn(QString());
    return text;
}

QString zepHttp::extractHeader(const QNetworkRequest &request)
{
    traceEnter(QStringLiteral("extractHeader-request-"), QString());
    QList<QPair<QByteArray, QByteArray>> pairs;
    const QList<QByteArray> names = request.rawHeaderList();
    for (const QByteArray &name : names)
        pairs.append({name, request.rawHeader(name)});
    const QString text = headerLines(pairs);
    writeLog(text);
    traceReturn(QString());
    return text;
}

QString zepHttp::getHeaderAttribute(QString name)
{
    traceEnter(QStringLiteral("getHeaderAttribute"), name);
    if (m_header.isEmpty()) {
        reportError(QStringLiteral("m_header variable is empty"), false, 0);
        traceReturn(QString());
        return QString();
    }
    const QString value = m_header.value(name.toLower());
    traceReturn(value);
    return value;
}

QString zepHttp::getHeaderText()
{
    return m_headerText;
}
