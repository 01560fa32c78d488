// The control manager's creation, start-up and look-ups: the connected units
// are identified and stored first, then one profile is loaded per folder
// under profiles, then the watcher and the device monitor start.
#include "ZWCtrlMgr.h"

#include "DevMonitorThread.h"
#include "USBMonitor.h"
#include "WriteLog.h"
#include "ZWConfigureMgr.h"
#include "ZWDBProxy.h"
#include "ZWDBSetup.h"
#include "ZWDataMigration.h"
#include "ZWDeviceStore.h"
#include "ZWLocalNames.h"
#include "ZWPrivateFiles.h"
#include "zepLib2.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutexLocker>
#include <QSqlRecord>
#include <QThread>

#include <new>
#include <utility>

namespace {
// Builds the process-wide manager, fills its profile and device lists, and answers look-ups on
// them. The serial and drive pairs that Init collects from the attached units travel through
// loadProfiles into loadProfile, which joins them with the account and device databases to
// describe each registered device. Changes to the lists are made under m_lock, while the pointer
// look-ups read them without it and so belong on the GUI thread. Destruction stops the threads
// before it frees the profiles.
ZWCtrlMgr *g_instance = nullptr;

// The manager's threads must stop while the application and the library's
// statics still stand: a refresh running on into static destruction crashes.
void deleteInstance()
{
    // The destructor resets g_instance, so if the manager was already deleted this deletes null,
    // which does nothing.
    delete g_instance;
}
} // namespace

ZWCtrlMgr *ZWCtrlMgr::getInstance()
{
    if (!g_instance) {
        // Published only after the constructor (and Init) returned.
        ZWCtrlMgr *made = new ZWCtrlMgr;
        g_instance = made;
        // The static initialiser runs once per process, so a manager created again after a
        // deletion does not register the routine twice. Qt calls the routine while the application
        // object is being destroyed.
        static const bool registered = (qAddPostRoutine(deleteInstance), true);
        Q_UNUSED(registered)
    }
    return g_instance;
}

ZWCtrlMgr::ZWCtrlMgr() : ZWCtrlMgr(Options()) {}

ZWCtrlMgr::ZWCtrlMgr(const Options &options) : QObject(nullptr), m_options(options)
{
    construct();
}

void ZWCtrlMgr::registerControlTypes()
{
    // Qt copies the arguments of a queued signal by their registered type, so this must happen
    // before a device thread emits its first result; an unregistered type would make the queued
    // call fail.
    qRegisterMetaType<ZWUserProfile::DEVINFO>("ZWUserProfile::DEVINFO");
    qRegisterMetaType<QVector<ZWUserProfile::DEVINFO>>("QVector<ZWUserProfile::DEVINFO>");
    qRegisterMetaType<USBNotification::USBNOTIFYINFO>("USBNotification::USBNOTIFYINFO");
}

