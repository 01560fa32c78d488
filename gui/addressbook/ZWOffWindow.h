// Work of the GUI thread's that takes seconds on a large book (a store
// transaction, a read of the device), run on a thread of its own while the
// window goes on painting and running its timers.
#pragma once

#include <functional>

// Runs work on a new thread and returns once it has returned. Meanwhile
// the GUI thread's event loop runs without the user's input, which waits
// until the work is done (as a modal dialog would hold it). GUI thread;
// work must not touch widgets. The caller's objects may be deleted by
// what the loop delivers: the caller checks what it still uses.
void runOffWindow(const std::function<void()> &work);
