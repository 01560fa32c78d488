// The rows kept for every connected device in the device database
// (data/device.db, connection "device"): PNDs, Mileage, LoadedMaps, Memory.
//
// Thread-neutral: the control manager uses it on the GUI thread at start-up,
// the device monitor on its own thread after a device change (ZWDBProxy then
// works on that thread's own clone of the connection). Nothing here touches
// the manager's profiles or lists.
#pragma once

#include "ZWUserProfile.h"

#include <QString>

class zepLib2;
struct DEVICEXMLINFO;

class ZWDeviceStore
{
public:
    // Connects lib to the unit on `unit` and fills *dev from the facade's
    // getters (drive, versions, serial, model as name and model, product
    // id, connected). False, with *dev untouched, when the unit cannot be
    // connected or lib is null.
    static bool identify(zepLib2 *lib, const QString &unit, ZWUserProfile::DEVINFO *dev);

    // Connects lib again to the unit on dev.sDrv; false when lib is null or
    // the connection fails (then nothing may be stored for the device).
    static bool reconnect(const ZWUserProfile::DEVINFO &dev, zepLib2 *lib);

    // Reads the device-info document of the unit lib is connected to into
    // *info. False, with *info untouched, when the document cannot be had
    // or is not a complete device-info document.
    static bool readDeviceInfo(DEVICEXMLINFO *info, zepLib2 *lib);

    // Writes the four kinds of rows of dev, reading the document through
    // lib (already connected to the unit). A device seen for the first time
    // gets its PNDs row with the model; a known one keeps its stored model.
    // When the document cannot be read, the stored Mileage, LoadedMaps and
    // Memory rows and PNDs.totalpoi are kept (version, mapversion and pid
    // are still written). Failed statements are logged by ZWDBProxy.
    static void writeRows(const ZWUserProfile::DEVINFO &dev, zepLib2 *lib);

    // "<map version>|<alert-database version>", and the way back: part 0 is
    // the map version, part 1 (when present) the alert-database version; a
    // third part is ignored.
    static QString joinMapVersion(const QString &map, const QString &phantom);
    static void splitMapVersion(const QString &stored, QString *map, QString *phantom);
};
