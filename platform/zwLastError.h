// The calling thread's last-error value, the stand-in for Windows'
// GetLastError/SetLastError. It keeps the Windows error numbers and the
// storage engine's own codes (69000, -100000, minus provider codes), so code
// that maps it to other codes reads the same numbers as on Windows.
#pragma once

// Windows error numbers used by the object store and its storage engine.
constexpr int ERROR_SUCCESS = 0;
constexpr int ERROR_INVALID_FUNCTION = 1;
constexpr int ERROR_FILE_NOT_FOUND = 2;
constexpr int ERROR_PATH_NOT_FOUND = 3;
constexpr int ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr int ERROR_ACCESS_DENIED = 5;
constexpr int ERROR_INVALID_HANDLE = 6;
constexpr int ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr int ERROR_INVALID_DATA = 13;
constexpr int ERROR_OUTOFMEMORY = 14;
constexpr int ERROR_NO_MORE_FILES = 18;
constexpr int ERROR_SEEK = 25;
constexpr int ERROR_WRITE_FAULT = 29;
constexpr int ERROR_READ_FAULT = 30;
constexpr int ERROR_SHARING_VIOLATION = 32;
constexpr int ERROR_HANDLE_EOF = 38;
constexpr int ERROR_NOT_SUPPORTED = 50;
constexpr int ERROR_FILE_EXISTS = 80;
constexpr int ERROR_INVALID_PARAMETER = 87;
constexpr int ERROR_DISK_FULL = 112;
constexpr int ERROR_CALL_NOT_IMPLEMENTED = 120;
constexpr int ERROR_INSUFFICIENT_BUFFER = 122;
constexpr int ERROR_INVALID_NAME = 123;
constexpr int ERROR_MOD_NOT_FOUND = 126;
constexpr int ERROR_PROC_NOT_FOUND = 127;
constexpr int ERROR_ALREADY_EXISTS = 183;
constexpr int ERROR_NO_MORE_ITEMS = 259;
constexpr int ERROR_NOT_FOUND = 1168;

// Codes the storage engine sets itself.
constexpr int ZW_ERROR_PROVIDER_LOAD = 69000;    // a storage provider cannot be loaded or initialised
constexpr int ZW_ERROR_VOLUME_FULL = -100000;    // the SQLite provider's full volume

// The calling thread's last-error value; 0 on a thread that never set one.
int zwGetLastError();
void zwSetLastError(int error);
