// Whole-file reads for the access layer: the layout file is read through the
// storage access interface in two calls, first for its size, then into a
// buffer of that size.
#pragma once

#include "zepcetypes.h"

// Opens the file `path` (UTF-16) for binary reading; 0 when it cannot be
// opened (last error 2), or without a length pointer (87). Without a buffer
// *length receives the file's size; with one, up to *length bytes are read
// into it and *length receives the number read. 1 otherwise. The second
// argument is not used.
BOOL UdaLoadFile(const char16_t *path, DWORD unused, BYTE *buffer, DWORD *length);
