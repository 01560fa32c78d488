// The process-wide table of mounted volumes of the storage access interface,
// keyed by the 16 bytes of the volume id. It holds one reference to each
// volume; handles hold further ones. Used only under the storage interface's
// lock (zepCUdaStorageLock.h): a volume found here is still in the table, and
// so still alive, when its finder adds a reference.
#pragma once

#include "zepCUdaVolume.h"

// The volume of an id, or null (no last error is set here).
zepCUdaVolume *udaFindVolume(const CEGUID *id);
// The volume of an id; null with last error 2 when it is not mounted.
zepCUdaVolume *udaLookupVolume(const CEGUID *id);
// Enters a volume under its mount id (the table takes a reference); false
// when out of memory.
bool udaInsertVolume(zepCUdaVolume *volume);
void udaRemoveVolume(const CEGUID *id);
int udaVolumeCount();
