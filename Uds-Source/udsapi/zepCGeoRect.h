// An axis-parallel rectangle of two corners, minimum then maximum, each
// coordinate on its own.
#pragma once

#include "zepCGeoCoord.h"

class zepCGeoRect
{
public:
    zepCGeoRect() = default;
    zepCGeoRect(const zepCGeoCoord &min, const zepCGeoCoord &max) : m_min(min), m_max(max) {}

    const zepCGeoCoord &Min() const { return m_min; }
    const zepCGeoCoord &Max() const { return m_max; }
    zepCGeoCoord &Min() { return m_min; }
    zepCGeoCoord &Max() { return m_max; }

    // Inclusive on all four sides.
    bool Contains(double first, double second) const
    {
        return m_min.First() <= first && first <= m_max.First() && m_min.Second() <= second &&
               second <= m_max.Second();
    }

private:
    zepCGeoCoord m_min;
    zepCGeoCoord m_max;
};
