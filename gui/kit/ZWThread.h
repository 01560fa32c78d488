// A worker thread that runs a plain function in cycles until told to stop.
//
// A dialog hands over a function and a pointer to itself, starts the thread
// and calls stop() when its work is done (often from inside the function).
// The function runs on the worker; whatever it touches must be safe there.
// Between two cycles the thread pauses: 120 s in mode 1, 5 s otherwise.
// The worker runs no event loop, so it gets no queued signals.
#pragma once

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

class ZWThread : public QThread
{
    Q_OBJECT

public:
    using Callback = void (*)(void *userData);

    // Stores the function, its user data (not owned) and the mode; does not
    // start the thread.
    ZWThread(Callback callback, void *userData, int mode, QObject *parent = nullptr);
    // Asks a running thread to stop and waits until it has ended, so the
    // object never goes away under its own worker.
    ~ZWThread() override;

    // Asks the thread to end before its next cycle and cuts a pause in
    // progress short. Returns at once; callable from any thread, including
    // from inside the callback. A stop before start() makes the next run end
    // without a cycle.
    void stop();

    // The pause after each cycle for a mode, in milliseconds.
    static int pauseMs(int mode);

protected:
    // Until stopped: one call of the callback, then the pause. Clears the
    // stop request on the way out, so the thread can be started again.
    void run() override;

private:
    std::atomic<bool> m_bStop{false};
    Callback m_pfnCallback = nullptr;
    void *m_pUserData = nullptr;
    int m_nMode = 0;

    // The pause waits on this, so stop() can end it early.
    QMutex m_pauseLock;
    QWaitCondition m_wake;
};
