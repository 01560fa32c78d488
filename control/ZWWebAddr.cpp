// Web links: version.conf overrides, then the built-in table by edition.
#include "ZWWebAddr.h"

#include "WriteLog.h"
#include "ZWCtrlMgr.h"
#include "zwIniSnapshot.h"

#include <QSettings>
#include <QStringList>
#include <QUrl>

namespace {
// A value as the file holds it: QSettings splits a text with commas into a
// list, which an address may well contain.
QString rawValue(const QSettings &settings, const QString &key)
{
    // QSettings hands back an unquoted "a,b" as the list "a", "b". QVariant::toString() gives an
    // empty text for a list of several items, so without the join such an override would count as
    // missing.
    const QVariant value = settings.value(key);
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// One settable part of the built-in links: the setting's key in group "WebLinks" and the text used
// when that setting is missing or blank.
struct LinkHost
{
    const char *key;
    const char *builtIn;
};

// The table also limits what can be asked for: GetWebLinkHost reads no settings for a key without
// a row here.
constexpr LinkHost kLinkHosts[] = {
    {"SiteHost", "www.zephrane.com"},
    {"BrazilHost", "www.zephrane.com.br"},
    {"BrazilAboutHost", "br.zephrane.com"},
    {"StoreHost", "checkout.tillhaven.com"},
    {"StoreAccount", "738144"},
    {"SupportHost", "support.zephrane.com"},
};
} // namespace

QString GetWebLinkHost(const QString &key)
{
    for (const LinkHost &host : kLinkHosts) {
        if (key != QLatin1String(host.key))
            continue;
        QSettings settings(ZWCtrlMgr::getInstance()->appSettingsPath(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("WebLinks"));
        const QString value = rawValue(settings, key).trimmed();
        // The value is trimmed first, so a setting of blanks only falls back to the default too.
        return value.isEmpty() ? QLatin1String(host.builtIn) : value;
    }
    return QString();
}

QString GetWebAddr(const QString &key)
{
    ZWCtrlMgr *mgr = ZWCtrlMgr::getInstance();
    const QString sku = mgr->GetSKU();
    WriteLog(1, "[GetWebAddr]SKU=%s", sku.toUtf8().constData());

    {
        zwIniSnapshot snapshot(mgr->appDir() + QStringLiteral("/version.conf"));
        QSettings &version = snapshot.settings();
        version.beginGroup(QStringLiteral("URL"));
        // An empty key is kept away from QSettings, which warns about one. The override is
        // returned as it stands: no host or account is filled into it.
        const QString value = key.isEmpty() ? QString() : rawValue(version, key);
        version.endGroup();
        if (!value.isEmpty())
            return value;
    }

    // These are functions, not values, so only the settings that the chosen link needs are read.
    const auto site = [] { return GetWebLinkHost(QStringLiteral("SiteHost")); };
    const auto brazil = [] { return GetWebLinkHost(QStringLiteral("BrazilHost")); };
    const auto store = [] { return GetWebLinkHost(QStringLiteral("StoreHost")); };
    // Percent-encoding keeps the account a single value inside a path or query: "12&3" becomes
    // "12%263" and cannot begin another parameter.
    const auto account = [] {
        return QString::fromLatin1(QUrl::toPercentEncoding(GetWebLinkHost(QStringLiteral("StoreAccount"))));
    };
    const bool inBrazil = sku == QLatin1String("Brazil");

    if (key == QLatin1String("AddressValidate"))
        return QStringLiteral("http://%1/s.nl/sc.56/category.43975/.f").arg(site());
    // Host and account go into one arg() call, which fills both places in a single pass. Chained
    // calls would search the inserted text again and could take the "%26" of an encoded account
    // for a place marker.
    if (key == QLatin1String("MyAccount"))
        return QStringLiteral("https://%1/app/center/nlvisitor.nl?c=%2&n=1&sc=6&gc=clear&ext=F").arg(store(), account());
    if (key == QLatin1String("About")) {
        if (inBrazil)
            return QStringLiteral("http://%1/stashwell").arg(GetWebLinkHost(QStringLiteral("BrazilAboutHost")));
        return QStringLiteral("http://%1/Stashwell-Software").arg(site());
    }
    if (key == QLatin1String("Shop")) {
        if (inBrazil)
            return QStringLiteral("http://%1/Vendas_Mapas.php").arg(brazil());
        return QStringLiteral("http://%1/Maps/Vehicle-Navigation-Maps").arg(site());
    }
    if (key == QLatin1String("ForgetPassword")) {
        if (inBrazil)
            return QStringLiteral("http://%1/Lembrar_Login.php").arg(brazil());
        return QStringLiteral("https://%1/s.nl/c.%2/n.1/sc.1/.f?ext=F&login=T&reset=T#").arg(store(), account());
    }
    if (key == QLatin1String("CreateAccount")) {
        if (inBrazil)
            return QStringLiteral("http://%1/Cadastro.php").arg(brazil());
        return QStringLiteral("https://%1/s.nl?c=%2&sc=1&reset=T&login=T&newcust=T&noopt=T&redirect_count=1"
                              "&did_javascript_redirect=T")
            .arg(store(), account());
    }
    // Reached by a key that has neither an override nor a built-in address.
    return QString();
}
