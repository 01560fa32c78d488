// The process-wide title-bar move lock.
//
// A title bar built while the value is 11 cannot drag its window; every
// title bar stores 0 again right after reading it, so a lock holds for one
// bar only. GUI thread only; no lock guards the value.
#pragma once

// The current value; 0 at program start.
int titleBarMoveLock();

// Stores value for the next title bar to read.
void setTitleBarMoveLock(int value);
