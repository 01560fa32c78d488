// The monitor thread's loop and the hand-over of its worker's results.
#include "DevMonitorThread.h"

#include "DevMonitorWorker.h"
#include "WriteLog.h"

DevMonitorThread::DevMonitorThread(const QVector<ZWUserProfile::DEVINFO> &known, QObject *parent)
    : QThread(parent), m_worker(new DevMonitorWorker(known))
{
    WriteLog(1, "[DevMonitorThread][DevMonitorThread]");
    m_worker->moveToThread(this);
    // The worker emits on this thread; the signals reach the owner queued.
    connect(m_worker, &DevMonitorWorker::refreshed, this, &DevMonitorThread::Refreshed);
    connect(m_worker, &DevMonitorWorker::changed, this, &DevMonitorThread::InvokeDevChange);
}

DevMonitorThread::~DevMonitorThread()
{
    WriteLog(1, "[DevMonitorThread][~DevMonitorThread]");
    if (m_worker)
        m_worker->stop();
    quit();
    wait();
    delete m_worker; // left when the thread never ran
}

void DevMonitorThread::setDelays(int settleMs, int failDelayMs)
{
    m_worker->setDelays(settleMs, failDelayMs);
}

void DevMonitorThread::Refresh()
{
    QMetaObject::invokeMethod(m_worker, &DevMonitorWorker::Refresh, Qt::QueuedConnection);
}

void DevMonitorThread::run()
{
    WriteLog(1, "[DevMonitorThread][run]");
    exec();
    // Made on the GUI thread but living here: it goes on this thread.
    delete m_worker;
    m_worker = nullptr;
}