void ZWCtrlMgr::construct()
{
    registerControlTypes();
    WriteLog(1, "[ZWCtrlMgr][ZWCtrlMgr]");

    try {
        pLib = new zepLib2(this, QStringLiteral("zepLib2-Object#1"));
    } catch (...) {
        // The manager carries on without the library: Init then finds no units, but the profiles
        // are still loaded from the databases.
        pLib = nullptr;
    }
    if (pLib) {
        // The update dialogs listen to the manager, not to the library.
        connect(pLib, &zepLib2::DownloadTimeRemaining, this, &ZWCtrlMgr::DownloadTimeRemaining);
        connect(pLib, &zepLib2::UnzipTimeRemaining, this, &ZWCtrlMgr::UnzipTimeRemaining);
        connect(pLib, &zepLib2::InstallTimeRemaining, this, &ZWCtrlMgr::InstallTimeRemaining);
        connect(pLib, &zepLib2::LibraryMessages, this, &ZWCtrlMgr::LibraryMessages);
    }

    m_appDir = ZWConfigureMgr::programDir();
    m_profilesConf = m_appDir + QStringLiteral("/profiles/conf.conf");
    m_appSettings = m_appDir + QStringLiteral("/data/zw2.conf");

    // Init reads m_appDir and m_profilesConf, so both paths are set before it. It also runs before
    // the watcher and the monitor exist, so no device change can arrive while the lists are being
    // filled.
    Init();
    sSKU = GetSKU();

    pUSBMonitor = new USBMonitor(m_options.watcherMode, this);
    connect(pUSBMonitor, &USBMonitor::NotifyDev, this, &ZWCtrlMgr::slotsNotifyDev);
    pUSBMonitor->StartNotify();

    // The monitor starts from a copy of the list Init has just built. It gets no parent here,
    // which is why the destructor deletes it explicitly.
    pDevMonitor = new DevMonitorThread(GetDevList());
    pDevMonitor->setDelays(m_options.settleMs, m_options.failDelayMs);
    connect(pDevMonitor, &DevMonitorThread::Refreshed, this, &ZWCtrlMgr::applyRefresh);
    connect(pDevMonitor, &DevMonitorThread::InvokeDevChange, this, &ZWCtrlMgr::slotsDevChange);
    connect(this, &ZWCtrlMgr::InvokeDevMonitorRefresh, pDevMonitor, &DevMonitorThread::Refresh);
    // Started last, after the delays and connections are in place, so that no result is emitted
    // before somebody listens.
    pDevMonitor->start(QThread::InheritPriority);
}

ZWCtrlMgr::~ZWCtrlMgr()
{
    WriteLog(1, "[ZWCtrlMgr][~ZWCtrlMgr]");
    stopUpdateThread(true); // it reads the profiles freed below; no events now
    // The watcher first, so no notification asks for a re-read while the
    // monitor stops; both wait for their threads.
    delete pUSBMonitor;
    pUSBMonitor = nullptr;
    delete pDevMonitor;
    pDevMonitor = nullptr;
    {
        QMutexLocker lock(&m_lock);
        // pActProfile points at one of the profiles in vProfiles, so it is cleared before they are
        // deleted.
        pActProfile = nullptr;
        qDeleteAll(vProfiles);
        vProfiles.clear();
    }
    // A manager built directly, not through getInstance, must leave the published pointer alone.
    if (g_instance == this)
        g_instance = nullptr;
}

bool ZWCtrlMgr::onGuiThread() const
{
    return QThread::currentThread() == thread();
}

void ZWCtrlMgr::checkLocalDatabases()
{
    m_damagedDatabases = damagedLocalDatabases(m_appDir);
    for (const QString &damage : std::as_const(m_damagedDatabases))
        WriteLog(1, "[ZWCtrlMgr][Init]damaged database %s", damage.toUtf8().constData());
}

void ZWCtrlMgr::Init()
{
    Q_ASSERT(onGuiThread());
    WriteLog(1, "[ZWCtrlMgr][Init]");

    ZWDataMigration::converZW2_0toZW2_2Ifneed(m_appDir, m_profilesConf);

    {
        QMutexLocker lock(&m_lock);
        vConnectedDevs.clear();
    }
    // Local data an earlier version left readable to every user.
    ZWPrivateFiles::tightenLocalData(m_appDir);
    checkLocalDatabases();
    createDeviceDB(); // an existing database answers with an error; nothing to do then

    // (serial, drive) of every unit identified now.
    QVector<QPair<QString, QString>> connected;
    if (pLib) {
        const QStringList units = pLib->findUnit();
        for (const QString &unit : units) {
            ZWUserProfile::DEVINFO dev;
            // A unit that cannot be identified enters neither the connected list nor the pairs, so
            // its registered device loads as not connected.
            if (!ZWDeviceStore::identify(pLib, unit, &dev))
                continue;
            {
                // The lock covers only the append; identifying the unit and writing its rows
                // happen outside it.
                QMutexLocker lock(&m_lock);
                vConnectedDevs.append(dev);
            }
            // The unit's rows must be written before loadProfiles runs, because loadProfile reads
            // model, versions and product id back from the device database. No profile is loaded
            // yet at this point.
            UpdateDB(dev, pLib);
            connected.append(qMakePair(dev.sSn, unit));
        }
    }

    loadProfiles(connected);
}

