// Mileage figures from SavedRoute rows or from a log book's trips.
#include "zepMilageReport.h"

#include "zepAbAddress.h"
#include "zepAbItem.h"
#include "zepAbxReader.h"
#include "zepAddressBook.h"
#include "zepCUDSException.h"
#include "zepCUdsContext.h"
#include "zepCUdsSavedRoute.h"
#include "zepPnd.h"
#include "zepUtility.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>

#include <cmath>
#include <ctime>

namespace {

// Totals the trips of a store of saved routes or of a log book into distances, times and speeds.
// Both readers follow one path: clear() zeroes the figures, addTrip() adds each usable trip in
// metres and hours, and finish() turns the sums into miles and averages. The readers raise
// tripCount themselves, so it also covers trips that add no distance or time. When a reader
// returns false, the figures are all zero.
constexpr quint32 kMileageError = 1024;

// The cast only relabels the 16-bit units that QString already holds; no characters are converted.
zepstring_t storeText(const QString &text)
{
    return zepstring_t(reinterpret_cast<const char16_t *>(text.utf16()));
}

} // namespace

zepMilageReport::zepMilageReport()
    : zepBase(nullptr)
{
}

void zepMilageReport::clear()
{
    totalDistance = avgSpeed = totalTime = longestTripTime = 0;
    longestTripDistance = topSpeed = avgTripDistance = avgTripTime = 0;
    tripCount = 0;
}

// Takes metres and hours, so 30000 in 0.5 gives a speed of 60000 metres per hour until finish()
// scales it. A zero duration is dropped whole, distance included, as it has no speed.
void zepMilageReport::addTrip(double distance, double duration)
{
    if (duration == 0)
        return;
    const double speed = distance / duration;
    if (speed > topSpeed)
        topSpeed = speed;
    if (distance > longestTripDistance)
        longestTripDistance = distance;
    if (duration > longestTripTime)
        longestTripTime = duration;
    totalTime += duration;
    totalDistance += distance;
}

// Run once after the last addTrip(); a second call would scale the distances again. With no trips
// it leaves the zeros and avoids dividing by tripCount.
void zepMilageReport::finish()
{
    if (tripCount < 1)
        return;
    totalDistance *= kMilesPerMetre;
    longestTripDistance *= kMilesPerMetre;
    topSpeed *= kMilesPerMetre;
    // The averages come after the scaling, so they are already in miles and need no factor of
    // their own.
    avgSpeed = totalDistance / totalTime;
    avgTripDistance = totalDistance / tripCount;
    avgTripTime = totalTime / tripCount;
}

bool zepMilageReport::readSavedRoute(QString volumePath, QString layoutPath)
{
    clear();
    writeLog(QStringLiteral("-------[readSavedRoute(%1)]----------").arg(volumePath));
    volumePath = QDir::toNativeSeparators(volumePath);
    layoutPath = QDir::toNativeSeparators(layoutPath);
    for (const QString &path : {volumePath, layoutPath}) {
        if (!QFileInfo(path).isFile()) {
            reportError(QStringLiteral("%1 does NOT exist!!").arg(path), false, kMileageError);
            return false;
        }
    }

    try {
        // The context closes the database when it goes, also on a throw.
        zepCUdsContext context;
        context.CreateObject(storeText(volumePath), storeText(layoutPath), 0, 0x20000, zepstring_t());
        zepCUdsCollectionRW<zepCUdsSavedRoute> routes = context.SavedRoutes();
        while (routes.Next()) {
            zepCUdsSavedRoute route = routes.Current();
            // Counted before the distance test, so a route of zero length still weighs in the
            // per-trip averages.
            ++tripCount;
            const zepstring_t name = route.Field11();
            Q_UNUSED(name);
            zepRouteDate start;
            zepRouteDate end;
            fileTimeToDate(route.DepartureDate(), start);
            fileTimeToDate(route.ArrivalDate(), end);
            const double distance = route.Distance();
            // A trip stored the wrong way round still took the time between
            // its two ends; a negative duration would lower the total time.
            const double duration = std::fabs(hoursBetween(start, end));
            if (distance == 0)
                continue;
            addTrip(distance, duration);
        }
    } catch (const zepCUDSException &) {
        // Routes read before the exception are already in the sums; drop them.
        clear();
        return false;
    }
    finish();
    return true;
}

