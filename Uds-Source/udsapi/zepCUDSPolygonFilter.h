// Passes records inside a polygon of latitude/longitude vertices: by the
// even-odd rule for 3 or 5 and more vertices; a polygon of exactly 4
// vertices counts as its bounding rectangle (bounds inclusive). The bounds
// are computed once per change of the polygon.
#pragma once

#include "zepCGeoPolygon.h"
#include "zepCUDSGeoFilter.h"

#include <memory>

class zepCUDSPolygonFilter : public zepCUDSGeoFilter
{
public:
    zepCUDSPolygonFilter() : m_polygon(new zepCGeoPolygon), m_bounds(new zepCGeoRect), m_boundsValid(0) {}

    void Clear()
    {
        m_polygon->Clear();
        m_boundsValid = 0;
    }
    void AddVertex(double latitude, double longitude)
    {
        m_polygon->Add(zepCGeoCoord(latitude, longitude));
        m_boundsValid = 0;
    }
    const zepCGeoPolygon &GetPolygon() const { return *m_polygon; }
    bool HasValidBounds() const { return m_boundsValid != 0; }

    // The minimum corner of the polygon's bounds, computed afresh.
    void GetSearchStart(double &latitude, double &longitude) override;
    // 100020 for 2 vertices or fewer (the position is not read); 100021 when
    // the record's latitude is above the bounds; else 0 inside, 100020
    // outside; a negative GetPosition result as it is.
    int Match(zepCUDSRecord *record) override;

private:
    std::unique_ptr<zepCGeoPolygon> m_polygon;
    std::unique_ptr<zepCGeoRect> m_bounds;
    int m_boundsValid;
};
