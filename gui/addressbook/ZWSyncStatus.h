// ZWSyncStatus: what a synchronisation run leaves for the address-book page
// that started it, one record the page holds and hands to SyncFlow.
//
// The page sets the start values before a run (reset()); the run's worker
// writes the fields while the GUI thread waits in the modal progress
// dialog; the page reads them after SyncFlow::SyncProgress has returned,
// which is after the worker has ended, so no lock is needed.
#pragma once

#include "ZWDeviceFault.h"

#include <QStringList>

struct ZWSyncStatus
{
    // The geocoding server was busy (a validation answered 2); the device
    // reads of the passes stop at a failed reverse geocoding while it is set.
    bool m_serverBusy = false;
    // Cleared when validation found the geocoding service silent (3).
    bool m_geoServiceAvailable = true;
    // Cleared when validation found no internet (4).
    bool m_internetAvailable = true;
    // Set when a device read or write failed, with what the failure was:
    // the run stopped there, or (a unit that refuses writes) read on and
    // stopped at its end.
    bool m_pndDisconnected = false;
    ZWDeviceFault::Kind m_deviceFault = ZWDeviceFault::None;
    // Set when the run stopped because this computer failed its part: the
    // local address book could not be read or written, or the work copy of
    // the unit's book in the private temporary folder could not be made,
    // written or read. The unit is not taken for gone then.
    bool m_localStoreFailed = false;
    // Set with it when the disk of this computer had no room.
    bool m_localStoreFull = false;
    // Set with it when the private temporary folder failed.
    bool m_tempFolderFailed = false;
    // Names of the rows whose address the geocoder did not find (1).
    QStringList m_syncFailedNames;

    void reset() { *this = ZWSyncStatus(); }
};
