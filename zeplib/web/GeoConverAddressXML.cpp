// The reverse geocoding reply: every Address child of the root.
#include "GeoConverAddressXML.h"

#include <QDomDocument>

// Turns each Address element into one record through a lambda that the base's forEachChild calls
// per element, and the count it returns decides the result. InfoList is not cleared first, so a
// second call adds to the records of the first.
bool GeoConverAddressXML::Open(const QString &reply)
{
    QDomDocument document;
    if (!parseDocument(reply, document))
        return false;
    const auto read = [this](const QDomElement &address) {
        REVERSEGEOINFO info;
        info.House = GetItemText(address, QStringLiteral("House"));
        info.Street = GetItemText(address, QStringLiteral("Street"));
        info.City = GetItemText(address, QStringLiteral("City"));
        info.ZIP = GetItemText(address, QStringLiteral("ZIP"));
        info.State = GetItemText(address, QStringLiteral("State"));
        // A missing or unreadable coordinate becomes 0 and the record is still appended.
        info.Latitude = toCoordinate(GetItemText(address, QStringLiteral("Latitude")));
        info.Longitude = toCoordinate(GetItemText(address, QStringLiteral("Longitude")));
        InfoList.append(info);
    };
    return forEachChild(document.documentElement(), QStringLiteral("Address"), read) > 0;
}
