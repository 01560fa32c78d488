// zepHttp: construction, proxy, the request with time-out and the headers of
// the last reply. Downloads are in zepHttpDownload.cpp, probes in
// zepHttpProbe.cpp.
#include "zepHttp.h"
#include "zepXmlEncoding.h"

#include "zepTraceFalse.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

#include <atomic>
#include <cstring>

namespace {

std::atomic<qint64> g_replyLimit{zepHttp::DefaultReplyLimit};

// Bytes the network layer may hold for a reply before it waits for the
// reader: a reply body reaches the limit test in pieces of this size.
const qint64 kReplyBuffer = 256 * 1024;

const QString kOneShotBodyName = QStringLiteral("zepHttp-request-body");

// A request body the network layer can read once only. To send a request
// again after the server closed the connection unanswered, the network
// layer must rewind the body; this one refuses, so the request ends with
// an error instead (ContentReSendError). The one rewind it allows is the
// one after a proxy's demand for credentials: the proxy passed nothing on.
class OneShotBody : public QIODevice
{
public:
    explicit OneShotBody(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
        setObjectName(kOneShotBodyName);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    // The network layer may ask more than once before it reads again.
    bool reset() override
    {
        if (!m_rewindAllowed)
            return false;
        m_read = 0;
        return true;
    }
    void allowRewind(bool allowed) { m_rewindAllowed = allowed; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin(maxSize, qint64(m_bytes.size()) - m_read);
        m_rewindAllowed = false; // used up by the sending that reads now
        if (n <= 0)
            return -1; // the end: a sequential device tells it so
        std::memcpy(data, m_bytes.constData() + m_read, size_t(n));
        m_read += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_read = 0;
    bool m_rewindAllowed = false;
};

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
    // The proxy's credentials go out only when the proxy asks, once per
    // request; a request body may then be sent again (to the proxy).
    connect(m_manager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            [this](const QNetworkProxy &, QAuthenticator *authenticator) {
                if (!m_reply || m_proxyAuthFor == m_reply)
                    return;
                m_proxyAuthFor = m_reply;
                authenticator->setUser(m_proxyUser);
                authenticator->setPassword(m_proxyPassword);
                if (auto *body = m_reply->findChild<QIODevice *>(kOneShotBodyName))
                    static_cast<OneShotBody *>(body)->allowRewind(true);
            });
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
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, host, quint16(port)));
        writeLog(QStringLiteral("Proxy Activated!!"));
        m_proxyActive = true;
    } else {
        writeLog(QStringLiteral("Not Activating Proxy"));
        m_proxyActive = false;
    }
    traceReturn(QString());
}

qint64 zepHttp::replyLimit()
{
    return g_replyLimit.load();
}

