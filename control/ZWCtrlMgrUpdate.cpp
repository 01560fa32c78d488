// The control manager's side of the update checks: starting and stopping
// the update thread, its results on the GUI thread, the manual check of one
// device, the pass-throughs of the update dialogs (downloads, installs,
// the web-service locks, this program's own setup, shop links), and the
// hand-over of what a check found into the records the GUI thread owns.
#include "ZWCtrlMgr.h"

#include "UpdateMonitorThread.h"
#include "WriteLog.h"
#include "zepFailure.h"
#include "zepLib2.h"
#include "zepUtility.h"
#include "zwFolderHandle.h"
#include "zwProcessStarter.h"
#include "zwUrlOpener.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QMutexLocker>
#include <QUrl>

static_assert(quint32(ZWCtrlMgr::FailNotConnected) == quint32(zepFailure::kNotConnected)
                  && quint32(ZWCtrlMgr::FailDeviceReadOnly) == quint32(zepFailure::kDeviceReadOnly)
                  && quint32(ZWCtrlMgr::FailDeviceFull) == quint32(zepFailure::kDeviceFull)
                  && quint32(ZWCtrlMgr::FailComputerFull) == quint32(zepFailure::kComputerFull)
                  && quint32(ZWCtrlMgr::FailDamaged) == quint32(zepFailure::kDamaged),
              "the manager's failure codes are the library's");

ZWCtrlMgr::SpaceShortage ZWCtrlMgr::spaceShortage(const QString &libraryText)
{
    SpaceShortage shortage;
    zepFailure::readShortage(libraryText, &shortage.needed, &shortage.free);
    return shortage;
}

bool ZWCtrlMgr::hasMemoryCard()
{
    const QString card = pLib ? pLib->getSDVolume() : QString();
    return !card.isEmpty() && QFileInfo(card).isDir();
}

void ZWCtrlMgr::setUpdateDelays(int startMs, int periodMs, int arrivalMs)
{
    m_updateDelays[0] = startMs;
    m_updateDelays[1] = periodMs;
    m_updateDelays[2] = arrivalMs;
}

void ZWCtrlMgr::startUpdateThread(bool checkAtStart)
{
    Q_ASSERT(onGuiThread());
    pUpdateThread = new UpdateMonitorThread(this, checkAtStart);
    connect(this, &ZWCtrlMgr::BroardcastDevChange, pUpdateThread, &UpdateMonitorThread::BroardcastDevChange,
            Qt::QueuedConnection);
    connect(pUpdateThread, &UpdateMonitorThread::InvokeCheckUpdate, this, &ZWCtrlMgr::slotsCheckUpdate);
    connect(pUpdateThread, &UpdateMonitorThread::InvokeTrayCheckUpdate, this, &ZWCtrlMgr::slotsTaryUpdate);
    pUpdateThread->start(QThread::InheritPriority);
}

namespace {
// How long the GUI thread waits for an idle update thread to end: it ends at
// once, so this stays far below a pause anyone sees.
constexpr unsigned long kIdleStopMs = 50;
} // namespace

void ZWCtrlMgr::exitUpdateThread()
{
    stopUpdateThread(false);
}

void ZWCtrlMgr::stopUpdateThread(bool block)
{
    Q_ASSERT(onGuiThread());
    QPointer<UpdateMonitorThread> thread = pUpdateThread;
    if (!thread)
        return;
    // The stop first: a running sequence ends after its current check. A
    // request that came before the thread's loop started is lost, so it is
    // repeated until the thread has ended.
    thread->requestStop();
    if (block) {
        while (!thread->wait(1000))
            thread->requestStop();
    } else if (!thread->wait(kIdleStopMs)) {
        // An idle thread has ended by now; one in a web check ends when the
        // check returns. The GUI thread keeps painting and running its
        // timers meanwhile; user input waits. finished() may have gone
        // before the connection, so the timer also looks whether the thread
        // has ended.
        QEventLoop loop;
        QTimer again;
        connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
        connect(thread, &QObject::destroyed, &loop, &QEventLoop::quit);
        connect(&again, &QTimer::timeout, &loop, [&loop, thread] {
            if (!thread || thread->wait(0))
                loop.quit();
            else
                thread->requestStop();
        });
        again.start(50);
        if (!thread->wait(0))
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        // A call made while this one waited may have deleted it already.
        if (!thread || thread != pUpdateThread)
            return;
        thread->wait();
    }
    disconnect(this, &ZWCtrlMgr::BroardcastDevChange, thread, nullptr);
    delete thread.data();
    pUpdateThread = nullptr;
    WriteLog(1, "[ZWCtrlMgr][exitUpdateThread]");
}

void ZWCtrlMgr::restratUpdateThread()
{
    exitUpdateThread();
    startUpdateThread(false);
    WriteLog(1, "[ZWCtrlMgr][restratUpdateThread]");
}

void ZWCtrlMgr::slotsCheckUpdate(int nUpdate, QString sSn)
{
    SetUpdateTime();
    emit BroadcastUpdate(nUpdate, sSn);
}

void ZWCtrlMgr::slotsTaryUpdate(int nUpdate, QString sSn)
{
    Q_UNUSED(sSn) // the tray's summary carries no serial
    WriteLog(1, "[ZWCtrlMgr][slotsTaryUpdate] nUpdate = %d", nUpdate);
    emit BroadcastTrayUpdate(nUpdate, QString());
}

void ZWCtrlMgr::BroadcastTrayUpdate(int nStyle)
{
    WriteLog(1, "[ZWCtrlMgr][BroadcastTrayUpdate] nStyle = %d", nStyle);
    emit BroadcastTrayUpdate(nStyle, QString());
}

