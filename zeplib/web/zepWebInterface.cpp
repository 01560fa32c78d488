// zepWebInterface: the object, hosts, proxy, the local address and the one
// SOAP call with its process-wide lock. The operations are in
// zepWebOperations.cpp, the geocoder requests in zepWebGeocoder.cpp.
#include "zepWebInterface.h"
#include "zepXmlGuard.h"

#include "zepHttp.h"
#include "zepTraceFalse.h"
#include "zepUtility.h"
#include "zwTrust.h"

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTextStream>
#include <QThread>

#include <atomic>

namespace {

const int kRequestTimeout = 300000;

// The web-service lock and the thread that holds it (to refuse a call
// that would wait for its own thread).
struct ServiceLock
{
    QMutex service;
    std::atomic<Qt::HANDLE> holder{nullptr};
};

ServiceLock &serviceLock()
{
    // Made on first use and kept until the process ends.
    static ServiceLock *lock = new ServiceLock;
    return *lock;
}

QString settingsPath()
{
    return zepUtility::getAppDir() + QStringLiteral("/data/zw2.conf");
}

// Whether a settings or host override file that is there passes the trust
// rule (zwTrust); a refused one (reported) names no address at all, so no
// request goes to a host someone else chose, nor to a built-in one.
bool refused(const QString &path)
{
    return zwUsable(QFile::encodeName(path).toStdString()) == zwUse::Refused;
}

QString webSetting(const QString &key, const QString &deliveredValue)
{
    if (refused(settingsPath()))
        return QString();
    QSettings ini(settingsPath(), QSettings::IniFormat);
    const QString value = ini.value(QStringLiteral("WebService/") + key).toString().trimmed();
    return value.isEmpty() ? deliveredValue : value;
}

// The envelope as logged: the request document shown as XML, the service key
// and the password taken out (the elements stay).
QString logCopy(QString body)
{
    static const QRegularExpression secrets(QStringLiteral("(<(Authkey|Password)>)[^<]*(</\\2>)"),
                                            QRegularExpression::CaseInsensitiveOption);
    body.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    body.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    body.replace(secrets, QStringLiteral("\\1\\3"));
    return body;
}

} // namespace

zepWebInterface::zepWebInterface(QObject *parent)
    : zepBase(parent)
{
    setObjectName(QStringLiteral("zepWebInterface"));
    traceEnter(QStringLiteral("zepWebInterface-Object"), QString());
    traceReturn(QString());
}

zepWebInterface::~zepWebInterface()
{
    traceEnter(QStringLiteral("~zepWebInterface"), QString());
    traceReturn(QStringLiteral("--- ~zepWebInterface ---"));
}

int zepWebInterface::getLastErrorCode()
{
    traceEnter(QStringLiteral("getLastErrorCode"), QString());
    traceReturn(QStringLiteral("0x%1").arg(QString::number(m_errorCode, 16)));
    return m_errorCode;
}

void zepWebInterface::releaseServiceLock()
{
    // Taken only when free and given back at once: a call that holds the
    // lock keeps it, and keeps running.
    QMutex &service = serviceLock().service;
    if (service.tryLock())
        service.unlock();
}

void zepWebInterface::abort()
{
    QMutexLocker call(&m_callLock);
    // With no call running there is nothing to cut short, now or later.
    if (!m_inCall)
        return;
    m_abortRequested = true;
    // zepHttp::abort is safe from any thread; the call keeps its HTTP object
    // alive until it has unregistered under m_callLock.
    if (m_running)
        m_running->abort();
}

void zepWebInterface::beginCall()
{
    QMutexLocker call(&m_callLock);
    m_inCall = true;
    m_abortRequested = false;
}

void zepWebInterface::startTransfer(zepHttp &http)
{
    QMutexLocker call(&m_callLock);
    m_running = &http;
}

bool zepWebInterface::transferAborted()
{
    QMutexLocker call(&m_callLock);
    return m_abortRequested;
}

