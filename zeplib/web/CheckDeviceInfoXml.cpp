// The device-info document: five required sections of text figures.
#include "CheckDeviceInfoXml.h"

#include "WriteLog.h"

#include <QDomDocument>

bool CheckDeviceInfoXml::Open(const QString &document)
{
    WriteLog(1, "[CheckDeviceInfoXml][Open]%s", document.toLatin1().constData());

    QDomDocument parsed;
    if (!parseDocument(document, parsed))
        return false;
    const QDomElement root = parsed.documentElement();
    DEVICEXMLINFO &info = DeviceInfo;

    const QDomElement mileage = childElement(root, QStringLiteral("MileageReport"));
    if (mileage.isNull())
        return false;
    info.totaldistancedriven = GetItemText(mileage, QStringLiteral("totaldistancedriven"));
    info.avgspeed = GetItemText(mileage, QStringLiteral("avgspeed"));
    info.topspeed = GetItemText(mileage, QStringLiteral("topspeed"));
    info.longesttripdistance = GetItemText(mileage, QStringLiteral("longesttripdistance"));
    info.longesttriptime = GetItemText(mileage, QStringLiteral("longesttriptime"));
    info.avgtripdistance = GetItemText(mileage, QStringLiteral("avgtripdistance"));
    info.avgtriptime = GetItemText(mileage, QStringLiteral("avgtriptime"));

    // The unit and its card report the same five figures.
    const auto readMemory = [this, &root](const QString &section, QString &map, QString &guide, QString &poi,
                                          QString &free, QString &total) {
        const QDomElement memory = childElement(root, section);
        if (memory.isNull())
            return false;
        map = GetItemText(memory, QStringLiteral("mapsize"));
        guide = GetItemText(memory, QStringLiteral("guidesize"));
        poi = GetItemText(memory, QStringLiteral("poisize"));
        free = GetItemText(memory, QStringLiteral("freespace"));
        total = GetItemText(memory, QStringLiteral("totalspace"));
        return true;
    };
    if (!readMemory(QStringLiteral("DeviceMemory"), info.mapsize, info.guidesize, info.poisize, info.freespace,
                    info.totalspace))
        return false;
    if (!readMemory(QStringLiteral("SDMemory"), info.sdmapsize, info.sdguidesize, info.sdpoisize, info.sdfreespace,
                    info.sdtotalspace))
        return false;

    const QDomElement maps = childElement(root, QStringLiteral("LoadedMaps"));
    if (maps.isNull())
        return false;
    forEachChild(maps, QStringLiteral("map"), [this, &info](const QDomElement &map) {
        info.LoadedMaps.append({GetItemText(map, QStringLiteral("name")), GetItemText(map, QStringLiteral("version"))});
    });

    const QDomElement addresses = childElement(root, QStringLiteral("AddressInfo"));
    if (addresses.isNull())
        return false;
    info.totaladdresses = GetItemText(addresses, QStringLiteral("totaladdresses"));
    return true;
}
