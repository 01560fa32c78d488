// Polygon bounds and the even-odd inside test, judged on random simple
// polygons by a second algorithm (the winding number).
#include "zwtest.h"

#include "zepCGeoPolygon.h"

#include <cmath>
#include <random>

namespace {
zepCGeoPolygon makePolygon(std::initializer_list<std::pair<double, double>> vertices)
{
    zepCGeoPolygon p;
    for (const auto &v : vertices)
        p.Add(zepCGeoCoord(v.first, v.second));
    return p;
}

// > 0 when c lies left of the line a->b.
double isLeft(const zepCGeoCoord &a, const zepCGeoCoord &b, double cx, double cy)
{
    return (b.First() - a.First()) * (cy - a.Second()) - (cx - a.First()) * (b.Second() - a.Second());
}

// Sunday's winding number; for a simple polygon non-zero means inside.
int windingNumber(const zepCGeoPolygon &poly, double px, double py)
{
    int wn = 0;
    const int n = poly.GetCount();
    for (int i = 0; i < n; ++i) {
        const zepCGeoCoord &a = poly.GetAt(i);
        const zepCGeoCoord &b = poly.GetAt((i + 1) % n);
        if (a.Second() <= py) {
            if (b.Second() > py && isLeft(a, b, px, py) > 0)
                ++wn;
        } else if (b.Second() <= py && isLeft(a, b, px, py) < 0) {
            --wn;
        }
    }
    return wn;
}

double distanceToSegment(const zepCGeoCoord &a, const zepCGeoCoord &b, double px, double py)
{
    const double dx = b.First() - a.First(), dy = b.Second() - a.Second();
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - a.First()) * dx + (py - a.Second()) * dy) / len2 : 0.0;
    t = std::max(0.0, std::min(1.0, t));
    const double qx = a.First() + t * dx - px, qy = a.Second() + t * dy - py;
    return std::sqrt(qx * qx + qy * qy);
}
} // namespace

class TestGeoPolygon : public QObject
{
    Q_OBJECT
private slots:
    void bounds()
    {
        const zepCGeoRect empty = zepCGeoPolygon().GetBounds();
        QCOMPARE(empty.Min().First(), 0.0);
        QCOMPARE(empty.Max().Second(), 0.0);

        // Away from the origin the corners come from the vertices alone.
        const zepCGeoRect r = makePolygon({{12, -3}, {15, -7}, {11, 2}}).GetBounds();
        QCOMPARE(r.Min().First(), 11.0);
        QCOMPARE(r.Min().Second(), -7.0);
        QCOMPARE(r.Max().First(), 15.0);
        QCOMPARE(r.Max().Second(), 2.0);
    }

    void triangle_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<bool>("inside");
        QTest::newRow("near the right angle") << 2.0 << 2.0 << true;
        QTest::newRow("beyond the hypotenuse") << 6.0 << 6.0 << false;
        QTest::newRow("left of the polygon") << -1.0 << 1.0 << false;
        QTest::newRow("below the polygon") << 1.0 << -1.0 << false;
        QTest::newRow("inside, close to the hypotenuse") << 4.9 << 5.0 << true;
    }
    void triangle()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(bool, inside);
        QCOMPARE(makePolygon({{0, 0}, {10, 0}, {0, 10}}).IsInside(x, y), inside);
    }

    void concaveAndHorizontalEdges()
    {
        // A "U": the notch between the arms is outside, the arms inside; its
        // edges of constant second coordinate never count.
        const zepCGeoPolygon u = makePolygon({{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}});
        QVERIFY(u.IsInside(1, 5));
        QVERIFY(u.IsInside(9, 5));
        QVERIFY(!u.IsInside(5, 5));
        QVERIFY(u.IsInside(5, 1));
        QVERIFY(!u.IsInside(11, 1));
    }

    void agreesWithWindingNumber()
    {
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        int checked = 0, insideCount = 0;
        for (int round = 0; round < 200; ++round) {
            // A star-shaped polygon: sorted angles around a centre, random
            // radii, so it is simple (and often concave).
            const int n = (round % 2) ? 3 + int(unit(rng) * 2) * 2 : 5 + int(unit(rng) * 20);
            std::vector<double> angles;
            for (int i = 0; i < n; ++i)
                angles.push_back(unit(rng) * 2 * M_PI);
            std::sort(angles.begin(), angles.end());
            const double cx = unit(rng) * 160 - 80, cy = unit(rng) * 340 - 170;
            zepCGeoPolygon poly;
            for (double a : angles) {
                const double r = 1.0 + unit(rng) * 4;
                poly.Add(zepCGeoCoord(cx + r * std::cos(a), cy + r * std::sin(a)));
            }
            for (int k = 0; k < 100; ++k) {
                const double px = cx + unit(rng) * 8 - 4, py = cy + unit(rng) * 8 - 4;
                double nearest = 1e9;
                for (int i = 0; i < n; ++i)
                    nearest = std::min(nearest, distanceToSegment(poly.GetAt(i), poly.GetAt((i + 1) % n), px, py));
                if (nearest < 1e-9)
                    continue; // on the boundary the two rules may differ
                const bool expected = windingNumber(poly, px, py) != 0;
                if (poly.IsInside(px, py) != expected)
                    QFAIL(qPrintable(QString("round %1, point (%2, %3): even-odd says %4")
                                         .arg(round)
                                         .arg(px, 0, 'g', 17)
                                         .arg(py, 0, 'g', 17)
                                         .arg(expected ? "outside" : "inside")));
                ++checked;
                insideCount += expected;
            }
        }
        // Both answers occur often enough for the comparison to mean something.
        QVERIFY(insideCount > checked / 10);
        QVERIFY(insideCount < checked * 9 / 10);
    }
};
ZW_TEST(TestGeoPolygon)

#include "tst_geoPolygon.moc"
