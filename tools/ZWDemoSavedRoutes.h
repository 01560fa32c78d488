// The trips of the demo unit's device database: SavedRoute rows (departure,
// arrival, distance in metres, name) added to a database ZWDemoAddressBook
// wrote, through the typed entities on the storage engine.
#pragma once

#include "zepcetypes.h"

#include <string>
#include <vector>

class ZWDemoSavedRoutes
{
public:
    struct Route
    {
        // 100 ns ticks since 1601-01-01 (UTC), as the unit stores them.
        unsigned long long departure = 0;
        unsigned long long arrival = 0;
        double metres = 0;
        std::u16string name;
    };

    // Ticks of a UTC time given in seconds since 1970-01-01.
    static unsigned long long ticks(long long unixSeconds);
    static FILETIME fileTime(unsigned long long ticks);

    // Trips for the run command: a week of commutes, one of them stored
    // with its ends the wrong way round, and a row without distance.
    static std::vector<Route> demoRoutes();

    // Adds `routes` in one transaction to the database under unitFolder
    // (uds/UDS-Test32.edb with uds/uds-test.bin, which must exist). 0, or
    // the store's negative code with error set.
    static int write(const std::string &unitFolder, const std::vector<Route> &routes, std::string *error = nullptr);
};
