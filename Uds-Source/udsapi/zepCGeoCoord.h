// A point of two coordinates in degrees. The geographic filters put the
// latitude first and the longitude second.
#pragma once

class zepCGeoCoord
{
public:
    zepCGeoCoord() : m_first(0.0), m_second(0.0) {}
    zepCGeoCoord(double first, double second) : m_first(first), m_second(second) {}

    double First() const { return m_first; }
    double Second() const { return m_second; }
    void SetFirst(double v) { m_first = v; }
    void SetSecond(double v) { m_second = v; }

private:
    double m_first;
    double m_second;
};
