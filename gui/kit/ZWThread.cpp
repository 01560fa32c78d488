// The callback thread: cycles of one call and one pause until stopped.
#include "ZWThread.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

ZWThread::ZWThread(Callback callback, void *userData, int mode, QObject *parent)
    : QThread(parent), m_pfnCallback(callback), m_pUserData(userData), m_nMode(mode)
{
}

ZWThread::~ZWThread()
{
    if (isRunning()) {
        stop();
        wait();
    }
}

void ZWThread::stop()
{
    QMutexLocker lock(&m_pauseLock);
    m_bStop.store(true);
    m_wake.wakeAll();
}

int ZWThread::pauseMs(int mode)
{
    return mode == 1 ? 120 * 1000 : 5 * 1000;
}

void ZWThread::run()
{
    for (;;) {
        if (m_bStop.exchange(false))
            return;
        if (m_pfnCallback)
            m_pfnCallback(m_pUserData);

        // A stop that came during the callback skips the pause; the flag is
        // tested under the lock, so a stop cannot slip in unseen.
        const QDeadlineTimer deadline(pauseMs(m_nMode));
        QMutexLocker lock(&m_pauseLock);
        while (!m_bStop.load() && !deadline.hasExpired())
            m_wake.wait(&m_pauseLock, deadline);
    }
}
