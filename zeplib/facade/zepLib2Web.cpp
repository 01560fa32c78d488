// zepLib2: the web-service operations (sign-in, registration, the update,
// purchase and content checks, the advertisement report, POI queries),
// geocoding in both directions and the release of the web-service lock.
//
// Each operation makes one zepWebInterface for the call, as a child of the
// facade with its trace joined to the facade's, and destroys it before it
// returns, on every path. The SOAP operations share one sequence
// (runSoapOperation): required inputs tested in order (0x1004, no request),
// the request, the reply test (the client's code, or 0x1002 for a reply
// without fields), then the operation's own reading of m_ReplyValues. The
// two geocoding operations have no input test, take no web-service lock and
// trace their result as 1 or 0.
//
// No password, user token or device token is put into an argument text or
// a trace line here; the client masks them in its own trace.
#include "zepLib2.h"

#include "zepTraceFalse.h"
#include "zepWebInterface.h"

#include <QMutexLocker>
#include <QThread>

#include <memory>

namespace {

enum : int {
    CodeOk = 0,
    CodeNoFields = 0x1002,
    CodeException = 0x1003,
    CodeMissingInput = 0x1004
};

const char *const kNoSerial = "No Pnd serial number Provided...can not execute webservice";
const char *const kNoUserToken = "No usertoken Provided...can not execute webservice";
const char *const kNoMapVersion = "No mapversion Provided...can not execute webservice";
const char *const kNoPndVersion = "No pndversion Provided...can not execute webservice";
const char *const kNoPndToken = "No pndtoken Provided...can not execute webservice";
const char *const kNoContentType = "No Content type Provided...can not execute webservice";
const char *const kKeyFound = "-----DownloadKey Found---------";

std::function<void(const QString &)> &faultHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Joined with a comma and a blank, the way most argument texts are.
QString listed(const QStringList &parts)
{
    return parts.join(QStringLiteral(", "));
}

QString general(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

void zepLib2::setWebFaultHook(std::function<void(const QString &operation)> hook)
{
    faultHook() = std::move(hook);
}

void zepLib2::runWebFaultHook(const QString &operation)
{
    if (faultHook())
        faultHook()(operation);
}

zepWebInterface *zepLib2::makeWebClient()
{
    // A parent only on the facade's own thread: the control manager's
    // instance also serves the synchronisation's worker, and Qt refuses a
    // child across threads. The caller owns the client either way.
    auto *client = new zepWebInterface(QThread::currentThread() == thread() ? this : nullptr);
    connect(client, &zepBase::log, this, &zepLib2::onLog);
    client->setTraceGate([this]() { return traceWanted(); });
    return client;
}

void zepLib2::setRunningClient(zepWebInterface *client)
{
    QMutexLocker lock(&m_ClientLock);
    m_RunningClient = client;
}

bool zepLib2::runSoapOperation(const QString &name, const QString &traceArgs, const RequiredInputs &required,
                               const std::function<bool(zepWebInterface &)> &send,
                               const std::function<bool()> &read)
{
    std::unique_ptr<zepWebInterface> client;
    // Unregistered before it goes, so releaseWebServiceLock never reaches
    // a client that is gone.
    const auto drop = [this, &client]() {
        setRunningClient(nullptr);
        client.reset();
    };
    try {
        client.reset(makeWebClient());
        setRunningClient(client.get());
        traceEnter(name, traceArgs);
        m_ReplyValues.clear();

        for (const auto &input : required) {
            if (!input.first.trimmed().isEmpty())
                continue;
            m_LastErrorCode = CodeMissingInput;
            reportError(QString::fromLatin1(input.second));
            traceReturn(boolText(false));
            drop();
            return false;
        }

        client->SetProxyServer(m_ProxyHost, m_ProxyPort, m_ProxyUser, m_ProxyPassword);
        runWebFaultHook(name);
        if (!send(*client)) {
            m_LastErrorCode = client->getLastErrorCode();
            drop();
            return traceFalse(*this, boolText(false));
        }
        drop();
        if (m_ReplyValues.isEmpty()) {
            m_LastErrorCode = CodeNoFields;
            return traceFalse(*this, boolText(false));
        }

        const bool result = read();
        m_LastErrorCode = CodeOk;
        traceReturn(boolText(result));
        return result;
    } catch (...) {
        writeLog(QStringLiteral("%1().Exception : %2").arg(name, exceptionText()));
        drop();
        m_LastErrorCode = CodeException;
        return traceFalse(*this, boolText(false));
    }
}

bool zepLib2::runGeocoding(const QString &name, const QString &traceArgs,
                           const std::function<bool(zepWebInterface &)> &send)
{
    bool result = false;
    m_ReplyValues.clear();
    traceEnter(name, traceArgs);
    std::unique_ptr<zepWebInterface> client;
    try {
        client.reset(makeWebClient());
        setRunningClient(client.get());
        client->SetProxyServer(m_ProxyHost, m_ProxyPort, m_ProxyUser, m_ProxyPassword);
        runWebFaultHook(name);
        if (!send(*client)) {
            m_LastErrorCode = client->getLastErrorCode();
        } else if (m_ReplyValues.isEmpty()) {
            m_LastErrorCode = CodeNoFields;
        } else {
            m_LastErrorCode = CodeOk;
            result = true;
        }
    } catch (...) {
        // Traced through the result only.
        result = false;
        m_LastErrorCode = CodeException;
    }
    setRunningClient(nullptr);
    client.reset();
    traceReturn(QString::number(result ? 1 : 0));
    return result;
}

bool zepLib2::wsLoginAuthorize(const QString &userName, const QString &password, QString &userToken,
                               QString &message)
{
    return runSoapOperation(
        QStringLiteral("wsLoginAuthorize"), userName, {},
        [&](zepWebInterface &client) {
            return client.AuthenticateUser(userName, password, m_ReplyValues, m_ReplyDocument);
        },
        [&]() {
            // Only a token of this reply signs the user in: one the caller
            // handed in says nothing about this answer.
            bool tokenCame = false;
            const auto token = m_ReplyValues.constFind(QStringLiteral("usertoken"));
            if (token != m_ReplyValues.constEnd()) {
                userToken = token.value();
                tokenCame = !userToken.isEmpty();
            }
            const auto text = m_ReplyValues.constFind(QStringLiteral("message"));
            if (text != m_ReplyValues.constEnd())
                message = text.value();
            const auto error = m_ReplyValues.constFind(QStringLiteral("errmsg"));
            if (error != m_ReplyValues.constEnd())
                message = error.value();
            const auto status = m_ReplyValues.constFind(QStringLiteral("status"));
            if (status != m_ReplyValues.constEnd() && status.value() == QLatin1String("1"))
                return true;
            return tokenCame;
        });
}

bool zepLib2::readDownloadKey(const QString &key, QString &downloadKey)
{
    const auto found = m_ReplyValues.constFind(key);
    if (found != m_ReplyValues.constEnd())
        downloadKey = found.value();
    if (downloadKey.isEmpty())
        return false;
    writeLog(QString::fromLatin1(kKeyFound));
    return true;
}

bool zepLib2::wsCheckSoftwareUpdates(const QString &serialNumber, const QString &model, const QString &version,
                                     QString &downloadName, QString &downloadKey)
{
    downloadName.clear();
    downloadKey.clear();
    return runSoapOperation(
        QStringLiteral("wsCheckSoftwareUpdates"), QStringList{serialNumber, model, version}.join(QLatin1Char(',')),
        {{serialNumber, "No Pnd Serial number Provided...can not execute webservice"}},
        [&](zepWebInterface &client) {
            return client.CheckSoftwareUpdates(serialNumber, model, version, m_ReplyValues, m_ReplyDocument);
        },
        [&]() { return readDownloadKey(QStringLiteral("downloadkey"), downloadKey); });
}

bool zepLib2::wsCheckZWUpdates(const QString &version, QString &downloadName, QString &downloadKey)
{
    downloadName.clear();
    downloadKey.clear();
    return runSoapOperation(
        QStringLiteral("wsCheckZWUpdates"), version,
        {{version, "No version number Provided...can not execute webservice"}},
        [&](zepWebInterface &client) { return client.CheckZWUpdate(version, m_ReplyValues, m_ReplyDocument); },
        [&]() { return readDownloadKey(QStringLiteral("download"), downloadKey); });
}

bool zepLib2::wsCheckContentPurchase(const QString &userToken, const QString &serialNumber,
                                     const QString &firstFix, const QString &mapVersion, QString &downloadName,
                                     QString &downloadKey)
{
    downloadName.clear();
    downloadKey.clear();
    return runSoapOperation(
        QStringLiteral("wsCheckContentPurchase"), listed({serialNumber, firstFix, mapVersion}),
        {{serialNumber, kNoSerial}, {userToken, kNoUserToken}, {mapVersion, kNoMapVersion}},
        [&](zepWebInterface &client) {
            return client.CheckContentPurchase(userToken, serialNumber, firstFix, mapVersion, m_ReplyValues,
                                               m_ReplyDocument);
        },
        [&]() {
            if (!readDownloadKey(QStringLiteral("downloadkey"), downloadKey)) {
                writeLog(QStringLiteral("No Downloadkey returned in WebService"));
                return false;
            }
            // The purchase counts once "downloadkey" was there, even when
            // "download" then empties the key.
            const auto download = m_ReplyValues.constFind(QStringLiteral("download"));
            if (download != m_ReplyValues.constEnd())
                downloadKey = download.value();
            return true;
        });
}

bool zepLib2::wsCheckContentPurchase(const QString &userToken, const QString &serialNumber,
                                     const QString &mapVersion, QString &downloadName, QString &downloadKey)
{
    return wsCheckContentPurchase(userToken, serialNumber, QString(), mapVersion, downloadName, downloadKey);
}

bool zepLib2::wsSendAdsData(const QString &serialNumber, const QString &firstFix, const QString &adData)
{
    return runSoapOperation(
        QStringLiteral("wsSendAdsData"), listed({serialNumber, firstFix, adData}), {{serialNumber, kNoSerial}},
        [&](zepWebInterface &client) {
            return client.SendAdData(serialNumber, firstFix, adData, m_ReplyValues, m_ReplyDocument);
        },
        []() { return true; });
}

bool zepLib2::wsRegisterUnit(const QString &userToken, const QString &serialNumber, const QString &firstFix,
                             const QString &softwareVersion, QString &pndToken, QString &message)
{
    return runSoapOperation(
        QStringLiteral("wsRegisterUnit"), listed({serialNumber, firstFix, softwareVersion}),
        {{serialNumber, kNoSerial}, {userToken, kNoUserToken}, {softwareVersion, kNoPndVersion}},
        [&](zepWebInterface &client) {
            return client.RegisterUnit(userToken, serialNumber, firstFix, softwareVersion, m_ReplyValues,
                                       m_ReplyDocument);
        },
        [&]() {
            const auto token = m_ReplyValues.constFind(QStringLiteral("pndtoken"));
            if (token != m_ReplyValues.constEnd())
                pndToken = token.value();
            const auto text = m_ReplyValues.constFind(QStringLiteral("message"));
            if (text != m_ReplyValues.constEnd())
                message = text.value();
            // The caller reads "status" from the reply document itself.
            return true;
        });
}

bool zepLib2::wsRegisterUnit(const QString &userToken, const QString &serialNumber,
                             const QString &softwareVersion, QString &pndToken, QString &message)
{
    return wsRegisterUnit(userToken, serialNumber, QString(), softwareVersion, pndToken, message);
}

bool zepLib2::wsGetWebContent(const QString &userToken, const QString &pndToken, const QString &firstFix,
                              QString &text)
{
    Q_UNUSED(text) // the reply stays in m_ReplyDocument
    return runSoapOperation(
        QStringLiteral("wsGetWebContent"), firstFix, {{userToken, kNoUserToken}, {pndToken, kNoPndToken}},
        [&](zepWebInterface &client) {
            return client.GetWebContent(userToken, pndToken, firstFix, m_ReplyValues, m_ReplyDocument);
        },
        []() { return true; });
}

bool zepLib2::wsGetWebContent(const QString &userToken, const QString &pndToken, QString &text)
{
    return wsGetWebContent(userToken, pndToken, QString(), text);
}

bool zepLib2::wsInstalledMaps(const QString &userToken, const QString &serialNumber, const QString &version,
                              const QString &firstFix)
{
    return runSoapOperation(
        QStringLiteral("wsInstalledMaps"), listed({serialNumber, version, firstFix}), {{userToken, kNoUserToken}},
        [&](zepWebInterface &client) {
            return client.installedMap(userToken, serialNumber, version, firstFix, m_ReplyValues, m_ReplyDocument);
        },
        []() { return true; });
}

bool zepLib2::wsContentAvailable(const QString &userToken, const QString &contentType,
                                 const QString &serialNumber, const QString &version, const QString &firstFix,
                                 QString &text)
{
    Q_UNUSED(text) // the reply stays in m_ReplyDocument
    return runSoapOperation(
        QStringLiteral("wsContentAvailable"), listed({contentType, serialNumber, version, firstFix}),
        {{userToken, kNoUserToken}, {contentType, kNoContentType}},
        [&](zepWebInterface &client) {
            return client.contentAvailable(userToken, contentType, serialNumber, version, firstFix, m_ReplyValues,
                                           m_ReplyDocument);
        },
        []() { return true; });
}

bool zepLib2::wsContentAvailable(const QString &userToken, const QString &contentType,
                                 const QString &serialNumber, const QString &version)
{
    QString unused;
    return wsContentAvailable(userToken, contentType, serialNumber, version, QString(), unused);
}

bool zepLib2::wsGetPOI(const QString &userToken, const QString &serialNumber, const QString &firstFix)
{
    return runSoapOperation(
        QStringLiteral("wsGetPOI"), listed({serialNumber, firstFix}), {{userToken, kNoUserToken}},
        [&](zepWebInterface &client) {
            return client.getPOI(userToken, serialNumber, firstFix, m_ReplyValues, m_ReplyDocument);
        },
        []() { return true; });
}

bool zepLib2::wsPostPOI(const QString &userToken, const QString &first, const QString &second,
                        const QString &poiData)
{
    // The client sends nothing and fills nothing, so this ends as a reply
    // without fields.
    return runSoapOperation(
        QStringLiteral("wsPostPOI"), listed({first, second}), {{userToken, kNoUserToken}},
        [&](zepWebInterface &client) {
            return client.postPOI(userToken, first, second, poiData, m_ReplyValues, m_ReplyDocument);
        },
        []() { return true; });
}

bool zepLib2::wsGetAddressGeoCode(const QString &address, QString &text)
{
    Q_UNUSED(text) // the reply stays in m_ReplyDocument
    return runGeocoding(QStringLiteral("wsGetAddressGeoCode"), address, [&](zepWebInterface &client) {
        return client.getGeoLocation(address, m_ReplyValues, m_ReplyDocument);
    });
}

bool zepLib2::wsGetReverseGeoCode(double latitude, double longitude, QString &text)
{
    Q_UNUSED(text) // the reply stays in m_ReplyDocument
    return runGeocoding(QStringLiteral("wsGetReverseGeoCode"),
                        QStringLiteral("%1,%2").arg(general(latitude), general(longitude)),
                        [&](zepWebInterface &client) {
                            return client.getReverseGeoLocation(latitude, longitude, m_ReplyValues,
                                                                m_ReplyDocument);
                        });
}

bool zepLib2::releaseWebServiceLock()
{
    // Only this facade's own call is cut short (it ends on its own thread
    // and gives the lock back itself); a call of any other facade keeps
    // running. Nothing here waits.
    {
        QMutexLocker lock(&m_ClientLock);
        if (m_RunningClient)
            m_RunningClient->abort();
    }
    zepWebInterface::releaseServiceLock();
    return true;
}
