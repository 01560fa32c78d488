// The keep-awake hook of long installs, the stand-in for the original
// design's synthesised mouse motion (one pixel every half minute so that the
// system counts the install as user activity and does not sleep).
//
// Desktop sessions here keep a machine awake through their own inhibitors,
// so the hook moves nothing: it only counts its calls, which tests read.
// Plain C++, no Qt; safe to call from any thread.
#pragma once

#include <cstdint>

// One relative nudge of (dx, dy) pixels; does nothing but count.
void zwKeepAwakeNudge(int dx, int dy);

// Calls of zwKeepAwakeNudge since the process started, and the sum of their
// x and y moves.
std::uint64_t zwKeepAwakeCount();
std::int64_t zwKeepAwakeDx();
std::int64_t zwKeepAwakeDy();
