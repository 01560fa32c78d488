// Web links: version.conf overrides, then the built-in table by edition.
#include "ZWWebAddr.h"

#include "WriteLog.h"
#include "ZWCtrlMgr.h"

#include <QSettings>
#include <QStringList>
#include <QUrl>

namespace {
// A value as the file holds it: QSettings splits a text with commas into a
// list, which an address may well contain.
QString rawValue(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

QString linkSetting(const QString &settingsFile, const QString &key, const QString &builtIn)
{
    QSettings settings(settingsFile, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("WebLinks"));
    const QString value = rawValue(settings, key).trimmed();
    return value.isEmpty() ? builtIn : value;
}
} // namespace

QString GetWebAddr(const QString &key)
{
    ZWCtrlMgr *mgr = ZWCtrlMgr::getInstance();
    const QString sku = mgr->GetSKU();
    WriteLog(1, "[GetWebAddr]SKU=%s", sku.toUtf8().constData());

    {
        QSettings version(mgr->appDir() + QStringLiteral("/version.conf"), QSettings::IniFormat);
        version.beginGroup(QStringLiteral("URL"));
        const QString value = key.isEmpty() ? QString() : rawValue(version, key);
        version.endGroup();
        if (!value.isEmpty())
            return value;
    }

    const QString file = mgr->appSettingsPath();
    const auto site = [&]() { return linkSetting(file, QStringLiteral("SiteHost"), QStringLiteral("www.zephrane.com")); };
    const auto brazil = [&]() { return linkSetting(file, QStringLiteral("BrazilHost"), QStringLiteral("www.zephrane.com.br")); };
    const auto store = [&]() { return linkSetting(file, QStringLiteral("StoreHost"), QStringLiteral("checkout.tillhaven.com")); };
    const auto account = [&]() {
        return QString::fromLatin1(QUrl::toPercentEncoding(linkSetting(file, QStringLiteral("StoreAccount"), QStringLiteral("738144"))));
    };
    const bool inBrazil = sku == QLatin1String("Brazil");

    if (key == QLatin1String("AddressValidate"))
        return QStringLiteral("http://%1/s.nl/sc.56/category.43975/.f").arg(site());
    if (key == QLatin1String("MyAccount"))
        return QStringLiteral("https://%1/app/center/nlvisitor.nl?c=%2&n=1&sc=6&gc=clear&ext=F").arg(store(), account());
    if (key == QLatin1String("About")) {
        if (inBrazil)
            return QStringLiteral("http://%1/stashwell")
                .arg(linkSetting(file, QStringLiteral("BrazilAboutHost"), QStringLiteral("br.zephrane.com")));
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
    return QString();
}
