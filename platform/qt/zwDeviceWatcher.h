// The device watcher: the stand-in for the USB arrival and removal
// notifications of the original design.
//
// Where udev runs, a udev monitor reports USB devices added and removed, and
// a change of the mount table (watched without polling) reports volumes; a
// USB device is added before its volume is mounted, so both notify. Without
// udev, and whenever folders are listed in $ZW_DEVICE_ROOTS, the mount table
// and those folders are compared every 2 s. All of it runs on the watcher's
// own thread; the signals are emitted on the thread the watcher lives on.
//
// Tests use Manual mode: no thread and no timer; poll() compares at once.
#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

class QThread;

class zwDeviceWatcher : public QObject
{
    Q_OBJECT

public:
    enum class Mode {
        Automatic, // udev where it runs, else the poll
        Polling,   // the poll, even where udev runs
        Manual,    // nothing runs by itself; poll() compares
    };

    explicit zwDeviceWatcher(Mode mode = Mode::Automatic, QObject *parent = nullptr);
    // Stops the watcher's thread and waits for it.
    ~zwDeviceWatcher() override;

    // Before start(): the mount table to read (tests give a file of their own)
    // and the poll's period in ms (2000 by default).
    void setMountInfoPath(const QString &path);
    void setPollInterval(int ms);

    // Takes the current mounts and folders as the known state (they are not
    // reported) and starts watching. Once; later calls do nothing.
    void start();
    // Whether the running watcher listens to udev (false before start()).
    bool usesUdev() const;

    // Compares the mounts and device folders with the last look and emits
    // removals, then arrivals. Runs on the calling thread; meant for Manual
    // mode, where nothing else compares.
    void poll();

    // Whether udev runs on this machine (its control socket exists).
    static bool udevRuns();

    // Volumes worth reporting: mount points of block devices and FUSE file
    // systems in a mountinfo text, plus the existing folders of a
    // colon-separated device-roots list.
    static QSet<QString> places(const QByteArray &mountInfo, const QString &deviceRoots);

signals:
    // `where` is a mount point, a device folder or a USB device's sysfs path.
    void deviceArrived(const QString &where);
    void deviceRemoved(const QString &where);

private:
    class Worker;
    friend class Worker;

    Mode m_mode;
    QString m_mountInfoPath = QStringLiteral("/proc/self/mountinfo");
    int m_pollMs = 2000;
    bool m_started = false;
    bool m_udev = false;
    QSet<QString> m_known; // Manual mode's last look
    QThread *m_thread = nullptr;
    Worker *m_worker = nullptr;
};