void ZWCtrlMgr::loadProfiles(const QVector<QPair<QString, QString>> &connected)
{
    const QString profilesDir = m_appDir + QStringLiteral("/profiles");
    // Case-sensitive name order: "Zed" comes before "alice".
    const QStringList folders =
        QDir(profilesDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &user : folders) {
        if (!ZWLocalNames::isUsableUserName(user)) {
            WriteLog(1, "[ZWCtrlMgr][Init]profile folder skipped: %s", user.toUtf8().constData());
            continue;
        }
        // Called before the lock is taken: loadProfile calls GetDevList, which locks the same
        // non-recursive mutex and would deadlock if it were already held.
        ZWUserProfile *profile = loadProfile(user, connected);
        QMutexLocker lock(&m_lock);
        vProfiles.append(profile);
    }
}

ZWUserProfile *ZWCtrlMgr::loadProfile(const QString &user, const QVector<QPair<QString, QString>> &connected)
{
    ZWConfigureMgr *settings = ZWConfigureMgr::getInstance();
    auto *profile = new ZWUserProfile;
    profile->sUser = user;
    // Just the exact text "true" switches a flag on; a missing key or another spelling such as
    // "True" reads as false.
    profile->bFirstUsed = settings->getProfileValue(user, QStringLiteral("FirstUsed")) == QLatin1String("true");
    profile->bAutoLogIn = settings->getProfileValue(user, QStringLiteral("AutoLogIn")) == QLatin1String("true");

    initAccountSNDB(m_appDir + QStringLiteral("/profiles/") + user + QLatin1Char('/'), user);

    ZWDBProxy account(user);
    account.SelectAll(QStringLiteral("users"));
    // Only the first row of the table is used; without one the password stays as the new profile
    // has it.
    if (account.m_query.next()) {
        const QString stored = account.value(QStringLiteral("password")).toString();
        account.m_query.finish(); // the row may be written below
        profile->sPassword = rememberedPassword(profile, stored);
    }

    account.SelectAll(QStringLiteral("serial"));
    bool first = true;
    const QVector<ZWUserProfile::DEVINFO> connectedDevs = GetDevList();
    while (account.m_query.next()) {
        ZWUserProfile::DEVINFO dev;
        dev.sSn = account.value(QStringLiteral("sn")).toString();
        dev.sName = account.value(QStringLiteral("name")).toString();
        // The first serial row names the active device: with rows A and B, sActSn becomes A. An
        // account without rows keeps it empty.
        if (first) {
            profile->sActSn = dev.sSn;
            first = false;
        }

        ZWDBProxy devices(QStringLiteral("device"));
        devices.SelectAll(QStringLiteral("PNDS"));
        // Scans the device table afresh for each registered serial and stops at the first match.
        // Without a match, the model, versions, product id and token keep their defaults, but the
        // device is still added to the profile.
        while (devices.m_query.next()) {
            if (devices.value(QStringLiteral("sn")).toString() != dev.sSn)
                continue;
            dev.sModel = devices.value(QStringLiteral("model")).toString();
            dev.sSwVersion = devices.value(QStringLiteral("version")).toString();
            ZWDeviceStore::splitMapVersion(devices.value(QStringLiteral("mapversion")).toString(),
                                           &dev.sMapVersion, &dev.sPhantomVersion);
            dev.nPid = devices.value(QStringLiteral("pid")).toInt();
            dev.sPndToken = account.value(QStringLiteral("pndtoken")).toString();
            break;
        }

        for (const ZWUserProfile::DEVINFO &c : connectedDevs) {
            if (c.sSn != dev.sSn)
                continue;
            dev.bConnected = true;
            // The connected list tells whether the unit is attached, while the drive comes from
            // the matching pair. For the pair ("S1", "/media/u"), device S1 gets "/media/u" as its
            // drive.
            for (const auto &pair : connected) {
                if (pair.first == dev.sSn) {
                    dev.sDrv = pair.second;
                    break;
                }
            }
            WriteLog(1, "[ZWCtrlMgr][Init]devinfo.sDrv result %s", dev.sDrv.toLatin1().constData());
            break;
        }
        profile->vDevices.append(dev);
    }
    return profile;
}

