// Device watcher: udev monitor, mount-table watch and the 2 s poll, run on a
// worker thread of the watcher's own.
#include "zwDeviceWatcher.h"

#include "PlugScanner.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#ifdef ZW_HAVE_UDEV
#include <libudev.h>
#endif

namespace {

// A file that cannot be opened reads as empty.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Rewinds first, so one descriptor can be read again and again. It reads until the end because
// files in /proc do not tell their size beforehand.
QByteArray readFd(int fd)
{
    QByteArray text;
    if (::lseek(fd, 0, SEEK_SET) < 0)
        return text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal may interrupt the read before any data came; that is no error, so it is tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buf, int(n));
    }
    return text;
}

// A QSet has no fixed order; sorting makes the order of the signals repeatable.
QStringList sorted(const QSet<QString> &set)
{
    QStringList list(set.begin(), set.end());
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

// Lives on the watcher's thread; everything it owns is made and destroyed there.
class zwDeviceWatcher::Worker : public QObject
{
public:
    // Runs on the watcher's thread, before moveToThread, so it only stores values; descriptors,
    // notifiers and the timer wait for setUp().
    Worker(zwDeviceWatcher *watcher, QString mountInfoPath, int pollMs, bool udev, QSet<QString> known)
        : m_watcher(watcher), m_mountInfoPath(std::move(mountInfoPath)), m_pollMs(pollMs), m_useUdev(udev),
          m_known(std::move(known))
    {
    }

    ~Worker() override
    {
        if (m_mountFd >= 0)
            ::close(m_mountFd);
#ifdef ZW_HAVE_UDEV
        if (m_monitor)
            udev_monitor_unref(m_monitor);
        if (m_udev)
            udev_unref(m_udev);
#endif
    }

    // Runs on the worker thread once it has started.
    void setUp()
    {
        bool pollNeeded = true;
        // The mount table is watched only once udev has started. If either fails, m_useUdev turns
        // false and the poll takes over.
        if (m_useUdev && startUdev() && watchMounts())
            pollNeeded = !qEnvironmentVariable("ZW_DEVICE_ROOTS").isEmpty();
        else
            m_useUdev = false;
        if (pollNeeded) {
            auto *timer = new QTimer(this);
            timer->setInterval(m_pollMs);
            QObject::connect(timer, &QTimer::timeout, this, [this]() { compare(readFile(m_mountInfoPath)); });
            timer->start();
        }
    }

private:
    bool startUdev()
    {
#ifdef ZW_HAVE_UDEV
        m_udev = udev_new();
        if (!m_udev)
            return false;
        m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
        // Only whole USB devices are let through, not their interfaces, so one plug gives one
        // "add".
        if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "usb", "usb_device") < 0
            || udev_monitor_enable_receiving(m_monitor) < 0)
            return false;
        auto *notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
        QObject::connect(notifier, &QSocketNotifier::activated, this, [this]() { receiveUdev(); });
        return true;
#else
        return false;
#endif
    }

#ifdef ZW_HAVE_UDEV
    void receiveUdev()
    {
        // Takes all waiting events in one go. Each device is a reference of ours and must be given
        // back; its path is copied into a QString before that.
        while (udev_device *device = udev_monitor_receive_device(m_monitor)) {
            const char *action = udev_device_get_action(device);
            const QString where = QString::fromUtf8(udev_device_get_syspath(device));
            // Other actions, such as "change", are passed over. The place reported here is a sysfs
            // path, not a mount folder, and m_known is left alone.
            if (action && qstrcmp(action, "add") == 0)
                report(QStringList(), QStringList(where));
            else if (action && qstrcmp(action, "remove") == 0)
                report(QStringList(where), QStringList());
            udev_device_unref(device);
        }
    }
#endif

    // The kernel flags the mount table as exceptional when it changes; the
    // flag is cleared by reading it through the same descriptor.
    bool watchMounts()
    {
        m_mountFd = ::open(QFile::encodeName(m_mountInfoPath).constData(), O_RDONLY | O_CLOEXEC);
        if (m_mountFd < 0)
            return false;
        readFd(m_mountFd);
        // Exception and not Read: a file in /proc always counts as readable, so a Read notifier
        // would fire without end.
        auto *notifier = new QSocketNotifier(m_mountFd, QSocketNotifier::Exception, this);
        QObject::connect(notifier, &QSocketNotifier::activated, this, [this]() { compare(readFd(m_mountFd)); });
        return true;
    }

    void compare(const QByteArray &mountInfo)
    {
        const QSet<QString> now = places(mountInfo, qEnvironmentVariable("ZW_DEVICE_ROOTS"));
        // The table also changes for mounts that places() leaves out; those end here without a
        // signal.
        if (now == m_known)
            return;
        // subtract() changes its own set, hence the copies. With {A, B} known and {B, C} now, A is
        // gone and C has come.
        const QStringList gone = sorted(QSet<QString>(m_known).subtract(now));
        const QStringList come = sorted(QSet<QString>(now).subtract(m_known));
        m_known = now;
        report(gone, come);
    }

    // The signals belong to the watcher's thread: hand them over queued.
    void report(const QStringList &gone, const QStringList &come)
    {
        zwDeviceWatcher *watcher = m_watcher;
        // With the watcher as context the call runs on its thread, and is dropped if the watcher
        // is destroyed first. The lists are captured by value because they outlive this call.
        // Removals go out before arrivals.
        QMetaObject::invokeMethod(
            watcher,
            [watcher, gone, come]() {
                for (const QString &where : gone)
                    emit watcher->deviceRemoved(where);
                for (const QString &where : come)
                    emit watcher->deviceArrived(where);
            },
            Qt::QueuedConnection);
    }

    zwDeviceWatcher *m_watcher;
    QString m_mountInfoPath;
    int m_pollMs;
    // Whether udev is wanted at first; after setUp(), whether it is really in use.
    bool m_useUdev;
    // The worker's own copy, used on its thread alone, so it needs no lock against the watcher's
    // m_known.
    QSet<QString> m_known;
    int m_mountFd = -1;
