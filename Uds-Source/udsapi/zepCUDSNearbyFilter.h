// Passes records within a radius (metres) of a centre, by the geodesic
// distance on the Krasovsky 1940 ellipsoid. The search start and the stop
// test use the same number as degrees, so they narrow a latitude-ordered
// scan only for small radii.
#pragma once

#include "zepCGeoCoord.h"
#include "zepCUDSGeoFilter.h"

#include <memory>

class zepCUDSNearbyFilter : public zepCUDSGeoFilter
{
public:
    zepCUDSNearbyFilter() : m_centre(new zepCGeoCoord), m_radius(0.0) {}

    void SetCentre(double latitude, double longitude) { *m_centre = zepCGeoCoord(latitude, longitude); }
    void SetRadius(double radius) { m_radius = radius; }
    const zepCGeoCoord &GetCentre() const { return *m_centre; }
    double GetRadius() const { return m_radius; }

    // (centre latitude - radius, centre longitude - radius).
    void GetSearchStart(double &latitude, double &longitude) override;
    // 0 within the radius, 100020 outside, 100021 when the record's latitude
    // is above centre latitude + radius; a negative GetPosition result as it is.
    int Match(zepCUDSRecord *record) override;

private:
    std::unique_ptr<zepCGeoCoord> m_centre;
    double m_radius;
};
