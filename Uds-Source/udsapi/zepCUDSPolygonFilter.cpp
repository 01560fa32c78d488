// The polygon filter.
#include "zepCUDSPolygonFilter.h"

#include "UdsResult.h"

// The bounds cached for Match are neither used nor refreshed here, so the call works the same
// before and after the first record.
void zepCUDSPolygonFilter::GetSearchStart(double &latitude, double &longitude)
{
    const zepCGeoRect bounds = m_polygon->GetBounds();
    latitude = bounds.Min().First();
    longitude = bounds.Min().Second();
}

int zepCUDSPolygonFilter::Match(zepCUDSRecord *record)
{
    const int vertices = m_polygon->GetCount();
    if (vertices <= 2)
        return UDS_S_SKIP;
    double x = 0.0, y = 0.0;
    const int r = GetPosition(record, x, y);
    if (r < 0)
        return r;
    // AddVertex and Clear reset the flag, so the first record after a change computes the bounds
    // and later ones reuse them.
    if (!m_boundsValid) {
        *m_bounds = m_polygon->GetBounds();
        m_boundsValid = 1;
    }
    if (x > m_bounds->Max().First())
        return UDS_S_SKIP_END;
    const bool inside = vertices == 4 ? m_bounds->Contains(x, y) : m_polygon->IsInside(x, y);
    return inside ? 0 : UDS_S_SKIP;
}
