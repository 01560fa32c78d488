// Own EDB provider: property streams, which read and write a blob column of
// a database handle's current row in place (SQLite's incremental blob I/O).
// A write never grows the blob. Same conventions as edbProvider.h.
#pragma once

#include "edbProvider.h"

constexpr DWORD EDB_STREAM_WRITE = 0x40000000;

// A stream on the property's column of the current row (87 without a current
// row or with an unknown property), or EDB_INVALID_HANDLE.
EDBHANDLE EdbOpenStream(EDBHANDLE db, CEPROPID prop, DWORD mode);
// Transfers min(count, bytes left from the position); 0 bytes is TRUE.
BOOL EdbStreamRead(EDBHANDLE stream, LPBYTE buffer, DWORD count, DWORD *done);
BOOL EdbStreamWrite(EDBHANDLE stream, const BYTE *buffer, DWORD count, DWORD *done);
// Origin 0 start, 1 current, 2 end (any other keeps the position); the
// position is limited to the blob's size and returned through *position.
BOOL EdbStreamSeek(EDBHANDLE stream, DWORD offset, DWORD origin, DWORD *position);
BOOL EdbStreamSetSize(EDBHANDLE stream, DWORD size);
BOOL EdbStreamSaveChanges(EDBHANDLE stream);
