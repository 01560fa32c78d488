// Geodesic distance on the Krasovsky 1940 ellipsoid by Vincenty's inverse
// method. The routine keeps its historical constants (pi shortened to
// 3.1415926, pi/2 to 1.5707963); with them it agrees with an exact geodesic
// solver to within about a metre.
#pragma once

// Distance in metres between two points given as latitude and longitude in
// degrees. Coincident points give 0; nearly antipodal points, for which the
// iteration does not settle, give the value reached after 20 iterations.
double geoDistance(double lat1, double lon1, double lat2, double lon2);

// Quadrant-aware arc tangent of y / x with the same shortened pi (result in
// (-pi, pi]); used by geoDistance.
double atan2Pi(double y, double x);