bool zepMilageReport::readSavedRoute(QString logBookPath)
{
    clear();
    const zepAddressBook::WorkCopy copy(zepAddressBook::WorkCopy::LogBook);
    if (copy.path().isEmpty() || !zepAbxReader::copyLogBook(logBookPath, copy.path()))
        return false;
    // Declared after the copy: closed before the copy goes.
    zepAbxReader reader;
    QString error;
    if (!reader.open(copy.path(), error, false))
        return false;
    writeLog(QStringLiteral("-------[readSavedRoute(%1)]----------").arg(logBookPath));

    zepAbItem item(nullptr);
    // readItem() returns false at the end and on damage alike; only the error text tells them
    // apart after the loop.
    while (reader.readItem(&item, error)) {
        // An item with no length is not counted as a trip, while one with an unreadable length is
        // counted with distance 0.
        if (item.Length.isEmpty())
            continue;
        ++tripCount;
        bool ok = false;
        double distance = QLocale::c().toDouble(item.Length.trimmed(), &ok);
        if (!ok)
            distance = 0;
        // Without an address, or without a readable time at either end, the
        // trip has no duration: it is counted and adds nothing.
        double duration = 0;
        if (!item.addresses.isEmpty() && item.addresses.first() && item.addresses.last()) {
            const QDateTime start = item.addresses.first()->time;
            const QDateTime end = item.addresses.last()->time;
            if (start.isValid() && end.isValid())
                duration = std::fabs(double(end.toSecsSinceEpoch()) - double(start.toSecsSinceEpoch())) / 3600.0;
        }
        addTrip(distance, duration);
    }
    // A damaged book would give figures of only the trips before the damage.
    if (!error.isEmpty()) {
        clear();
        return false;
    }
    finish();
    return true;
}

// Works in years that start on 1 March, so the leap day falls last, and in eras of 400 years or
// 146097 days. For 1970-01-01, z is 719468, era 4, yearOfEra 369, dayOfYear 306 and mp 10, which
// gives month 1, day 1 and year 369 + 1600 + 1.
void zepMilageReport::fileTimeToDate(FILETIME time, zepRouteDate &date)
{
    // The high half is widened before the shift; shifting a 32-bit value by 32 is undefined.
    const quint64 ticks = (quint64(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    const quint64 seconds = ticks / 10000000u;
    const qint64 secondOfDay = qint64(seconds % 86400u);
    // Days since 1970-01-01; 1601-01-01 lies 134774 days before it.
    const qint64 z = qint64(seconds / 86400u) - 134774 + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 dayOfEra = z - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 mp = (5 * dayOfYear + 2) / 153;
    const qint64 month = mp < 10 ? mp + 3 : mp - 9;
    date.year = quint16(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    date.month = quint8(month);
    date.day = quint8(dayOfYear - (153 * mp + 2) / 5 + 1);
    date.hour = quint8(secondOfDay / 3600);
    date.minute = quint8(secondOfDay / 60 % 60);
    date.second = quint8(secondOfDay % 60);
}

// Second minus first, so 10:00 to 12:30 gives 2.5 and swapped ends give a negative result.
double zepMilageReport::hoursBetween(zepRouteDate first, zepRouteDate second)
{
    auto seconds = [](const zepRouteDate &d) {
        std::tm parts{};
        parts.tm_year = int(d.year) - 1900;
        parts.tm_mon = int(d.month) - 1;
        parts.tm_mday = d.day;
        parts.tm_hour = d.hour;
        parts.tm_min = d.minute;
        parts.tm_sec = d.second;
        // mktime reads the fields as local time; forcing standard time for both ends keeps a
        // daylight-saving change from adding or removing an hour.
        parts.tm_isdst = 0;
        return std::mktime(&parts);
    };
    return std::difftime(seconds(second), seconds(first)) / 3600.0;
}
