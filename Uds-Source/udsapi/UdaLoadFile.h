// The storage engine's whole-file reader, as the context uses it to read a
// layout file: once without a buffer for the size, then with a buffer of that
// size.
#pragma once

#include <cstdint>

// Opens path (UTF-16) for binary reading; 0 when it cannot be opened. Without
// a buffer *count receives the file's length (clamped to 0xFFFFFFFF); with one
// at most *count bytes are read into it and *count receives the number read.
// The file is closed in both cases and the answer is 1. The second argument is
// not used.
int UdaLoadFile(const char16_t *path, int unused, void *buffer, std::uint32_t *count);