void zepWebInterface::endTransfer()
{
    QMutexLocker call(&m_callLock);
    m_running = nullptr;
    m_inCall = false;
    m_abortRequested = false;
}

QString zepWebInterface::serviceKey()
{
    // The delivered value stands in the edition's data/zw2.conf.
    return webSetting(QStringLiteral("ServiceKey"), QString());
}

bool zepWebInterface::readFileData(QString path, QString &data)
{
    path = QDir::cleanPath(path);
    traceEnter(QStringLiteral("readFileData"), path);
    QFile file(path);
    if (!file.exists()) {
        return traceFalse(*this);
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        reportError(file.errorString(), false, 0);
        traceReturn(QStringLiteral("false"));
        data.clear();
        return false;
    }
    QTextStream in(&file);
    data = in.readAll().trimmed();
    file.close();
    writeLog(data);
    traceReturn(QStringLiteral("true"));
    return true;
}

QString zepWebInterface::getWebIP()
{
    traceEnter(QStringLiteral("getWebIP"), QString());
    const QString path = zepUtility::getAppDir() + QStringLiteral("/webaddr.ini");
    writeLog(QStringLiteral("webIPFile = %1").arg(path));
    QString host;
    if (refused(path))
        writeLog(QStringLiteral("%1 is refused: no service host").arg(path));
    else if (!QFile::exists(path) || !readFileData(path, host))
        host = webSetting(QStringLiteral("ServiceHost"), QStringLiteral("webservices.zephrane.com"));
    traceReturn(host);
    return host;
}

QString zepWebInterface::getWebGeoLocationIP()
{
    traceEnter(QStringLiteral("getWebGeoLocationIP"), QString());
    QString address = webSetting(QStringLiteral("GeocoderAddress"), QStringLiteral("http://webservices.zephrane.com/"));
    const QString path = zepUtility::getAppDir() + QStringLiteral("/geoaddr.ini");
    writeLog(QStringLiteral("webIPFile = %1").arg(path));
    if (refused(path)) {
        writeLog(QStringLiteral("%1 is refused: no geocoder address").arg(path));
        address.clear();
    } else if (QFile::exists(path)) {
        readFileData(path, address);
    }
    traceReturn(address);
    return address;
}

QString zepWebInterface::getLocalIP()
{
    traceEnter(QStringLiteral("getLocalIP"), QString());
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    const QList<QHostAddress> addresses = info.addresses();
    if (addresses.isEmpty()) {
        traceReturn(QStringLiteral("--no local ip--"));
        return QString();
    }
    const QString ip = addresses.first().toString();
    writeLog(QStringLiteral("Local IP=%1").arg(ip));
    traceReturn(ip);
    return ip;
}

void zepWebInterface::SetProxyServer(QString host, int port, QString user, QString password)
{
    traceEnter(QStringLiteral("SetProxyServer"), QStringLiteral("%1,%2,%3").arg(host, QString::number(port), user));
    writeLog(QStringLiteral("Checking Proxy Settings......"));
    m_ProxyHost = host;
    m_ProxyPort = port;
    m_ProxyUser = user;
    m_ProxyPassword = password;
    m_ProxyActive = !host.isEmpty();
    if (!m_ProxyActive)
        writeLog(QStringLiteral("Proxy Server IP = NULL no Proxy setttings have been installed"));
    traceReturn(QStringLiteral("true"));
}

QUrl zepWebInterface::serviceUrl(const QString &path)
{
    return serviceUrlFor(getWebIP(), path);
}

QUrl zepWebInterface::serviceUrlFor(const QString &host, const QString &path)
{
    if (host.contains(QStringLiteral("://"))) {
        QUrl base(host);
        QUrl url;
        url.setScheme(base.scheme());
        url.setAuthority(base.authority());
        url.setPath(path);
        return url;
    }
    return QUrl(QStringLiteral("http://%1%2").arg(host, path));
}

