// The nearby and polygon record filters over positions that a test filter
// supplies: radius, stop codes, search starts, the four-vertex rectangle
// rule and the bounds cache.
#include "zwtest.h"

#include "UdsResult.h"
#include "zepCUDSNearbyFilter.h"
#include "zepCUDSObjectPtr.h"
#include "zepCUDSPolygonFilter.h"

namespace {
// Reads the position the test put in; counts the reads.
template <class Base>
class AtPosition : public Base
{
public:
    double latitude = 0, longitude = 0;
    int error = 0;
    int reads = 0;
    // Never looks at the record, which is why MatchAt can pass null. A nonzero error is returned
    // with the position still filled in.
    int GetPosition(zepCUDSRecord *, double &lat, double &lon) override
    {
        ++reads;
        lat = latitude;
        lon = longitude;
        return error;
    }
    int MatchAt(double lat, double lon)
    {
        latitude = lat;
        longitude = lon;
        // The base class depends on the template parameter, so Match is found only through this->.
        return this->Match(nullptr);
    }
};
typedef AtPosition<zepCUDSNearbyFilter> Nearby;
typedef AtPosition<zepCUDSPolygonFilter> Polygon;
} // namespace

class TestGeoFilters : public QObject
{
    Q_OBJECT
private slots:
    // The centre is 50, 30. One degree east of it is about 71.7 km, inside 72 km but outside 71
    // km; 1.01 degrees is about 72.4 km. The stop code compares latitude with the centre plus the
    // radius number taken as degrees: with 0.5 the limit is 50.5, so 50.6 ends the scan and 50.4
    // is only skipped. With 5000 the limit is 5050, beyond any latitude.
    void nearby_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<int>("result");
        QTest::newRow("one degree east, radius 72 km") << 72000.0 << 50.0 << 31.0 << 0;
        QTest::newRow("a little further") << 72000.0 << 50.0 << 31.01 << UDS_S_SKIP;
        QTest::newRow("radius 71 km") << 71000.0 << 50.0 << 31.0 << UDS_S_SKIP;
        QTest::newRow("the centre itself") << 0.0 << 50.0 << 30.0 << 0;
        QTest::newRow("metres as degrees never stop a real scan") << 5000.0 << 89.9 << 30.0 << UDS_S_SKIP;
        QTest::newRow("small radius stops above the centre") << 0.5 << 50.6 << 30.0 << UDS_S_SKIP_END;
        QTest::newRow("small radius, just below the stop") << 0.5 << 50.4 << 30.0 << UDS_S_SKIP;
    }
    void nearby()
    {
        QFETCH(double, radius);
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(int, result);
        zepCUDSObjectPtr<Nearby> f = new Nearby;
        f->SetCentre(50, 30);
        f->SetRadius(radius);
        QCOMPARE(f->MatchAt(lat, lon), result);
    }

    void nearbySearchStartAndErrors()
    {
        zepCUDSObjectPtr<Nearby> f = new Nearby;
        // Starts at 1 so that the zeros of a new filter must come from the call.
        double lat = 1, lon = 1;
        f->GetSearchStart(lat, lon);
        QCOMPARE(lat, 0.0);
        QCOMPARE(lon, 0.0);
        f->SetCentre(50, 30);
        f->SetRadius(5000);
        f->GetSearchStart(lat, lon);
        // The start is the centre less the radius number in both coordinates: 50 - 5000 and 30 -
        // 5000.
        QCOMPARE(lat, -4950.0);
        QCOMPARE(lon, -4970.0);
        f->error = UDS_E_NO_FIELD_NAME;
        // The position is the centre and would match, so the error has to win over the distance
        // test.
        QCOMPARE(f->MatchAt(50, 30), UDS_E_NO_FIELD_NAME);
    }

    // x is the latitude and y the longitude. Edges and corners belong to the shape. Only a
    // latitude over the upper bound gives the end code; a longitude outside gives a plain skip.
    void polygon_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("result");
        QTest::newRow("square corner") << "square" << 0.0 << 0.0 << 0;
        QTest::newRow("square far corner") << "square" << 10.0 << 10.0 << 0;
        QTest::newRow("square edge") << "square" << 5.0 << 10.0 << 0;
        QTest::newRow("square, left of it") << "square" << 5.0 << -0.1 << UDS_S_SKIP;
        QTest::newRow("square, above it") << "square" << 10.1 << 5.0 << UDS_S_SKIP_END;
        // The point lies outside the diamond, whose nearest side runs along x + y = 5, but four
        // vertices are tested as their bounding rectangle, 0 to 10 both ways.
        QTest::newRow("diamond counts as its rectangle") << "diamond" << 1.0 << 1.0 << 0;
        QTest::newRow("triangle inside") << "triangle" << 2.0 << 2.0 << 0;
        // Inside the bounding rectangle but beyond the slanted side x + y = 10, so this needs the
        // real outline test.
        QTest::newRow("triangle outside") << "triangle" << 6.0 << 6.0 << UDS_S_SKIP;
        QTest::newRow("triangle, above it") << "triangle" << 10.5 << 0.0 << UDS_S_SKIP_END;
        // At latitude 5 the notch reaches down to longitude 5, so 8 is outside. At latitude 2 its
        // edge is at 8, so 6 in the next row is inside.
        QTest::newRow("pentagon notch outside") << "pentagon" << 5.0 << 8.0 << UDS_S_SKIP;
        QTest::newRow("pentagon inside") << "pentagon" << 2.0 << 6.0 << 0;
    }
    void polygon()
    {
        QFETCH(QString, shape);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(int, result);
        zepCUDSObjectPtr<Polygon> f = new Polygon;
        if (shape == "square")
            for (auto v : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}})
                f->AddVertex(v.first, v.second);
        else if (shape == "diamond")
            for (auto v : {std::pair{5, 0}, {10, 5}, {5, 10}, {0, 5}})
                f->AddVertex(v.first, v.second);
        else if (shape == "triangle")
            for (auto v : {std::pair{0, 0}, {10, 0}, {0, 10}})
                f->AddVertex(v.first, v.second);
        else // a square with a notch cut into its top side
            for (auto v : {std::pair{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}})
                f->AddVertex(v.first, v.second);
        QCOMPARE(f->MatchAt(x, y), result);
    }

    void smallPolygonsReadNoPosition()
    {
        zepCUDSObjectPtr<Polygon> f = new Polygon;
        for (int n = 0; n < 3; ++n) {
            // Runs with 0, 1 and 2 vertices: too few for an area, so the filter skips before it
            // asks for a position.
            QCOMPARE(f->MatchAt(0, 0), UDS_S_SKIP);
            f->AddVertex(n, n);
        }
        QCOMPARE(f->reads, 0);
        // With the third vertex in place the position is read, and its error comes back unchanged.
        // That the three points lie on one line does not matter here.
        f->error = UDS_E_INTERNAL;
        QCOMPARE(f->MatchAt(0, 0), UDS_E_INTERNAL);
    }

    void boundsAreCachedUntilTheNextChange()
    {
        zepCUDSObjectPtr<Polygon> f = new Polygon;
        for (auto v : {std::pair{0, 0}, {10, 0}, {0, 10}})
            f->AddVertex(v.first, v.second);
        // Adding vertices computes nothing; the first Match fills the cache.
        QVERIFY(!f->HasValidBounds());
        QCOMPARE(f->MatchAt(12, 1), UDS_S_SKIP_END);
        QVERIFY(f->HasValidBounds());
        // A new vertex moves the upper latitude: the next Match recomputes.
        f->AddVertex(20, 0);
        QVERIFY(!f->HasValidBounds());
        // The fourth vertex also switches to the rectangle rule: latitude 0 to 20, longitude 0 to
        // 10, so 12, 1 now matches.
        QCOMPARE(f->MatchAt(12, 1), 0);
        QVERIFY(f->HasValidBounds());

        double lat = 0, lon = 0;
        f->AddVertex(-3, -4);
        f->GetSearchStart(lat, lon); // computed afresh, not from the cache
        QCOMPARE(lat, -3.0);
        QCOMPARE(lon, -4.0);
        f->Clear();
        QVERIFY(!f->HasValidBounds());
        // Clear drops the vertices along with the bounds, so the filter skips as an empty one
        // does.
        QCOMPARE(f->MatchAt(1, 1), UDS_S_SKIP);
    }
};
ZW_TEST(TestGeoFilters)

#include "tst_geoFilters.moc"
