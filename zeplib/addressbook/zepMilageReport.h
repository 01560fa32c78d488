// zepMilageReport: the mileage figures of a unit, computed from the trips it
// recorded: the SavedRoute rows of its device database, or the trips of the
// log book beside its .abx address book.
//
// While reading, distances are metres and speeds metres per hour; the final
// step turns them into miles and miles per hour and derives the averages.
// Durations are hours throughout. A trip's duration is never negative: a
// trip that ends before it starts counts with the time between the two.
//
// Readers give false with all figures zero when their source is missing,
// cannot be opened or is damaged; they never throw for bad device data.
#pragma once

#include "zepBase.h"
#include "zepcetypes.h"

#include <QtGlobal>

// A date and time in parts, as a FILETIME splits into them (no zone).
struct zepRouteDate
{
    quint16 year = 0;
    quint8 month = 0;
    quint8 day = 0;
    quint8 hour = 0;
    quint8 minute = 0;
    quint8 second = 0;
};

class zepMilageReport : public zepBase
{
    Q_OBJECT
public:
    // One metre in miles.
    static constexpr double kMilesPerMetre = 0.000621371192237334;

    zepMilageReport();

    // Figures from the SavedRoute rows of the database volume with its
    // layout file. False when either file is missing (reported, code 1024)
    // or the database cannot be opened or read; true otherwise, also for a
    // database without rows (all figures zero).
    bool readSavedRoute(QString volumePath, QString layoutPath);
    // Figures from the trips of a device log book (plain or scrambled),
    // read from a plain copy at <private temp>/pnd/logbook.abx, which goes
    // when the read ends. False when it cannot be copied or opened, or is
    // damaged.
    bool readSavedRoute(QString logBookPath);

    // The parts of `time` (100 ns ticks since 1601-01-01) in the proleptic
    // Gregorian calendar; fractions of a second are dropped. Every 64-bit
    // value has a date (the latest lies in the year 60056).
    static void fileTimeToDate(FILETIME time, zepRouteDate &date);
    // Hours from `first` to `second`, negative when second is earlier. Both
    // go through mktime the same way (standard time), so a change of
    // daylight-saving time between them does not shift the result.
    static double hoursBetween(zepRouteDate first, zepRouteDate second);

    double totalDistance = 0;
    double avgSpeed = 0;
    double totalTime = 0;
    double longestTripTime = 0;
    double longestTripDistance = 0;
    double topSpeed = 0;
    double avgTripDistance = 0;
    double avgTripTime = 0;
    int tripCount = 0;

private:
    void clear();
    // One trip of `distance` metres and `duration` hours (>= 0).
    void addTrip(double distance, double duration);
    void finish();
};
