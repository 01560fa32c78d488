// zepLib2: the reachability probes run before a web action. The network
// probe opens a TCP connection to a public web host (a second one when the
// first fails); the service probes GET the geocoder's and the web service's
// addresses and want a 2xx within the time-out.
//
// The two public hosts are settings of group "WebService" in
// <program folder>/data/zw2.conf: "NetworkProbeHost" and
// "NetworkProbeHost2", each "host" or "host:port" (port 80 when none). The
// service probes keep scheme, host and port of the configured addresses
// (webaddr.ini, geoaddr.ini), so a service on its own port is probed there.
#include "zepLib2.h"

#include "zepHttp.h"
#include "zepUtility.h"
#include "zepWebInterface.h"

#include <QSettings>

#include <memory>

namespace {

QString probeHost(const QString &key, const QString &deliveredValue)
{
    const QSettings ini(zepUtility::getAppDir() + QStringLiteral("/data/zw2.conf"), QSettings::IniFormat);
    const QString value = ini.value(QStringLiteral("WebService/") + key).toString().trimmed();
    return value.isEmpty() ? deliveredValue : value;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

bool zepLib2::isConnectedToNetwork(int timeout)
{
    traceEnter(QStringLiteral("isConnectedToNetwork"), QString::number(timeout));
    std::unique_ptr<zepHttp> http;
    bool connected = false;
    try {
        http.reset(new zepHttp());
        connect(http.get(), &zepBase::log, this, &zepLib2::onLog);
        http->setProxy(m_ProxyHost, m_ProxyPort, m_ProxyUser, m_ProxyPassword);
        runWebFaultHook(QStringLiteral("isConnectedToNetwork"));

        const QString first = probeHost(QStringLiteral("NetworkProbeHost"), QStringLiteral("www.google.com"));
        const QString line = QStringLiteral("  http.isConnectedToNetwork(%1,%2)- %3");
        if (http->isConnectedToNetwork(first, timeout)) {
            writeLog(line.arg(first, QString::number(timeout), QStringLiteral("TRUE")));
            connected = true;
        } else {
            reportError(line.arg(first, QString::number(timeout), QStringLiteral("FALSE")));
            writeLog(QStringLiteral("      http.lastError() - %1").arg(http->lastError()));
            const QString second = probeHost(QStringLiteral("NetworkProbeHost2"), QStringLiteral("www.wikipedia.org"));
            writeLog(QStringLiteral("  Testing a different website: ") + second);
            if (http->isConnectedToNetwork(second, timeout)) {
                writeLog(line.arg(second, QString::number(timeout), QStringLiteral("TRUE")));
                connected = true;
            } else {
                writeLog(line.arg(second, QString::number(timeout), QStringLiteral("FALSE")));
                writeLog(QStringLiteral("      http.lastError() - %1").arg(http->lastError()));
            }
        }
    } catch (...) {
        reportError(QStringLiteral("isConnectedToNetwork() - ERROR: unknown exception"));
        connected = false;
    }
    traceReturn(boolText(connected));
    return connected;
}

bool zepLib2::probeService(const QString &name, int timeout, bool geocoder)
{
    std::unique_ptr<zepWebInterface> web;
    std::unique_ptr<zepHttp> http;
    bool reached = false;
    try {
        web.reset(new zepWebInterface());
        http.reset(new zepHttp());
        traceEnter(name, QString::number(timeout));
        // Only the path is fixed: a service on its own port or scheme is
        // probed where it is.
        const QUrl address = geocoder ? web->geocoderUrl(QStringLiteral("/geocodeservice/Geocode.asmx"))
                                      : zepWebInterface::serviceUrlFor(web->getWebIP(),
                                                                       QStringLiteral("/authenticate.asmx"));
        const QString probe = address.toString();
        connect(http.get(), &zepBase::log, this, &zepLib2::onLog);
        http->setProxy(m_ProxyHost, m_ProxyPort, m_ProxyUser, m_ProxyPassword);
        runWebFaultHook(name);
        const QString line = QStringLiteral("  http.isConnectedToService(%1,%2)- %3");
        if (http->isConnectedToServices(probe, timeout)) {
            writeLog(line.arg(probe, QString::number(timeout), QStringLiteral("TRUE")));
            reached = true;
        } else {
            reportError(line.arg(probe, QString::number(timeout), QStringLiteral("FALSE")));
            writeLog(QStringLiteral("     http-response: %1").arg(http->lastError()));
        }
    } catch (...) {
        reportError(QStringLiteral("%1() - ERROR: unknown exception").arg(name));
        reached = false;
    }
    traceReturn(boolText(reached));
    return reached;
}

bool zepLib2::isConnectedToGeoLocationService(int timeout)
{
    return probeService(QStringLiteral("isConnectedToGeoLocationService"), timeout, true);
}

bool zepLib2::isConnectedToWebService(int timeout)
{
    return probeService(QStringLiteral("isConnectedToWebService"), timeout, false);
}
