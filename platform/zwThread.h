// The calling thread's id, the stand-in for Windows' GetCurrentThreadId:
// a non-zero 32-bit number, unique among the process's live threads.
#pragma once

#include <cstdint>

std::uint32_t zwCurrentThreadId();
