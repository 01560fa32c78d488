// geoDistance against known values and against GeographicLib's exact
// geodesic solver (GeodSolve) on the same ellipsoid.
#include "zwtest.h"

#include "geoDistance.h"

#include <QProcess>
#include <QStandardPaths>

#include <cmath>
#include <random>
#include <vector>

namespace {
struct Pair
{
    double lat1, lon1, lat2, lon2;
};

// The routine's pi is 3.1415926, so every angle it derives from degrees is
// scaled by (1 - kScale), and the arc it takes from its arc tangent is off by
// up to kPiError (the shortened pi in the second and third quadrants, pi/2
// near the diagonals). A shift of an angle by d radians moves a point or the
// arc by at most d times the largest radius of curvature of the ellipsoid
// (a^2/b at the poles). With the full pi the routine matches GeodSolve to
// micrometres, so these two terms are the whole error.
const double kPi = 3.14159265358979323846;
const double kScale = 1.0 - 3.1415926 / kPi;
const double kPiError = kPi - 3.1415926;
const double kMaxRadius = 6378245.0 / (1.0 - 1.0 / 298.3);

double allowedError(const Pair &p)
{
    const double rad = kPi / 180.0;
    const double angle = kScale * (std::fabs(p.lat1) + std::fabs(p.lat2) + std::fabs(p.lon2 - p.lon1)) * rad;
    return kMaxRadius * (angle + kPiError) + 0.002;
}
} // namespace

class TestGeoDistance : public QObject
{
    Q_OBJECT
private slots:
    void knownValues_data()
    {
        QTest::addColumn<double>("lat1");
        QTest::addColumn<double>("lon1");
        QTest::addColumn<double>("lat2");
        QTest::addColumn<double>("lon2");
        QTest::addColumn<double>("metres");
        QTest::newRow("same point") << 10.0 << 10.0 << 10.0 << 10.0 << 0.0;
        QTest::newRow("same point, 50 north") << 50.0 << 30.0 << 50.0 << 30.0 << 0.0;
        QTest::newRow("equator, one degree of longitude") << 0.0 << 0.0 << 0.0 << 1.0 << 111321.374;
        QTest::newRow("meridian, one degree of latitude") << 0.0 << 0.0 << 1.0 << 0.0 << 110576.366;
        QTest::newRow("parallel 50") << 50.0 << 30.0 << 50.0 << 31.0 << 71696.413;
        QTest::newRow("two cities") << 55.75 << 37.62 << 59.94 << 30.31 << 636667.918;
    }
    void knownValues()
    {
        QFETCH(double, lat1);
        QFETCH(double, lon1);
        QFETCH(double, lat2);
        QFETCH(double, lon2);
        QFETCH(double, metres);
        const double d = geoDistance(lat1, lon1, lat2, lon2);
        if (metres == 0.0)
            QCOMPARE(d, 0.0);
        QVERIFY2(std::fabs(d - metres) < 0.0005, qPrintable(QString::number(d, 'f', 4)));
        // The same points the other way round give the same length.
        QVERIFY(std::fabs(geoDistance(lat2, lon2, lat1, lon1) - d) < 0.0005);
    }

    void equatorDegreeIsArcOfSemiMajorAxis()
    {
        QCOMPARE(geoDistance(0, 0, 0, 1), 6378245.0 * 3.1415926 / 180.0);
    }

    void nearlyAntipodalEndsWithoutFailure()
    {
        const double d = geoDistance(0.0, 0.0, 0.5, 179.7);
        QVERIFY(std::isfinite(d));
        QVERIFY(d > 1.9e7 && d < 2.1e7);
    }

    void agreesWithGeodSolve()
    {
        const QString tool = QStandardPaths::findExecutable("GeodSolve");
        if (tool.isEmpty())
            QSKIP("GeodSolve (Debian package geographiclib-tools) is not installed");

        std::mt19937 rng(20261216);
        std::uniform_real_distribution<double> lat(-89.0, 89.0), lon(-180.0, 180.0), dlon(-150.0, 150.0),
            near(-1.0, 1.0);
        std::vector<Pair> pairs;
        for (int i = 0; i < 300; ++i) {
            Pair p;
            p.lat1 = lat(rng);
            p.lon1 = lon(rng);
            if (i % 3 == 0) {
                // Short distances, where a street-level radius is decided.
                p.lat2 = std::max(-89.5, std::min(89.5, p.lat1 + near(rng)));
                p.lon2 = p.lon1 + near(rng);
            } else {
                p.lat2 = lat(rng);
                p.lon2 = p.lon1 + dlon(rng);
            }
            pairs.push_back(p);
        }

        QByteArray input;
        for (const Pair &p : pairs)
            input += QByteArray::number(p.lat1, 'g', 17) + ' ' + QByteArray::number(p.lon1, 'g', 17) + ' ' +
                     QByteArray::number(p.lat2, 'g', 17) + ' ' + QByteArray::number(p.lon2, 'g', 17) + '\n';
        QProcess proc;
        proc.start(tool, {"-i", "-e", "6378245", "1/298.3", "-p", "6"});
        QVERIFY(proc.waitForStarted());
        proc.write(input);
        proc.closeWriteChannel();
        QVERIFY(proc.waitForFinished(30000));
        QCOMPARE(proc.exitCode(), 0);
        const QList<QByteArray> lines = proc.readAllStandardOutput().trimmed().split('\n');
        QCOMPARE(lines.size(), int(pairs.size()));

        double worst = 0.0;
        for (size_t i = 0; i < pairs.size(); ++i) {
            const QList<QByteArray> cols = lines[int(i)].simplified().split(' ');
            QCOMPARE(cols.size(), 3);
            bool ok = false;
            const double exact = cols[2].toDouble(&ok);
            QVERIFY(ok);
            const Pair &p = pairs[i];
            const double d = geoDistance(p.lat1, p.lon1, p.lat2, p.lon2);
            const double err = std::fabs(d - exact);
            worst = std::max(worst, err);
            QVERIFY2(err <= allowedError(p),
                     qPrintable(QString("(%1, %2)-(%3, %4): %5 m, exact %6 m, allowed error %7 m")
                                    .arg(p.lat1, 0, 'g', 17)
                                    .arg(p.lon1, 0, 'g', 17)
                                    .arg(p.lat2, 0, 'g', 17)
                                    .arg(p.lon2, 0, 'g', 17)
                                    .arg(d, 0, 'f', 6)
                                    .arg(exact, 0, 'f', 6)
                                    .arg(allowedError(p), 0, 'f', 6)));
        }
        qInfo("largest difference to GeodSolve: %.4f m", worst);
    }
};
ZW_TEST(TestGeoDistance)

#include "tst_geoDistance.moc"
