// Demo device database: SavedRoute rows through the typed entities.
#include "ZWDemoSavedRoutes.h"

#include "ZWDemoAddressBook.h"
#include "zepCUDSException.h"
#include "zepCUdsContext.h"
#include "zepCUdsSavedRoute.h"

// Adds trip rows to a device database that already exists. A fixed list of trips is built with
// times worked out in ticks from Unix seconds, and the writer turns each time into a FILETIME as
// it fills one entity per trip. The rows share a single transaction, so a failure on one of them
// leads to a rollback rather than a commit.
unsigned long long ZWDemoSavedRoutes::ticks(long long unixSeconds)
{
    return (unsigned long long)(unixSeconds + 11644473600LL) * 10000000ULL;
}

FILETIME ZWDemoSavedRoutes::fileTime(unsigned long long ticks)
{
    FILETIME time;
    time.dwLowDateTime = DWORD(ticks & 0xFFFFFFFFu);
    time.dwHighDateTime = DWORD(ticks >> 32);
    return time;
}

std::vector<ZWDemoSavedRoutes::Route> ZWDemoSavedRoutes::demoRoutes()
{
    const long long monday = 1388995200;  // 2014-01-06 08:00:00 UTC
    std::vector<Route> routes;
    for (int day = 0; day < 5; ++day) {
        const long long start = monday + day * 86400LL;
        // 24.14 km (15 miles) in 30 minutes, the way home in 45 minutes.
        routes.push_back({ticks(start), ticks(start + 1800), 24140.16, u"To work"});
        // Ten hours after the morning start: 18:00 to 18:45 UTC.
        routes.push_back({ticks(start + 36000), ticks(start + 36000 + 2700), 24140.16, u"Home"});
    }
    // Leaves at 09:00 and arrives at 08:00 on the following Monday, so arrival minus departure is
    // negative.
    routes.push_back({ticks(monday + 7 * 86400LL + 3600), ticks(monday + 7 * 86400LL), 80467.2, u"Clock set back"});
    routes.push_back({ticks(monday + 8 * 86400LL), ticks(monday + 8 * 86400LL + 600), 0, u"Parked"});
    return routes;
}

int ZWDemoSavedRoutes::write(const std::string &unitFolder, const std::vector<Route> &routes, std::string *error)
{
    zepCUdsContext context;
    int r = ZWDemoAddressBook::open(unitFolder, 0, context);
    if (r != 0) {
        if (error)
            *error = "cannot open the device database (" + std::to_string(r) + ")";
        return r < 0 ? r : -1;
    }
    r = context.TryBeginTransaction();
    try {
        for (size_t i = 0; i < routes.size() && r >= 0; ++i) {
            zepCUdsSavedRoute route;
            if ((r = context.TryCreate(route)) < 0)
                break;
            route.DepartureDate() = fileTime(routes[i].departure);
            route.ArrivalDate() = fileTime(routes[i].arrival);
            route.Distance() = routes[i].metres;
            // Name is the eleventh SavedRoute field in the layout ZWDemoUdsLayout makes.
            route.Field11() = zepstring_t(routes[i].name.c_str());
            r = route.Save();
        }
    } catch (const zepCUDSException &e) {
        r = e.GetCode();
    }
    if (r >= 0)
        r = context.TryCommitTransaction();
    else
        context.TryRollbackTransaction();
    // Closing follows commit and rollback alike; its error is reported only when nothing failed
    // earlier.
    const int closed = context.CloseDatabase();
    context.Close();
    if (r < 0 || closed < 0) {
        if (error)
            *error = "cannot write the saved routes (" + std::to_string(r < 0 ? r : closed) + ")";
        return r < 0 ? r : closed;
    }
    return 0;
}
