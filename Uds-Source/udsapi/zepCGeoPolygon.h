// An ordered list of vertices, closed implicitly from the last vertex back to
// the first. Knows its bounding rectangle and the even-odd inside test that
// the polygon filter uses.
#pragma once

#include "zepCGeoCoord.h"
#include "zepCGeoRect.h"

#include <cstddef>
#include <vector>

class zepCGeoPolygon
{
public:
    void Add(const zepCGeoCoord &vertex) { m_vertices.push_back(vertex); }
    void Clear() { m_vertices.clear(); }
    int GetCount() const { return int(m_vertices.size()); }
    const zepCGeoCoord &GetAt(int index) const { return m_vertices[std::size_t(index)]; }

    // Both corners (0, 0) for an empty polygon; otherwise the smallest
    // rectangle holding every vertex.
    zepCGeoRect GetBounds() const;

    // Even-odd rule over the closed ring; a horizontal edge (equal second
    // coordinates) never counts. False for an empty polygon.
    bool IsInside(double px, double py) const;

private:
    std::vector<zepCGeoCoord> m_vertices;
};
