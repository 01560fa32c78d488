// Copies file data inside the kernel (copy_file_range), as cp does, so the
// bytes never pass through the program. Plain C++, no Qt.
#pragma once

// Copies up to `count` bytes from the current offset of `from` to the
// current offset of `to`, advancing both. The bytes copied, 0 at the end of
// `from`, or -1 with errno set.
long long zwCopyRange(int from, int to, long long count);

// Whether a failure of zwCopyRange, told by its errno, means only that the
// system or the two file systems do not copy this way (the caller then
// copies through a buffer of its own) rather than a failed read or write.
bool zwCopyRangeUnsupported(int error);