ZWUserProfile *ZWCtrlMgr::GetUserProfile(const QString &user)
{
    if (user.isEmpty())
        return nullptr;
    // The const view keeps the loop from detaching the container. The pointer returned still
    // belongs to vProfiles, so callers must not delete it.
    for (ZWUserProfile *profile : std::as_const(vProfiles))
        if (profile->sUser == user)
            return profile;
    return nullptr;
}

QString ZWCtrlMgr::GetActDevName(const QString &user)
{
    const ZWUserProfile *profile = GetUserProfile(user);
    if (!profile || profile->sActSn.isEmpty())
        return QString();
    // An active serial that has no entry in the profile gives the empty text, just like a profile
    // without an active device.
    for (const ZWUserProfile::DEVINFO &dev : profile->vDevices)
        if (dev.sSn == profile->sActSn)
            return dev.sName;
    return QString();
}

QString ZWCtrlMgr::GetDevName(const QString &user, const ZWUserProfile::DEVINFO &dev)
{
    if (const ZWUserProfile *profile = GetUserProfile(user)) {
        for (const ZWUserProfile::DEVINFO &entry : profile->vDevices)
            if (entry.sSn == dev.sSn)
                return entry.sName;
    }
    return dev.sName;
}

int ZWCtrlMgr::GetDevIndex(const QString &user, const QString &sn)
{
    const ZWUserProfile *profile = GetUserProfile(user);
    if (!profile)
        return -1;
    for (int i = 0; i < profile->vDevices.size(); ++i)
        if (profile->vDevices.at(i).sSn == sn)
            return i;
    return -1;
}

// Returns the position in the profile's own order, not in the connected list. With profile devices
// A and B, a connected B gives 1; if only an unregistered C is connected, the result falls back to
// 0. An unknown user or an empty profile gives -1, so 0 alone does not prove that a unit is
// attached.
int ZWCtrlMgr::GetConnectedDevIndex(const QString &user)
{
    const ZWUserProfile *profile = GetUserProfile(user);
    if (!profile)
        return -1;
    for (int i = 0; i < profile->vDevices.size(); ++i)
        for (const ZWUserProfile::DEVINFO &c : std::as_const(vConnectedDevs))
            if (c.sSn == profile->vDevices.at(i).sSn)
                return i;
    return profile->vDevices.isEmpty() ? -1 : 0;
}

QString ZWCtrlMgr::GetActDevSn(const QString &user)
{
    for (const ZWUserProfile *profile : std::as_const(vProfiles))
        if (profile->sUser == user)
            return profile->sActSn;
    return QString();
}

QString ZWCtrlMgr::GetSubsBySN(const QString &connection, const QString &sn)
{
    ZWDBProxy account(connection);
    account.SelectAll(QStringLiteral("serial"));
    while (account.m_query.next()) {
        if (account.value(QStringLiteral("sn")).toString() != sn)
            continue;
        // A serial table may lack this column; indexOf then gives -1 and the value is not asked
        // for. The search ends at the first row with the serial either way.
        if (account.m_query.record().indexOf(QStringLiteral("subs")) < 0)
            return QString();
        return account.value(QStringLiteral("subs")).toString();
    }
    return QString();
}

QVector<ZWUserProfile::DEVINFO> ZWCtrlMgr::GetDevList() const
{
    QMutexLocker lock(&m_lock);
    // The returned copy is made before the lock is released, so the caller can walk it while the
    // GUI thread replaces the list.
    return vConnectedDevs;
}

void ZWCtrlMgr::SetDevList(const QVector<ZWUserProfile::DEVINFO> &list)
{
    // Checked only in builds with assertions on; elsewhere the caller has to keep to the GUI
    // thread, since look-ups there read the list without the lock.
    Q_ASSERT(onGuiThread());
    QMutexLocker lock(&m_lock);
    vConnectedDevs = list;
}

