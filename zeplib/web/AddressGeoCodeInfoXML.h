// Reader of the geocoder's FindAddress2 reply: the matches of an address.
#pragma once

#include "XMLParserBase.h"

#include <QList>

// One match of a forward geocoding request.
struct GEOCODEINFO
{
    QString House;
    QString Street;
    QString City;
    QString ZIP;
    QString Country;
    double Latitude = 0;
    double Longitude = 0;
    QString uid; // entry identity, filled by the caller; empty after Open
};

class AddressGeoCodeInfoXML : public XMLParserBase
{
public:
    AddressGeoCodeInfoXML() = default;

    // Appends a record for the first Address child of the root and every
    // following Address sibling, in document order. True guarantees at least
    // one record; false for unreadable text or no Address under the root.
    bool Open(const QString &reply) override;

    QList<GEOCODEINFO> InfoList;
};
