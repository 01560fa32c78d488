// libFuzzer target for the mileage figures of a unit with an .abx address
// book: the first 16 bytes are two FILETIMEs for the date helpers, the rest
// is the unit's LogBook.abx (plain or scrambled). The date of every 64-bit
// value must be the calendar's (checked against QDateTime where it reaches),
// and the figures read through the device object must be the report's own:
// all zero when not read, never a negative or endless duration; nothing may
// crash, leak or hang.
//
// Build and run:
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DZW_FUZZ=ON -DZW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fuzz_mileage
//   mkdir -p build/fuzz/corpus-mileage
//   build/fuzz/tests/fuzz/fuzz_mileage build/fuzz/corpus-mileage tests/fuzz/zeplib/device/seeds-mileage \
//       -max_total_time=300 -max_len=16384 -rss_limit_mb=1024
#include "../../fuzzsupport.h"
#include "zepMilageReport.h"
#include "zepPnd.h"

#include <QDateTime>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

void checkDate(quint64 ticks)
{
    FILETIME time;
    time.dwLowDateTime = DWORD(ticks & 0xffffffffu);
    time.dwHighDateTime = DWORD(ticks >> 32);
    zepRouteDate date;
    zepMilageReport::fileTimeToDate(time, date);
    fuzz::check(date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31 && date.hour < 24
                    && date.minute < 60 && date.second < 60,
                "a date with a field out of range");
    const QDateTime epoch(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime when = epoch.addSecs(qint64(ticks / 10000000u));
    if (when.isValid()) {
        const QDate d = when.date();
        const QTime t = when.time();
        fuzz::check(d.year() == date.year && d.month() == date.month && d.day() == date.day && t.hour() == date.hour
                        && t.minute() == date.minute && t.second() == date.second,
                    "a date other than the calendar's");
    }
    fuzz::check(zepMilageReport::hoursBetween(date, date) == 0, "no time between a date and itself");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt("fuzz_mileage");
    qputenv("ZW_PROGRAM_DIR", fuzz::scratch().path().toUtf8());
    qputenv("TMPDIR", fuzz::scratch().path().toUtf8());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quint64 ticks[2] = {0, 0};
    std::memcpy(ticks, data, size < sizeof ticks ? size : sizeof ticks);
    checkDate(ticks[0]);
    checkDate(ticks[1]);
    const size_t skip = size < sizeof ticks ? size : sizeof ticks;

    const QString unit = fuzz::freshFolder(QStringLiteral("UNIT"));
    fuzz::writeFile(unit + QStringLiteral("/SYS/USBTRANS/Unit_ID.dat"), QByteArrayLiteral("Serial Number=0783A1\r\n"));
    // An .abx unit: the book beside its log book, and USR/UGDS.BIN.
    fuzz::writeFile(unit + QStringLiteral("/AddressBook/AddrBook.abx"), QByteArray());
    fuzz::writeFile(unit + QStringLiteral("/USR/UGDS.BIN"), QByteArray());
    const QString logBook = unit + QStringLiteral("/AddressBook/LogBook.abx");
    fuzz::writeFile(logBook, QByteArray(reinterpret_cast<const char *>(data + skip), qsizetype(size - skip)));

    zepMilageReport report;
    const bool read = report.readSavedRoute(logBook);
    const double times[] = {report.totalTime, report.longestTripTime, report.avgTripTime};
    for (double t : times)
        fuzz::check(std::isfinite(t) && t >= 0, "a negative or endless duration");
    if (!read)
        fuzz::check(report.tripCount == 0 && report.totalDistance == 0 && report.totalTime == 0,
                    "a refused book leaves figures");

    zepPnd pnd;
    fuzz::loadDevice(pnd, unit, QString(), true);
    double v[7];
    const bool figures = pnd.readMileage(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    fuzz::check(figures == (read && report.totalDistance > 0), "the device object and the report disagree");
    if (figures) {
        fuzz::check(v[0] == report.totalDistance && v[4] == report.longestTripTime, "figures other than the report's");
    } else {
        for (double x : v)
            fuzz::check(x == 0, "figures that were not read are not zero");
    }
    return 0;
}
