// The radius filter.
#include "zepCUDSNearbyFilter.h"

#include "UdsResult.h"
#include "geoDistance.h"

void zepCUDSNearbyFilter::GetSearchStart(double &latitude, double &longitude)
{
    latitude = m_centre->First() - m_radius;
    longitude = m_centre->Second() - m_radius;
}

int zepCUDSNearbyFilter::Match(zepCUDSRecord *record)
{
    double latitude = 0.0, longitude = 0.0;
    const int r = GetPosition(record, latitude, longitude);
    if (r < 0)
        return r;
    // Relies on rows coming in ascending latitude. With centre 50 and radius 0.5, a row at 50.6
    // ends the scan, while one at 49.4 goes on to the distance test.
    if (latitude > m_centre->First() + m_radius)
        return UDS_S_SKIP_END;
    return m_radius >= geoDistance(latitude, longitude, m_centre->First(), m_centre->Second()) ? 0 : UDS_S_SKIP;
}