int zepWebInterface::readSoapReply(const QString &body, ReplyMap &values, QString &document, QString *why,
                                   bool *refused)
{
    values.clear();
    document.clear();
    const auto fail = [&](const QString &reason, bool refusal) {
        if (why)
            *why = reason;
        if (refused)
            *refused = refusal;
        if (refusal)
            document.clear();
        return int(ErrNoResult);
    };
    bool declared = false;
    if (!zepHttp::getXmlElementText(body, QStringLiteral("Result"), document, &declared))
        return declared ? fail(QStringLiteral("the reply is refused unread: %1")
                                   .arg(zepXmlGuard::describe(zepXmlGuard::check(body))),
                               true)
                        : fail(QStringLiteral("the reply holds no result"), false);
    if (!zepHttp::parseXmlToMap(document, values))
        return fail(QStringLiteral("the result document is refused unread: %1")
                        .arg(zepXmlGuard::describe(zepXmlGuard::check(document))),
                    true);
    if (values.isEmpty())
        return fail(QStringLiteral("the result document holds no element"), false);
    if (why)
        why->clear();
    if (refused)
        *refused = false;
    return 0;
}

bool zepWebInterface::executeService(QUrl url, QString request, ReplyMap &values, QString &reply)
{
    const QString body = zepUtility::stripNonAscii(request);
    ServiceLock &lock = serviceLock();
    const Qt::HANDLE self = QThread::currentThreadId();

    traceEnter(QStringLiteral("executeService"), url.toString());
    const auto fail = [this]() {
        writeLog(QStringLiteral("ErrorCode=0x%1").arg(QString::number(m_errorCode, 16)));
        return traceFalse(*this);
    };
    // A call started from inside this thread's running call (its local event
    // loop) would wait for itself.
    if (lock.holder.load() == self) {
        m_errorCode = ErrServiceBusy;
        reportError(QStringLiteral("A web service call of this thread is still running"), false, 0);
        return fail();
    }

    // From here abort() reaches the call, also while it waits for the lock
    // (it then ends unsent once it has it).
    beginCall();
    QMutexLocker service(&lock.service);
    lock.holder.store(self);
    zepHttp http;
    connect(&http, &zepBase::log, this, &zepBase::onLog);
    // Unregisters (before the HTTP object goes) and frees the lock on every path.
    const auto release = qScopeGuard([this, &lock]() {
        endTransfer();
        lock.holder.store(nullptr);
    });
    startTransfer(http);

    if (traceListened()) {
        zepUtility utility;
        writeLog(QStringLiteral("----Webservice Input XML----\r\n%1").arg(utility.prettyPrintXml(logCopy(body))));
    }
    if (m_ProxyActive)
        http.setProxy(m_ProxyHost, m_ProxyPort, m_ProxyUser, m_ProxyPassword);

    // An abort that came before the request was sent ends the call here;
    // a later one cuts the transfer (queued to this thread's event loop).
    const bool aborted = transferAborted();
    if (aborted || !http.getWebSoap(url, body, false, reply, kRequestTimeout)) {
        reply.clear();
        if (aborted) {
            m_errorCode = ErrTransfer;
            reportError(QStringLiteral("Web service call aborted"), false, 0);
        } else {
            reportError(http.lastError(), false, 0);
            m_errorCode = http.getErrorCode();
        }
        return fail();
    }

    QString document;
    QString why;
    bool refused = false;
    m_errorCode = readSoapReply(reply, values, document, &why, &refused);
    // A refused reply leaves no text to read; one without a result keeps
    // its whole body.
    if (refused)
        reply.clear();
    if (!document.isEmpty()) {
        reply = document;
        if (traceListened()) {
            zepUtility utility;
            writeLog(QStringLiteral("----Webservice Output XML---\r\n%1").arg(utility.prettyPrintXml(reply)));
        }
    }
    if (m_errorCode != 0) {
        writeLog(QStringLiteral("Reply not used: %1").arg(why));
        return fail();
    }
    traceReturn(QStringLiteral("true"));
    return true;
}
