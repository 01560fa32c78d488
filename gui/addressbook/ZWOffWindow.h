// Work of the GUI thread's that takes seconds on a large book (a store
// transaction, a read of the device, the reading or freeing of the tree's
// rows), run on a thread of its own while the window goes on painting and
// running its timers.
#pragma once

#include <functional>

class QObject;
class QThread;

// Runs work on a new thread and returns once it has returned. Meanwhile
// the GUI thread's event loop runs without the user's input, which waits
// until the work is done (as a modal dialog would hold it). GUI thread;
// work must not touch widgets. The caller's objects may be deleted by
// what the loop delivers: the caller checks what it still uses.
void runOffWindow(const std::function<void()> &work);

// Runs work on a new thread and returns at once; done runs on the GUI
// thread once work has returned, unless context has gone by then. Work
// still running when the application object goes is waited for first: it
// may use the store, whose drivers go with the application. Returns the
// thread, which is deleted once the GUI thread has heard of its end. GUI
// thread; work must not touch widgets.
QThread *runDetached(std::function<void()> work, QObject *context = nullptr, std::function<void()> done = {});
