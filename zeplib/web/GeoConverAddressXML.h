// Reader of the geocoder's ReverseGeocode reply: the addresses at a position.
#pragma once

#include "XMLParserBase.h"

#include <QList>

// One match of a reverse geocoding request.
struct REVERSEGEOINFO
{
    QString House;
    QString Street;
    QString City;
    QString ZIP;
    QString State;
    double Latitude = 0;
    double Longitude = 0;
};

class GeoConverAddressXML : public XMLParserBase
{
public:
    GeoConverAddressXML() = default;

    // Appends a record for the first Address child of the root and every
    // following Address sibling, in document order. True guarantees at least
    // one record; false for unreadable text or no Address under the root.
    bool Open(const QString &reply) override;

    QList<REVERSEGEOINFO> InfoList;
};