int ZWCtrlMgr::CheckDevUpdate(const QString &user, const QString &sn)
{
    WriteLog(1, "[ZWCtrlMgr][CheckDevUpdate] sUser:%s and SN:%s", user.toLatin1().constData(),
             sn.toLatin1().constData());
    int flags = 0;
    const std::optional<ZWUserProfile> profile = CopyUserProfile(user);
    if (profile) {
        for (const ZWUserProfile::DEVINFO &dev : profile->vDevices) {
            if (dev.sSn != sn)
                continue;
            QString out;
            const int software = CheckDevSoftwareUpdate(user, dev, out);
            if (software == 128)
                return 128;
            flags = software == 2 ? 2 : 0;
            const int purchase = CheckContentPurhase(user, dev, out);
            if (purchase == 128)
                return 128;
            if (purchase == 4)
                flags |= 4;
            if (CheckWebContetnt(user, dev) == 16)
                flags |= 16;
            if (CheckSpecifiedContentUpdate(user, dev, out) == 32)
                flags |= 32;
            break;
        }
    }
    emit BroadcastUpdate(flags, sn);
    return flags;
}

bool ZWCtrlMgr::DownloadUpdates(const QString &key)
{
    return pLib ? pLib->DownloadUpdates(key) : false;
}

bool ZWCtrlMgr::InstallUpdates(const QString &key)
{
    return pLib ? pLib->InstallUpdates(key) : false;
}

void ZWCtrlMgr::abortDownload()
{
    if (pLib)
        pLib->abortDownload();
}

void ZWCtrlMgr::abortInstall()
{
    if (pLib)
        pLib->abortInstall();
}

bool ZWCtrlMgr::unZipFile(const QString &zipPath, const QString &destination)
{
    if (!pLib) {
        WriteLog(1, "[ZWCtrlMgr][unZipFile] ***fail***");
        return false;
    }
    return pLib->unZipFile(zipPath, destination);
}

void ZWCtrlMgr::releaseWebServiceLocks()
{
    // Only the check's own call is cut short; pLib's (a sign-in, a
    // registration) keeps running.
    if (zepLib2 *check = pCheckLib) {
        pCheckLib = nullptr;
        check->releaseWebServiceLock();
        // Later, not now: a check that still runs in a local event loop
        // below this call must not lose its instance under it.
        check->deleteLater();
    }
}

QString ZWCtrlMgr::selfUpdateFolder()
{
    return zepUtility::selfUpdateFolder();
}

bool ZWCtrlMgr::makeSetupRunnable(const QString &folder, const QString &name)
{
    zwFolderHandle held;
    if (held.open(QFile::encodeName(folder).constData()) && held.makeOwnProgram(QFile::encodeName(name).constData()))
        return true;
    const QString reason = qt_error_string(errno);
    WriteLog(1, "[ZWCtrlMgr][makeSetupRunnable]%s cannot be made a program: %s",
             shownPath(folder + QLatin1Char('/') + name).toUtf8().constData(), reason.toUtf8().constData());
    return false;
}

void ZWCtrlMgr::setProcessStarter(zwProcessStarter *starter)
{
    m_pProcessStarter = starter;
}

bool ZWCtrlMgr::startProgram(const QString &program, const QStringList &arguments, const QString &workingDir)
{
    if (m_pProcessStarter)
        return m_pProcessStarter->startDetached(program, arguments, workingDir);
    zwDetachedProcessStarter starter;
    return starter.startDetached(program, arguments, workingDir);
}

QString ZWCtrlMgr::shownPath(const QString &path)
{
    return zepUtility::shownPath(path);
}

bool ZWCtrlMgr::openWebLink(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        WriteLog(1, "[ZWCtrlMgr][openWebLink]not a web address, not opened: %s", address.toUtf8().constData());
        return false;
    }
    return urlOpener().openUrl(url);
}

std::optional<ZWUserProfile> ZWCtrlMgr::CopyUserProfile(const QString &user) const
{
    QMutexLocker lock(&m_lock);
    if (user.isEmpty())
        return std::nullopt;
    for (const ZWUserProfile *profile : vProfiles)
        if (profile->sUser == user)
            return *profile;
    return std::nullopt;
}

std::optional<ZWUserProfile> ZWCtrlMgr::CopyActiveProfile() const
{
    QMutexLocker lock(&m_lock);
    if (!pActProfile)
        return std::nullopt;
    return *pActProfile;
}

SELFUPDATEINFO ZWCtrlMgr::GetSelfUpdateInfo() const
{
    QMutexLocker lock(&m_lock);
    return selfUpdateInfo;
}

void ZWCtrlMgr::applyToDevice(const QString &user, const QString &sn,
                              const std::function<void(ZWUserProfile::DEVINFO &)> &fn)
{
    auto apply = [this, user, sn, fn] {
        QMutexLocker lock(&m_lock);
        ZWUserProfile *profile = GetUserProfile(user);
        if (!profile)
            return;
        for (ZWUserProfile::DEVINFO &entry : profile->vDevices) {
            if (entry.sSn == sn) {
                fn(entry);
                return;
            }
        }
    };
    if (onGuiThread())
        apply();
    else
        QMetaObject::invokeMethod(this, apply, Qt::QueuedConnection);
}

void ZWCtrlMgr::applySelfUpdate(const SELFUPDATEINFO &info, bool announce)
{
    auto apply = [this, info, announce] {
        {
            QMutexLocker lock(&m_lock);
            selfUpdateInfo = info;
        }
        if (announce)
            emit BroadcastUpdate(1, QString());
    };
    if (onGuiThread())
        apply();
    else
        QMetaObject::invokeMethod(this, apply, Qt::QueuedConnection);
}
