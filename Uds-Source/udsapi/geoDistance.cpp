// Vincenty's inverse geodesic on the Krasovsky 1940 ellipsoid, in the form
// whose constants (pi as 3.1415926, pi/2 as 1.5707963) the stored data relies on.
#include "geoDistance.h"

#include <cmath>

namespace {
const double kA = 6378245.0;               // semi-major axis, metres
const double kF = 0.003352329869259135;    // flattening 1/298.3
const double kR = 0.9966476701307408;      // 1 - f
const double kPi = 3.1415926;
const double kHalfPi = 1.5707963;
const double kEps = 5e-31;
const int kMaxIterations = 20;

double toRadians(double degrees)
{
    return degrees * kPi / 180.0;
}

double sign(double v)
{
    return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0);
}
} // namespace

double atan2Pi(double y, double x)
{
    if (std::fabs(y) >= std::fabs(x))
        return sign(y) * kHalfPi - std::atan(x / y);
    if (x > 0.0)
        return std::atan(y / x);
    if (y >= 0.0)
        return std::atan(y / x) + kPi;
    return std::atan(y / x) - kPi;
}

double geoDistance(double lat1, double lon1, double lat2, double lon2)
{
    // The iteration's two products for the same latitude can round apart and
    // leave a distance of a fraction of a nanometre; the same point is 0.
    if (lat1 == lat2 && lon1 == lon2)
        return 0.0;
    const double phi1 = toRadians(lat1), lambda1 = toRadians(lon1);
    const double phi2 = toRadians(lat2), lambda2 = toRadians(lon2);

    const double tu1 = kR * std::tan(phi1);
    const double tu2 = kR * std::tan(phi2);
    const double cu1 = 1.0 / std::sqrt(tu1 * tu1 + 1.0);
    const double su1 = cu1 * tu1;
    const double cu2 = 1.0 / std::sqrt(tu2 * tu2 + 1.0);
    double s = cu1 * cu2;
    const double baz = s * tu2;
    const double faz = baz * tu1;
    const double dLambda = lambda2 - lambda1;

    double x = dLambda;
    double sy = 0.0, cy = 0.0, y = 0.0, c2a = 0.0, cz = 0.0, e = 0.0, c = 0.0, d = 0.0;
    int n = 0;
    do {
        const double sx = std::sin(x);
        const double cx = std::cos(x);
        const double t1 = cu2 * sx;
        const double t2 = baz - su1 * cu2 * cx;
        sy = std::sqrt(t1 * t1 + t2 * t2);
        if (sy == 0.0)
            return 0.0;
        cy = s * cx + faz;
        y = atan2Pi(sy, cy);
        const double sa = s * sx / sy;
        ++n;
        c2a = 1.0 - sa * sa;
        cz = 2.0 * faz;
        if (c2a > 0.0)
            cz = cy - cz / c2a;
        e = 2.0 * cz * cz - 1.0;
        c = ((-3.0 * c2a + 4.0) * kF + 4.0) * c2a * kF / 16.0;
        d = x;
        x = (1.0 - c) * ((e * cy * c + cz) * sy * c + y) * sa * kF + dLambda;
    } while (std::fabs(d - x) > kEps && n < kMaxIterations);

    x = std::sqrt((1.0 / (kR * kR) - 1.0) * c2a + 1.0) + 1.0;
    x = (x - 2.0) / x;
    c = (x * x / 4.0 + 1.0) / (1.0 - x);
    d = (0.375 * x * x - 1.0) * x;
    s = 1.0 - 2.0 * e;
    return ((((sy * sy * 4.0 - 3.0) * s * cz * d / 6.0 - e * cy) * d / 4.0 + cz) * sy * d + y) * c *
           kA * kR;
}
