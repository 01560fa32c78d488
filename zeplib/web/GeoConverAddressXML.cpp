// The reverse geocoding reply: every Address child of the root.
#include "GeoConverAddressXML.h"

#include <QDomDocument>

bool GeoConverAddressXML::Open(const QString &reply)
{
    QDomDocument document;
    if (!parseDocument(reply, document))
        return false;
    QDomElement address = childElement(document.documentElement(), QStringLiteral("Address"));
    if (address.isNull())
        return false;
    for (; !address.isNull(); address = nextSameElement(address)) {
        REVERSEGEOINFO info;
        info.House = GetItemText(address, QStringLiteral("House"));
        info.Street = GetItemText(address, QStringLiteral("Street"));
        info.City = GetItemText(address, QStringLiteral("City"));
        info.ZIP = GetItemText(address, QStringLiteral("ZIP"));
        info.State = GetItemText(address, QStringLiteral("State"));
        info.Latitude = toCoordinate(GetItemText(address, QStringLiteral("Latitude")));
        info.Longitude = toCoordinate(GetItemText(address, QStringLiteral("Longitude")));
        InfoList.append(info);
    }
    return true;
}
