// USBMonitor: turns the platform device watcher's arrivals and removals into
// the control manager's notifications.
//
// The watcher reports USB devices (udev) and volumes (mount table and
// $ZW_DEVICE_ROOTS folders) on the thread the monitor lives on (the GUI
// thread); each report becomes one NotifyDev. A USB device is reported before
// its volume is mounted, so the mount change notifies as well.
#pragma once

#include "USBNotification.h"
#include "zwDeviceWatcher.h"

#include <QObject>

class USBMonitor : public QObject
{
    Q_OBJECT

public:
    // mode chooses how the watcher looks (udev or poll; Manual in tests,
    // where the test calls watcher()->poll()).
    explicit USBMonitor(zwDeviceWatcher::Mode mode = zwDeviceWatcher::Mode::Automatic,
                        QObject *parent = nullptr);
    // Stops the watcher's thread and waits for it.
    ~USBMonitor() override;

    // Takes the present devices as known and starts watching. Once.
    void StartNotify();
    // Stops watching: no NotifyDev follows.
    void StopNotify();

    zwDeviceWatcher *watcher() const { return m_watcher; }

signals:
    void NotifyDev(USBNotification::USBNOTIFYINFO usbInfo);

private:
    void notify(int type);

    zwDeviceWatcher *m_watcher = nullptr;
    bool m_stopped = false;
};
