// Error codes the own EDB provider stores as the thread's last error, besides
// the Windows numbers of zwLastError.h and the mapped SQLite results
// (-10000 - result, see edbErrorFromSqlite).
#pragma once

constexpr int EDB_ERROR_ARGUMENT = -20001;     // a missing pointer, an unknown value type in a seek key
constexpr int EDB_ERROR_NAME = -20002;         // the volume name does not fit 512 bytes of UTF-8
constexpr int EDB_ERROR_CAPACITY = -20003;     // 64 databases, 64 properties, 16 volumes, 15 seek values
constexpr int EDB_ERROR_REGISTERED = -20004;   // the volume is already in the volume table
constexpr int EDB_ERROR_NO_MEMORY = -20005;    // out of memory, or a row's index entries exceed 32 KB
constexpr int EDB_ERROR_INCONSISTENT = -20006; // no layer, an index entry that does not match its row, ...
constexpr int EDB_ERROR_NO_RECORD = -20007;    // a row without record data
constexpr int EDB_ERROR_DISK_FULL = -100000;   // SQLite reported a full disk

#include "zwLastError.h"

// Stores error as the thread's last error and returns result: the failure
// form of every provider entry point.
template <class T>
T edbFail(int error, T result)
{
    zwSetLastError(error);
    return result;
}
