// Flushes the file system a path lives on (a unit's volume) to its disk, so
// that what was written there survives the unit being pulled. Plain C++, no Qt.
#pragma once

// Flushes the file system holding path (a file or folder on it). 0 when done,
// otherwise the errno of the failed open or flush.
int zwSyncVolume(const char *path);
