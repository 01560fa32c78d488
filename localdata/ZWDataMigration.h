// The one-time conversion of version-2.0 data to the current layout.
//
// Triggered by the key "units" in profiles/conf.conf. Removes the 2.0 keys
// from that file, converts each profile's AccountSN.db, and rebuilds
// data/device.db from the 2.0 device database, which stays behind as
// data/device_22.db. The key removals are saved last, so a run that stops
// early runs again at the next start; a repeated run loses nothing and gives
// the result of one complete run. The address-book databases are not touched.
#pragma once

#include <QString>

class ZWDataMigration
{
public:
    // Runs the conversion when profilesConf holds "units"; does nothing (and
    // logs nothing) otherwise. programDir is the program folder, the same as
    // ZWConfigureMgr::programDir() (the fresh device database is built
    // there). Runs on the GUI thread before the device database is opened
    // under "device" and before any profile is read. Never shows a message;
    // each failed step is logged and the conversion goes on.
    static void converZW2_0toZW2_2Ifneed(const QString &programDir, const QString &profilesConf);
};
