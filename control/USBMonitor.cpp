// Watcher reports to notifications.
#include "USBMonitor.h"

#include "WriteLog.h"

// Turns each watcher report into one NotifyDev, with type 1 for an arrival and 0 for a removal;
// the reported place goes only to the log.
USBMonitor::USBMonitor(zwDeviceWatcher::Mode mode, QObject *parent)
    : QObject(parent), m_watcher(new zwDeviceWatcher(mode, this))
{
    connect(m_watcher, &zwDeviceWatcher::deviceArrived, this, [this](const QString &where) {
        WriteLog(1, "[USBMonitor][HandleDevChange]arrival %s", where.toUtf8().constData());
        notify(1);
    });
    connect(m_watcher, &zwDeviceWatcher::deviceRemoved, this, [this](const QString &where) {
        WriteLog(1, "[USBMonitor][HandleDevChange]removal %s", where.toUtf8().constData());
        notify(0);
    });
}

USBMonitor::~USBMonitor() = default; // the watcher, a child, stops its thread

void USBMonitor::StartNotify()
{
    m_watcher->start();
}

void USBMonitor::StopNotify()
{
    m_stopped = true;
}

void USBMonitor::notify(int type)
{
    // StartNotify does not clear this flag, so once StopNotify has set it, later reports are still
    // logged but no longer emitted.
    if (m_stopped)
        return;
    USBNotification::USBNOTIFYINFO info;
    info.nType = type;
    emit NotifyDev(info);
}