#ifdef ZW_HAVE_UDEV
    udev *m_udev = nullptr;
    udev_monitor *m_monitor = nullptr;
#endif

public:
    bool usesUdev() const { return m_useUdev; }
};

zwDeviceWatcher::zwDeviceWatcher(Mode mode, QObject *parent) : QObject(parent), m_mode(mode) {}

// quit() ends the event loop and wait() lets the thread finish, worker included, before the
// QThread is deleted; deleting a running QThread aborts the program.
zwDeviceWatcher::~zwDeviceWatcher()
{
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
    }
}

void zwDeviceWatcher::setMountInfoPath(const QString &path)
{
    m_mountInfoPath = path;
}

void zwDeviceWatcher::setPollInterval(int ms)
{
    // A QTimer with interval 0 fires on every pass of the event loop, so 0 and negative values
    // become 1 ms.
    m_pollMs = std::max(ms, 1);
}

bool zwDeviceWatcher::udevRuns()
{
    // Without the udev daemon a monitor can be opened but stays silent, so the daemon's control
    // socket is looked for first.
    return QFileInfo::exists(QStringLiteral("/run/udev/control"));
}

bool zwDeviceWatcher::usesUdev() const
{
    return m_udev;
}

void zwDeviceWatcher::start()
{
    if (m_started)
        return;
    m_started = true;
    // Taken in Manual mode too: places already there at the start are not reported, only later
    // changes.
    m_known = places(readFile(m_mountInfoPath), qEnvironmentVariable("ZW_DEVICE_ROOTS"));
    if (m_mode == Mode::Manual)
        return;

    const bool wantUdev = m_mode == Mode::Automatic && udevRuns();
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("zwDeviceWatcher"));
    // Made without a parent, since moveToThread refuses an object that has one; the connection to
    // finished() below deletes it instead.
    m_worker = new Worker(this, m_mountInfoPath, m_pollMs, wantUdev, m_known);
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
    // Set up on the worker thread; the short wait tells whether udev took.
    QMetaObject::invokeMethod(m_worker, [this]() { m_worker->setUp(); }, Qt::BlockingQueuedConnection);
    m_udev = m_worker->usesUdev();
}

// Compares on the caller's thread and emits directly, before returning, against the watcher's own
// m_known, which the worker does not update.
void zwDeviceWatcher::poll()
{
    const QSet<QString> now = places(readFile(m_mountInfoPath), qEnvironmentVariable("ZW_DEVICE_ROOTS"));
    const QStringList gone = sorted(QSet<QString>(m_known).subtract(now));
    const QStringList come = sorted(QSet<QString>(now).subtract(m_known));
    m_known = now;
    for (const QString &where : gone)
        emit deviceRemoved(where);
    for (const QString &where : come)
        emit deviceArrived(where);
}

// Turns the mount table and the device-roots text into one set of folders, shared by start(),
// poll() and the worker so that their results compare.
QSet<QString> zwDeviceWatcher::places(const QByteArray &mountInfo, const QString &deviceRoots)
{
    QSet<QString> found;
    for (const PlugScanner::MountEntry &m : PlugScanner::parseMountInfo(mountInfo.toStdString())) {
        // rfind with position 0 is a test for a prefix: /dev/sdb1 passes, tmpfs does not.
        const bool block = m.source.rfind("/dev/", 0) == 0;
        // Takes "fuseblk" and "fuse.sshfs" alike; fusectl is the control file system of FUSE and
        // holds no user files.
        const bool fuse = m.fsType.rfind("fuse", 0) == 0 && m.fsType != "fusectl";
        if (block || fuse)
            found.insert(QString::fromStdString(m.mountPoint));
    }
    for (const QString &entry : deviceRoots.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Unit and card count as separate places, so "/a|/b" can report /b alone when only that
        // folder appears.
        for (const QString &folder : entry.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            if (QFileInfo(folder).isDir())
                found.insert(folder);
        }
    }
    return found;
}