void zepHttp::setReplyLimit(qint64 bytes)
{
    g_replyLimit = bytes > 0 ? bytes : DefaultReplyLimit;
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

QNetworkReply *zepHttp::sendOnce(QNetworkRequest request, const QByteArray &verb, const QByteArray &body)
{
    // Unbuffered, so the network layer reads the body from the device itself
    // and must ask it to rewind for a second sending. A GET carries an empty
    // body for the same reason. A fresh connection per request also keeps a
    // request off a kept-alive connection that the server has dropped.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    if (!request.header(QNetworkRequest::ContentLengthHeader).isValid())
        request.setHeader(QNetworkRequest::ContentLengthHeader, QByteArray::number(body.size()));
    request.setRawHeader("Connection", "close");
    // Remembered proxy credentials would go out without asking, and the
    // body could then not follow them.
    m_manager->clearAccessCache();
    auto *device = new OneShotBody(body);
    QNetworkReply *reply = m_manager->sendCustomRequest(request, verb, device);
    device->setParent(reply);
    // A rewind allowed for the proxy is used up once the request went out
    // again. (An empty body, never read, tells nothing of that: a GET that
    // went through a proxy that asked for credentials may go out again.)
    connect(reply, &QNetworkReply::requestSent, device, [device]() { device->allowRewind(false); });
    return reply;
}

bool zepHttp::receiveReply(QNetworkReply *reply, int timeout, QByteArray *body)
{
    const qint64 limit = replyLimit();
    bool tooLarge = false;
    reply->setReadBufferSize(kReplyBuffer);
    const auto take = [&]() {
        if (tooLarge)
            return;
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        const qint64 held = body ? body->size() : 0;
        if ((announced.isValid() && announced.toLongLong() > limit) || held + reply->bytesAvailable() > limit) {
            tooLarge = true;
            m_transferError = QStringLiteral("zepHttp: the reply is larger than %1 bytes; its transfer was ended")
                                  .arg(limit);
            reply->abort();
            return;
        }
        if (!body) {
            reply->skip(reply->bytesAvailable());
            return;
        }
        if (body->isEmpty() && announced.isValid())
            body->reserve(qsizetype(announced.toLongLong()));
        body->append(reply->readAll());
    };
    const QMetaObject::Connection headers = connect(reply, &QNetworkReply::metaDataChanged, this, take);
    const QMetaObject::Connection data = connect(reply, &QNetworkReply::readyRead, this, take);
    waitForReply(reply, timeout);
    if (reply->isFinished())
        take();
    disconnect(headers);
    disconnect(data);
    return !tooLarge;
}

QString zepHttp::failureText(const QNetworkReply *reply)
{
    if (reply->error() == QNetworkReply::ContentReSendError)
        return QStringLiteral("zepHttp: the server closed the connection without answering; the request is not sent again");
    return reply->errorString();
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
    QByteArray body;
    if (!get) {
        body = request.toUtf8();
        req.setRawHeader("User-Agent", "ZephraneGPS-QT-Library");
        req.setRawHeader("Host", host);
        // The length of what is sent: bytes, which equal characters for ASCII.
        req.setHeader(QNetworkRequest::ContentLengthHeader, QByteArray::number(body.size()));
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/soap+xml; charset=utf-8"));
        extractHeader(req);
    }
    QNetworkReply *reply = sendOnce(req, get ? QByteArrayLiteral("GET") : QByteArrayLiteral("POST"), body);
    m_reply = reply;
    QByteArray received;
    const bool withinLimit = receiveReply(reply, timeout, &received);
    extractHeader();

    if (!withinLimit) {
        reportError(m_transferError, false, 0);
        m_errorCode = ErrTransfer;
        reply->deleteLater();
        return traceFalse(*this);
    }
    if (!reply->isFinished()) {
        m_errorCode = ErrTimeout;
        m_transferError = QStringLiteral("zepHttp.getWebSoap.TIMEOUT");
        reportError(m_transferError, false, 0);
        return traceFalse(*this);
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    m_httpStatus = status.toInt();
    const bool badStatus = status.isValid() && (m_httpStatus < 200 || m_httpStatus > 299);
    // The network layer reports 4xx and 5xx as errors too; a status received
    // is told as a status (4097), 4099 stays for transfers that got none.
    if (reply->error() != QNetworkReply::NoError && !badStatus) {
        m_transferError = failureText(reply);
        reportError(m_transferError, false, 0);
        m_errorCode = ErrTransfer;
        return traceFalse(*this);
    }
    if (m_httpStatus < 200 || m_httpStatus > 299) {
        m_transferError = QStringLiteral("ERROR http Status code: %1").arg(m_httpStatus);
        reportError(m_transferError, false, 0);
        m_errorCode = ErrHttpStatus;
        return traceFalse(*this);
    }
    // The network layer may end a transfer cut mid-body like a whole one;
    // the length the server announced tells them apart.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && received.size() < length.toLongLong()) {
        m_transferError = QStringLiteral("zepHttp.getWebSoap: the reply ended after %1 of %2 bytes")
                              .arg(received.size())
                              .arg(length.toLongLong());
        reportError(m_transferError, false, 0);
        m_errorCode = ErrTransfer;
        return traceFalse(*this);
    }
    // In the encoding its XML declares or its bytes mark (UTF-8 without
    // either); the text ends at its first zero character.
    const std::optional<zepXmlEncoding::Choice> encoding = zepXmlEncoding::choose(received, true);
    QString text;
    if (encoding->verdict != zepXmlEncoding::Verdict::Taken || !zepXmlEncoding::decode(received, *encoding, text)) {
        m_transferError = QStringLiteral("zepHttp.getWebSoap: the reply is not read: %1")
                              .arg(encoding->verdict != zepXmlEncoding::Verdict::Taken
                                       ? zepXmlEncoding::refusalText(*encoding)
                                       : zepXmlEncoding::undecodableText(*encoding));
        reportError(m_transferError, false, 0);
        m_errorCode = ErrTransfer;
        reply->deleteLater();
        return traceFalse(*this);
    }
    const qsizetype zero = text.indexOf(QChar(0));
    if (zero >= 0)
        text.truncate(zero);
    result = text;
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
