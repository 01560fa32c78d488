// The update thread: its timers and the check sequence, all on the update
// thread; the GUI thread only posts arrivals to it.
#include "UpdateMonitorThread.h"

#include "WriteLog.h"
#include "ZWConfigureMgr.h"
#include "ZWCtrlMgr.h"

#include <QDateTime>
#include <QMetaObject>
#include <QMutexLocker>
#include <QSettings>
#include <QTimer>

namespace {
const char *const kTimeFormat = "yyyy-MM-dd hh:mm:ss";
} // namespace

UpdateMonitorThread::UpdateMonitorThread(ZWCtrlMgr *manager, bool checkAtStart)
    : QThread(manager),
      m_manager(manager),
      m_checkAtStart(checkAtStart),
      m_startMs(manager->updateStartDelay()),
      m_periodMs(manager->updatePeriod()),
      m_arrivalMs(manager->updateArrivalDelay())
{
}

UpdateMonitorThread::~UpdateMonitorThread()
{
    // The manager waits for the thread before it deletes it; this is the
    // last guard against freeing a running thread.
    requestStop();
    while (!wait(1000))
        requestStop();
}

void UpdateMonitorThread::requestStop()
{
    m_stopped.store(true);
    // quit() would also end the local event loop a running web call waits
    // in, cutting the check short. The update thread itself ends its loop:
    // at once when idle, else when the running check returns.
    QMutexLocker lock(&m_contextLock);
    if (!m_context) {
        quit(); // not in its loop yet (run() then sees the stop) or done
        return;
    }
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            if (!m_inCheck)
                quit();
        },
        Qt::QueuedConnection);
}

void UpdateMonitorThread::run()
{
    QObject context; // belongs to the update thread: its timers fire here
    {
        QMutexLocker lock(&m_contextLock);
        m_context = &context;
    }

    if (m_checkAtStart)
        QTimer::singleShot(m_startMs, &context, [this] { CheckUpdate(false); });
    else
        WriteLog(1, "[UpdateMonitorThread][CheckUpdate] unnecessary check for update now***");

    QTimer timer;
    timer.setInterval(m_periodMs);
    connect(&timer, &QTimer::timeout, &context, [this] { CheckUpdate(true); });
    timer.start();

    if (!m_stopped.load())
        exec();

    {
        QMutexLocker lock(&m_contextLock);
        m_context = nullptr;
    }
    m_stopped.store(true);
    timer.stop();
    // Pending waits (the start check, arrivals) die with the context.
}

void UpdateMonitorThread::BroardcastDevChange(int nStyle, QString sSn)
{
    Q_UNUSED(sSn)
    if (nStyle != DEV_IN)
        return;
    WriteLog(1, "[UpdateMonitorThread][BroardcastDevChange] ZWCtrlMgr::DEV_IN");
    QMutexLocker lock(&m_contextLock);
    if (!m_context || m_stopped.load())
        return;
    // The wait is a timer of the update thread, so neither the GUI thread
    // nor a running check is held up, and the check that follows is
    // serialised with the periodic ones.
    QObject *context = m_context;
    QMetaObject::invokeMethod(
        context,
        [this, context] {
            QTimer::singleShot(m_arrivalMs, context, [this] {
                if (!m_stopped.load())
                    CheckUpdate(true);
            });
        },
        Qt::QueuedConnection);
}

bool UpdateMonitorThread::AppointTime(bool bCheckAppoint)
{
    if (!bCheckAppoint)
        return true;
    const QString last = QSettings(ZWConfigureMgr::appSettingsPath(), QSettings::IniFormat)
                             .value(QStringLiteral("UpdateTime"))
                             .toString();
    WriteLog(1, "[UpdateMonitorThread][AppointTime] Last Update Time :%s", last.toLatin1().constData());
    if (last.isEmpty())
        return true;
    const QDateTime then = QDateTime::fromString(last, QLatin1String(kTimeFormat));
    const QDateTime now = QDateTime::currentDateTime();
    WriteLog(1, "[UpdateMonitorThread][AppointTime] CurrentTime :%s",
             now.toString(QLatin1String(kTimeFormat)).toLatin1().constData());
    if (!then.isValid())
        return true; // a time that does not parse counts as due
    return now >= then.addDays(1);
}

void UpdateMonitorThread::CheckUpdate(bool bCheckAppoint)
{
    // A timer that fires while a web call of the sequence waits in its
    // local event loop would start a second sequence inside the first.
    if (m_inCheck)
        return;
    m_inCheck = true;
    runSequence(bCheckAppoint);
    m_inCheck = false;
    if (isStopped() && QThread::currentThread() == this)
        quit();
}

void UpdateMonitorThread::runSequence(bool bCheckAppoint)
{
    ZWCtrlMgr *manager = m_manager;
    if (!manager->IsCheckUpdateOn())
        return;
    // A copy: the GUI thread may add and remove devices meanwhile.
    const std::optional<ZWUserProfile> profile = manager->CopyActiveProfile();
    if (!profile || profile->sUser == QLatin1String("default"))
        return;
    if (!AppointTime(bCheckAppoint))
        return;
    const QString &user = profile->sUser;
    WriteLog(1, "[UpdateMonitorThread][CheckUpdate] emit InvokeCheckUpdate");

    QString out;
    int own = 0;
    if (!isStopped())
        own = manager->CheckZWUpdate(user, manager->GetVersion(), out) == 1 ? 1 : 0;

    int all = 0;
    if (!profile->vDevices.isEmpty() && !isStopped()) {
        for (const ZWUserProfile::DEVINFO &dev : profile->vDevices) {
            int flags = own;
            if (manager->CheckDevSoftwareUpdate(user, dev, out) == 2)
                flags |= 2;
            if (!isStopped() && manager->CheckContentPurhase(user, dev, out) == 4)
                flags |= 4;
            if (!isStopped() && manager->CheckWebContetnt(user, dev) == 16)
                flags |= 16;
            if (!isStopped() && manager->CheckSpecifiedContentUpdate(user, dev, out) == 32)
                flags |= 32;
            emit InvokeCheckUpdate(flags, dev.sSn);
            all |= flags;
            if (isStopped())
                break;
        }
    }
    emit InvokeTrayCheckUpdate(all, QString());
}
