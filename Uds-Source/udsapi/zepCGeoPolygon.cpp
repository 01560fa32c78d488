// Bounding rectangle and even-odd inside test of a polygon.
#include "zepCGeoPolygon.h"

#include <cstddef>

zepCGeoRect zepCGeoPolygon::GetBounds() const
{
    zepCGeoRect r;
    if (m_vertices.empty())
        return r;
    r.Min() = m_vertices.front();
    r.Max() = m_vertices.front();
    for (std::size_t i = 1; i < m_vertices.size(); ++i) {
        const zepCGeoCoord &v = m_vertices[i];
        if (v.First() < r.Min().First())
            r.Min().SetFirst(v.First());
        if (v.Second() < r.Min().Second())
            r.Min().SetSecond(v.Second());
        if (v.First() > r.Max().First())
            r.Max().SetFirst(v.First());
        if (v.Second() > r.Max().Second())
            r.Max().SetSecond(v.Second());
    }
    return r;
}

bool zepCGeoPolygon::IsInside(double px, double py) const
{
    const std::size_t n = m_vertices.size();
    if (n == 0)
        return false;
    bool inside = false;
    // The ring starts at the last vertex, so its first edge closes the polygon.
    const zepCGeoCoord *from = &m_vertices[n - 1];
    for (std::size_t i = 0; i < n; ++i) {
        const zepCGeoCoord *to = &m_vertices[i];
        const double x1 = from->First(), y1 = from->Second();
        const double x2 = to->First(), y2 = to->Second();
        // Exactly one end strictly below py: the edge straddles the line, so
        // y2 != y1 and the division below is safe.
        if ((py > y1) != (y2 < py)) {
            if ((x2 - x1) * (py - y1) / (y2 - y1) > px - x1)
                inside = !inside;
        }
        from = to;
    }
    return inside;
}
