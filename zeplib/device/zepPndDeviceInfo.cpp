// The device-info document of zepPnd, its mileage figures and the unit's
// advertisement statistics.
//
// Files beside a resolved device path (the layout beside the database, the
// log book beside the .abx book) are found through zepDevicePath as well,
// since a unit may spell their names in any case.
#include "zepPnd.h"

#include "zepAds.h"
#include "zepDevicePath.h"
#include "zepMilageReport.h"
#include "zepUtility.h"

#include <QFileInfo>

namespace {

// The file named `name` in the folder of `path`, found case-insensitively.
QString besides(const QString &path, const QString &name)
{
    return zepDevicePath::resolve(QFileInfo(path).path() + QLatin1Char('/') + name);
}

} // namespace

bool zepPnd::readMileage(double &totalDistance, double &avgSpeed, double &topSpeed, double &longestTripDistance,
                         double &longestTripTime, double &avgTripDistance, double &avgTripTime)
{
    totalDistance = avgSpeed = topSpeed = longestTripDistance = 0;
    longestTripTime = avgTripDistance = avgTripTime = 0;
    QString path;
    const int kind = determineAddressBookName(path);
    zepMilageReport report;
    if (kind == 1) {
        const QString layout = besides(path, QStringLiteral("uds-test.bin"));
        if (!QFileInfo(path).isFile())
            return false;
        report.readSavedRoute(path, layout);
    } else if (kind == 2) {
        const QString logBook = besides(path, QStringLiteral("LogBook.abx"));
        if (!QFileInfo(logBook).isFile())
            return false;
        report.readSavedRoute(logBook);
    } else {
        return false;
    }
    if (!(report.totalDistance > 0))
        return false;
    totalDistance = report.totalDistance;
    avgSpeed = report.avgSpeed;
    topSpeed = report.topSpeed;
    longestTripDistance = report.longestTripDistance;
    longestTripTime = report.longestTripTime;
    avgTripDistance = report.avgTripDistance;
    avgTripTime = report.avgTripTime;
    return true;
}

QString zepPnd::getAdsData()
{
    const QString path =
        zepDevicePath::resolve(zepUtility::normalizePath(QStringLiteral("%1/USR/AdPerformanceData.bin").arg(m_UnitDrive)));
    if (m_UnitDrive.isEmpty() || !QFileInfo(path).isFile())
        return QString();
    zepAds ads;
    return ads.getAdsXml(path);
}
