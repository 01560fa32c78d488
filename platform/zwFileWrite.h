// Writing to an open file descriptor straight to the kernel (write(2)), for
// every layer: those above platform/ include no system header. Plain C++.
#pragma once

#include <cstddef>

// Writes all `size` bytes of `data` to `fd`, again after a signal or a short
// write. False (errno set) when a write fails or writes nothing; what was
// written before stays written.
bool zwWriteWhole(int fd, const void *data, std::size_t size);
